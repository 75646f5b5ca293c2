// One whole refresh of the Competitors tab, the status line and the race
// information (title line, sort, list, race information) in a two-run race
// sorted "Automatic": with nothing new, and after one competitor's new
// second-run result, which moves that competitor up the list. Core level on
// an in-memory grid, and the same through the widgets on an offscreen table
// (the list's model: a refresh tells the table what changed).
//
// Run: bench_display_refresh --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <array>
#include <memory>

#include "display/CompetitorList.h"
#include "display/RaceInformation.h"
#include "ui/list/CompetitorListView.h"
#include "race/RaceDatabase.h"
#include "base/Text.h"

namespace {

void SetRun(TimeType& run, int32_t status, int64_t ms)
{
    run.Status = status;
    run.MicroStart = ms != 0 ? 36'000'000'000 : 0;
    run.MicroFinish = ms != 0 ? 36'000'000'000 + ms * 1000 : 0;
}

// Everyone has a first run (every 17th a DNF); the second run is done for
// two thirds of the field, the rest wait at the start.
void FillRace(RaceState& state, int count)
{
    state.ConnectedSoftware = u"QB";
    QBRaceType& race = state.RaceData();
    race.CurrentSex = 1;
    HeaderDataType& header = race.SexData[1].NonComp.Header;
    header.NumRuns = 2;
    header.RaceType = 3;
    header.RaceName = u"Bench Cup";
    header.StartElev = 2100;
    header.FinishElev = 1650;
    for (int32_t id = 1; id <= count; ++id) {
        QBCompetitorType& c = race.SexData[1].Competitors[FindOrAddCompetitor(race, 1, id)];
        c.Bib = DecimalText(id);
        c.StartNumber = DecimalText((id * 7) % count + 1);
        c.Name = u"Racer " + DecimalText((id * 31) % 97) + u" Surname";
        c.Team = u"Team " + DecimalText(id % 9);
        c.ClubQuota = u"Club " + DecimalText(id % 13);
        c.CompClass = u"U" + DecimalText(12 + 2 * (id % 4));
        const int64_t run1 = 50000 + (id * 7919) % 9000;
        SetRun(c.Time[1], id % 17 == 0 ? 2 : 1, id % 17 == 0 ? 0 : run1);
        if (id % 3 != 0)
            SetRun(c.Time[2], 1, 51000 + (id * 104729) % 9000);
    }
}

QBCompetitorType& FindById(RaceState& state, int32_t id)
{
    SexType& men = state.RaceData().SexData[1];
    for (int slot = 1; slot <= men.CompetitorCount; ++slot) {
        if (men.Competitors[slot].CompID == id)
            return men.Competitors[slot];
    }
    return men.Competitors[1];
}

// Competitor 3 waits for the second run; each call either gives a fast
// second run (the competitor climbs the list) or takes it back.
void ToggleNewResult(RaceState& state, bool& finished)
{
    finished = !finished;
    SetRun(FindById(state, 3).Time[2], finished ? 1 : 0, finished ? 50500 : 0);
}

struct CoreScreen {
    explicit CoreScreen(int count) : list(state, box)
    {
        FillRace(state, count);
        Refresh();
    }

    void Refresh()
    {
        const TitleLineTexts title = UpdateTitleLine(state, {2024, 3, 5, 15, 4, 5}, u"Tuesday", u"Mar");
        benchmark::DoNotOptimize(title);
        list.SortCompetitors();
        benchmark::DoNotOptimize(list.RefreshCompetitorList(grid, 1000));
        benchmark::DoNotOptimize(ShowRaceInformation(state));
    }

    RaceState state;
    MemorySortChoiceBox box;
    CompetitorList list;
    MemoryTextGrid grid{1, 2};
};

void BM_CoreRefreshUnchanged(benchmark::State& bench)
{
    CoreScreen screen(static_cast<int>(bench.range(0)));
    for (auto _ : bench)
        screen.Refresh();
}

void BM_CoreRefreshAfterNewResult(benchmark::State& bench)
{
    CoreScreen screen(static_cast<int>(bench.range(0)));
    bool finished = false;
    for (auto _ : bench) {
        ToggleNewResult(screen.state, finished);
        screen.Refresh();
    }
}

struct WidgetScreen {
    explicit WidgetScreen(int count)
    {
        FillRace(state, count);
        grid.resize(1000, 600);
        for (size_t i = 0; i < labels.size(); ++i) {
            labelStore[i] = std::make_unique<QLabel>();
            labels[i] = labelStore[i].get();
        }
        view = std::make_unique<CompetitorListView>(grid, combo, labels, summary, clock, state);
        Refresh();
    }

    void Refresh()
    {
        view->updateTitleLine();
        view->sortCompetitors();
        view->refreshList();
        view->showRaceInformation();
    }

    RaceState state;
    QTableView grid;
    QComboBox combo;
    std::array<std::unique_ptr<QLabel>, 8> labelStore;
    std::array<QLabel*, 8> labels{};
    QLabel summary;
    QLabel clock;
    std::unique_ptr<CompetitorListView> view;
};

void BM_WidgetRefreshUnchanged(benchmark::State& bench)
{
    WidgetScreen screen(static_cast<int>(bench.range(0)));
    for (auto _ : bench)
        screen.Refresh();
}

void BM_WidgetRefreshAfterNewResult(benchmark::State& bench)
{
    WidgetScreen screen(static_cast<int>(bench.range(0)));
    bool finished = false;
    for (auto _ : bench) {
        ToggleNewResult(screen.state, finished);
        screen.Refresh();
    }
}

} // namespace

BENCHMARK(BM_CoreRefreshUnchanged)->Arg(50)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoreRefreshAfterNewResult)->Arg(50)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetRefreshUnchanged)->Arg(50)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetRefreshAfterNewResult)->Arg(50)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
