/*
 * Titles the dialog and keeps the message boxes by reference: they must outlive it.
 */
#include "display/qt/TEditQBCompForm.h"

TEditQBCompForm::TEditQBCompForm(MessageBoxes& boxes, QWidget* parent) : QDialog(parent), boxes_(boxes)
{
    setWindowTitle(QStringLiteral("View Competitor Information"));
}

void TEditQBCompForm::ShowCompetitorInfo(const RaceState&, QTableWidget&)
{
}
