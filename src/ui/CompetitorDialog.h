#pragma once
// The read-only competitor information dialog, created once and reused. Each
// opening shows a private copy of one record; PgUp and PgDn close it and open
// it again on the neighbouring row of the competitor grid.

#include <QDialog>
#include <QList>
#include <array>

#include "race/RaceTypes.h"

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class MessageBoxes;
class RaceState;

class CompetitorDialog : public QDialog {
    Q_OBJECT
public:
    CompetitorDialog(MessageBoxes& boxes, QWidget* parent = nullptr);

    // Opens the dialog for the selected row of compGrid (the double click of the list).
    // Throws RangeCheckError while no gender is chosen yet.
    void showCompetitor(const RaceState& state, QTableWidget& compGrid);

    // The captions of the national number and the national points heading.
    static QString NationalNumberCaption();
    static QString NationalPointsCaption();

    QBCompetitorType ShownCompetitor;
    bool PageDownRequested = false;
    bool PageUpRequested = false;

protected:
    // The modal run of one opening; returns the dialog's result. Tests replace it
    // to work the filled dialog without a nested event loop.
    virtual int RunModal();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    // One opening: the checks, the copy and the modal run. False when nothing opened.
    bool OpenCompetitorInfo(const RaceState& state, QTableWidget& compGrid);
    // After a close: selects the neighbouring row when a page was asked for and
    // there is one; true when the dialog is to open again.
    bool PageCompetitorInfo(const RaceState& state, QTableWidget& compGrid);
    void FormShow(const RaceState& state);
    void ShowRunResults(const RaceState& state);
    bool CheckCompetitorName();
    void OKButtonClick();
    void PageUpButtonClick();
    void PageDownButtonClick();
    bool Edit1KeyUp(QWidget* sender, const QKeyEvent& key);
    void CenterOnScreen();

    struct LabelPlace {
        QLabel* label;
        int left;
        int top;
        int rightLimit; // where the box it names (or the next heading) begins
        int leftLimit;  // where the control left of it ends
    };
    QLabel* AddLabel(QWidget* panel, const QString& caption, int left, int top, int rightLimit,
                     int leftLimit, QWidget* buddy);
    void PlaceLabel(const LabelPlace& place);
    void PlaceLabel(QLabel* label);

    MessageBoxes& boxes_;

    QFrame* Panel1;
    QFrame* Panel2;

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QLineEdit* Edit22;
    QLineEdit* Edit23;
    QLineEdit* Run1DSQRuleEdit;
    QLineEdit* Run2DSQRuleEdit;
    QCheckBox* SnowSeedCheckBox;
    std::array<QLineEdit*, 6> NationalPointsEdits{}; // Edit14..Edit17, Edit24, Edit25
    std::array<QLineEdit*, 6> FisPointsEdits{};      // Edit18..Edit21, Edit35, Edit36

    QLabel* NationalNumberLabel;
    QLabel* FISNumberLabel;
    QLabel* Run2ResultLabel;
    QLabel* Run1GateLabel;
    QLabel* Run1RuleLabel;
    QLabel* Run2GateLabel;
    QLabel* Run2RuleLabel;
    QLabel* NationalPointsLabel;
    QLabel* FISPointsLabel;
    std::array<QLabel*, 6> DisciplineLabels{};

    QPushButton* OKButton;
    QPushButton* PageUpButton;
    QPushButton* PageDownButton;
    QLabel* PageKeysLabel;

    QList<LabelPlace> labelPlaces_;
    QList<QWidget*> tabOrder_;      // the upper panel's order, which Enter follows too
    QList<QObject*> keyUpControls_; // the controls whose key release pages and moves on
    QList<QObject*> enterDiscardingEdits_;
};
