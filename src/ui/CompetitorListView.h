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

class QComboBox;
class QLabel;
class QTableWidget;

// SortComboBox as the list logic sees it.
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

    // raceInformationLabels are RIL1 .. RIL8; summaryPanel and clockPanel
    // are the second and third panels of the status bar.
    CompetitorListView(QTableWidget& compGrid, QComboBox& sortComboBox,
                       const std::array<QLabel*, 8>& raceInformationLabels, QLabel& summaryPanel,
                       QLabel& clockPanel, RaceState& state);
    CompetitorListView(const CompetitorListView&) = delete;
    CompetitorListView& operator=(const CompetitorListView&) = delete;

    // The display refresh, in the order the timer calls them.
    void updateTitleLine();
    void sortCompetitors();
    void refreshList();
    void showRaceInformation();

    // What a resize of the main window does to the list.
    void sizeColumns();
    int CurrentLayout() { return list_.CurrentLayout(); }

    // The local time the status line shows; tests set a fixed one.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    CompetitorList& List() { return list_; }

private:
    void ApplyColumnWidths(const std::vector<int>& widths);

    QTableWidget& compGrid_;
    QComboBox& sortComboBox_;
    std::array<QLabel*, 8> raceInformationLabels_;
    QLabel& summaryPanel_;
    QLabel& clockPanel_;
    RaceState& state_;
    QtSortChoiceBox sortBox_;
    CompetitorList list_;
    Clock clock_;
};
