#pragma once
// The read-only competitor information dialog, created once and reused.

#include <QDialog>

#include "race/RaceTypes.h"

class QTableWidget;
class MessageBoxes;
class RaceState;

class TEditQBCompForm : public QDialog {
    Q_OBJECT
public:
    TEditQBCompForm(MessageBoxes& boxes, QWidget* parent = nullptr);

    // Opens the dialog for the selected row of compGrid (the double click of the list).
    void ShowCompetitorInfo(const RaceState& state, QTableWidget& compGrid);

    QBCompetitorType ShownCompetitor;
    bool PageDownRequested = false;
    bool PageUpRequested = false;

private:
    MessageBoxes& boxes_;
};
