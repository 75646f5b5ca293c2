#pragma once
// The parts the main window's pages are made of.

#include <QString>

class QLabel;
class QTableView;
class QTableWidget;
class QWidget;

// A grid of text cells without headers: rows picked whole, one at a time,
// nothing edited, nothing wrapped. Tab leaves it rather than moving between
// cells. It has no accessible name until one is set.
QTableWidget* NewTextGrid(QWidget* parent, const QString& name);
// The same settings for a view over a model of its own.
void SetUpTextGrid(QTableView& grid, const QString& name);

// A label that shows its text as it is, never as rich text. A screen reader
// hears its text.
QLabel* NewPlainLabel(QWidget* parent, const QString& name, const QString& text = {});
