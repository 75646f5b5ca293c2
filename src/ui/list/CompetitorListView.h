#pragma once
// The Competitors tab, the Race Information labels and the status line over
// the main window's widgets. One method per step of the display refresh;
// the main window calls them in its timer and resize handlers.

#include <QDateTime>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "display/CompetitorList.h"
#include "display/ListFilter.h"
#include "display/RaceInformation.h"

class CompetitorTableModel;
class QComboBox;
class QLabel;
class QTableView;

// The "Sorted by" box as the list logic sees it.
class QtSortChoiceBox : public SortChoiceBox {
public:
    explicit QtSortChoiceBox(QComboBox& box) : box_(box) {}
    void SetItems(const std::vector<Text>& items) override;
    Text CurrentText() const override;
    void SetCurrentText(const Text& text) override;

private:
    QComboBox& box_;
};

class CompetitorListView {
public:
    using Clock = std::function<QDateTime()>;

    // raceInformationLabels are the eight lines of the Race Information tab;
    // summaryPanel and clockPanel are the second and third panels of the status bar.
    // The table gets the list's model, which it owns.
    CompetitorListView(QTableView& table, QComboBox& sortBox,
                       const std::array<QLabel*, 8>& raceInformationLabels, QLabel& summaryPanel,
                       QLabel& clockPanel, RaceState& state);
    CompetitorListView(const CompetitorListView&) = delete;
    CompetitorListView& operator=(const CompetitorListView&) = delete;

    // The display refresh, in the order the timer calls them.
    void updateTitleLine();
    void sortCompetitors();
    void refreshList();
    void showRaceInformation();

    // Only the competitors the filter passes are shown; a class filter adds
    // the class rank column. Takes effect at the next refreshList.
    void setFilter(const ListFilter& filter);
    const ListFilter& filter() const { return filter_; }

    // A click on the heading of a column: the box takes that column's
    // choice and the list is sorted by it at once.
    void sortByColumn(int section);
    // The heading's arrow on the column the box's choice sorts by.
    void showSortColumn();

    // What a resize of the main window does to the list.
    void sizeColumns();

    // The local time the status line shows; tests set a fixed one.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    CompetitorTableModel& model() const { return *model_; }

private:
    void applyColumnWidths(const std::vector<int>& widths);

    QTableView& table_;
    CompetitorTableModel* model_;
    QComboBox& sortBox_;
    std::array<QLabel*, 8> raceInformationLabels_;
    QLabel& summaryPanel_;
    QLabel& clockPanel_;
    RaceState& state_;
    QtSortChoiceBox sortChoices_;
    // In the language chosen at start-up; before the list, which keeps them.
    ListWords listWords_;
    CompetitorList list_;
    Clock clock_;
    ListFilter filter_;
    // In the language chosen at start-up.
    RaceSummaryWords summaryWords_;
};
