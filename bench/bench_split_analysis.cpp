// The split analysis of the current run refreshed after a new result: 500
// racers with six intermediates, two speed traps and a finish each, one
// racer's finish given and taken back between refreshes; and the projection
// of a racer on course from the fresh analysis.
//
// Run: bench_split_analysis --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "display/SplitAnalysis.h"
#include "display/SplitProjection.h"
#include "race/RaceDatabase.h"

namespace {

constexpr int64_t Origin = 36'000'000'000;

void FillRace(RaceState& state, int count)
{
    state.ConnectedSoftware = u"QB";
    QBRaceType& race = state.RaceData();
    race.CurrentSex = 1;
    HeaderDataType& header = race.SexData[1].NonComp.Header;
    header.NumRuns = 1;
    header.NumIntervals = 6;
    for (int32_t id = 1; id <= count; ++id) {
        QBCompetitorType& c = race.SexData[1].Competitors[FindOrAddCompetitor(race, 1, id)];
        c.Bib = DecimalText(id);
        TimeType& t = c.Time[1];
        const int64_t run = (50'000 + (id * 7919) % 9'000) * int64_t{1000} + (id * 13) % 1000;
        t.MicroStart = Origin;
        for (int i = 1; i <= 6; ++i)
            t.MicroInterval[i] = Origin + run * (i * 140 + (id * i) % 7) / 1000;
        for (int s = 1; s <= 2; ++s) {
            t.MicroStartOfSpeed[s] = Origin + run * s / 3;
            t.MicroEndOfSpeed[s] = t.MicroStartOfSpeed[s] + 300'000 + (id * 31) % 40'000;
        }
        // Every 19th is still on course, every 23rd out.
        t.Status = id % 23 == 0 ? 2 : id % 19 == 0 ? 0 : 1;
        t.MicroFinish = t.Status == 1 ? Origin + run : 0;
    }
}

void BM_SplitAnalysisAfterNewResult(benchmark::State& bench)
{
    RaceState state;
    FillRace(state, static_cast<int>(bench.range(0)));
    TimeType& changing = state.RaceData().SexData[1].Competitors[19].Time[1];
    SplitAnalysis analysis;
    bool finished = false;
    for (auto _ : bench) {
        finished = !finished;
        changing.Status = finished ? 1 : 0;
        changing.MicroFinish = finished ? Origin + 49'990'000 : 0;
        AnalyseSplits(state, 1, analysis);
        benchmark::DoNotOptimize(analysis.TheoreticalBest);
    }
}
BENCHMARK(BM_SplitAnalysisAfterNewResult)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ProjectionOfRacerOnCourse(benchmark::State& bench)
{
    RaceState state;
    FillRace(state, 500);
    const SplitAnalysis analysis = AnalyseSplits(state, 1);
    const SplitRow* onCourse = analysis.RowOf(19);
    for (auto _ : bench)
        benchmark::DoNotOptimize(ProjectFinish(analysis, *onCourse));
}
BENCHMARK(BM_ProjectionOfRacerOnCourse)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
