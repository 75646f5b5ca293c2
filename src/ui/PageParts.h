#pragma once
// The parts the main window's pages are made of.

#include <QString>

class QLabel;
class QTableWidget;
class QWidget;

// A grid of text cells without headers: rows picked whole, one at a time,
// nothing edited, nothing wrapped. Its accessible name is name until set.
QTableWidget* NewTextGrid(QWidget* parent, const QString& name);

// A label that shows its text as it is, never as rich text. Its accessible
// name is its text, or name while it has none.
QLabel* NewPlainLabel(QWidget* parent, const QString& name, const QString& text = {});
