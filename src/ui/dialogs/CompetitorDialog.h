#pragma once
// The read-only competitor information dialog, created once and reused. Each
// opening shows a private copy of one record; PgUp and PgDn close it and open
// it again on the neighbouring row of the competitor list.

#include <QDialog>
#include <QList>
#include <array>

#include "display/CompetitorDetails.h"
#include "race/RaceTypes.h"

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class FollowKeeper;
class SplitsTableModel;
class MessageBoxes;
class RaceState;

class CompetitorDialog : public QDialog {
    Q_OBJECT
public:
    CompetitorDialog(MessageBoxes& boxes, QWidget* parent = nullptr);

    // Opens the dialog for the selected row of list (the double click of the list).
    // Throws RangeCheckError while no gender is chosen yet.
    void showCompetitor(const RaceState& state, QTableView& list);
    // The Follow button follows or unfollows the competitor shown.
    void setFollow(FollowKeeper* follow);

protected:
    // The modal run of one opening; returns the dialog's result. Tests replace it
    // to work the filled dialog without a nested event loop.
    virtual int runModal();

    // The copy the current opening shows, and the page a close asked for.
    const QBCompetitorType& shownCompetitor() const { return shownCompetitor_; }
    bool pageDownRequested() const { return pageDownRequested_; }
    bool pageUpRequested() const { return pageUpRequested_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    // The boxes of one run, with the labels that name them.
    struct RunBoxes {
        QLineEdit* resultEdit = nullptr;
        QLabel* resultLabel = nullptr;
        QLineEdit* gateEdit = nullptr;
        QLabel* gateLabel = nullptr;
        QLineEdit* ruleEdit = nullptr;
        QLabel* ruleLabel = nullptr;
        int top = 0; // of the row's boxes
    };

    // One opening: the checks, the copy and the modal run. False when nothing opened.
    bool openSelectedRow(const RaceState& state, QTableView& list);
    // After a close: selects the neighbouring row when a page was asked for and
    // there is one; true when the dialog is to open again.
    bool selectPagedRow(const RaceState& state, QTableView& list);
    void showDetails(const CompetitorDetails& details);
    void showRun(const RunBoxes& boxes, const RunDetails& run);
    // The shown competitor's splits in each run, ranked among the field as it is now.
    void showSplits(const RaceState& state);
    void onSplitsToggled(bool shown);
    void centerOnScreen();
    bool checkName();
    void onOkClicked();
    void onPageUpClicked();
    void onPageDownClicked();
    // The key release of a box, the check box or a button: pages, or moves on after Enter.
    bool onKeyReleased(QWidget* control, const QKeyEvent& key);

    struct LabelPlace {
        QLabel* label;
        int left;
        int top;
        int rightLimit; // where the box it names (or the next heading) begins
        int leftLimit;  // where the control left of it ends
    };
    QLabel* addLabel(QWidget* panel, const QString& name, const QString& caption, int left, int top, int rightLimit,
                     int leftLimit, QWidget* buddy);
    void placeLabel(const LabelPlace& place);
    void placeLabel(QLabel* label);

    MessageBoxes& boxes_;
    QBCompetitorType shownCompetitor_;
    bool pageDownRequested_ = false;
    bool pageUpRequested_ = false;

    QFrame* detailsPanel_;
    QFrame* buttonPanel_;

    QLineEdit* bibEdit_;
    QLineEdit* startNumberEdit_;
    QLineEdit* nationalNumberEdit_;
    QLineEdit* fisNumberEdit_;
    QLineEdit* nameEdit_;
    QLineEdit* yearOfBirthEdit_;
    QLineEdit* teamEdit_;
    QLineEdit* clubEdit_;
    QLineEdit* classEdit_;
    QLineEdit* amountPaidEdit_;
    QLineEdit* notesEdit_;
    std::array<RunBoxes, 2> runBoxes_;
    QCheckBox* snowSeedCheckBox_;
    std::array<QLineEdit*, DisciplineCount> nationalPointsEdits_{};
    std::array<QLineEdit*, DisciplineCount> fisPointsEdits_{};

    QLabel* nationalNumberLabel_;
    QLabel* fisNumberLabel_;
    QLabel* nationalPointsLabel_;
    QLabel* fisPointsLabel_;
    std::array<QLabel*, DisciplineCount> disciplineLabels_{};

    QPushButton* okButton_;
    QPushButton* followButton_ = nullptr;
    FollowKeeper* follow_ = nullptr;
    QPushButton* splitsButton_;
    QWidget* splitsPanel_;
    std::array<QTableView*, 2> splitsTables_{};
    std::array<SplitsTableModel*, 2> splitsModels_{};
    QPushButton* pageUpButton_;
    QPushButton* pageDownButton_;
    QLabel* pageKeysLabel_;

    QList<LabelPlace> labelPlaces_;
    QList<QWidget*> tabOrder_;      // the upper panel's order, which Enter follows too
    QList<QObject*> keyUpControls_; // the controls whose key release pages and moves on
    QList<QObject*> enterDiscardingEdits_;
};
