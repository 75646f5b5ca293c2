#pragma once
// The Competitors tab: a strip with the sort choice ("Sorted by"), a hint
// and the View Data button above the list of the current gender's
// competitors. Its list view also fills the Race Information labels and the
// status line, so one refresh brings all of them up to date.

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "race/RaceDatabase.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
struct ListFilter;
class QPushButton;
class QTableView;
class CompetitorListView;
class FollowKeeper;

class CompetitorsPage : public QWidget {
    Q_OBJECT
public:
    // raceInformationLabels are the Race Information tab's, top to bottom;
    // summaryPanel and clockPanel the second and third status panels.
    CompetitorsPage(RaceState& state, const std::array<QLabel*, 8>& raceInformationLabels, QLabel& summaryPanel,
                    QLabel& clockPanel, QWidget* parent = nullptr);
    ~CompetitorsPage() override;

    QTableView& list() const { return *list_; }

    // The display refresh: status line, sort, list, race information.
    void refresh();
    // The list's columns for the page's width.
    void sizeColumns();
    // The keyboard's way from the sort choice to the button and the list,
    // once the page is in its window.
    void orderTabs();

    // Ctrl+F: the search box takes the keys, its text selected.
    void startFind();
    // The list's marks also show who is followed.
    void setFollow(FollowKeeper* follow);
    // Search matches and followed competitors in the rows as they stand.
    void applyMarks();
    // Only these classes, teams or clubs; an empty filter shows everyone.
    void setFilter(const ListFilter& filter);
    const ListFilter& filter() const;
    // The "Sorted by" choice as shown.
    QString sortedBy() const;

signals:
    void viewDataClicked();
    // A double click on a competitor.
    void competitorActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFindEdited();
    void onListMenu(const QPoint& at);
    void onFilterMenu();
    void onFollowSelected();
    void onFindNext();
    // The storage slot shown in a table row of the list, and back.
    void selectSlot(int slot);
    int selectedSlot() const;
    std::vector<int> shownMatches() const;
    const QBCompetitorType* competitorInRow(int row) const;

    RaceState& state_;
    FollowKeeper* follow_ = nullptr;
    QFrame* options_ = nullptr;
    QLabel* sortLabel_ = nullptr;
    QComboBox* sortBox_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* viewDataButton_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QAction* followAction_ = nullptr;
    QPushButton* filterButton_ = nullptr;
    QTableView* list_ = nullptr;
    std::unique_ptr<CompetitorListView> listView_;
};
