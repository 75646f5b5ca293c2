#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "race/RunTurns.h"

namespace {

constexpr int64_t TenOClock = 36'000'000'000; // microseconds

// A two-run race of eight men, bib and start number alike, and the course
// message's lines, set stage by stage as a race goes on.
class RunTurnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QBRaceType& race = state.RaceData();
        race.CurrentSex = 1;
        race.SexData[1].NonComp.Header.NumRuns = 2;
        for (int i = 1; i <= 8; ++i) {
            const int slot = FindOrAddCompetitor(race, 1, 100 + i);
            race.SexData[1].Competitors[slot].Bib = DecimalText(i);
            race.SexData[1].Competitors[slot].StartNumber = DecimalText(i);
        }
    }
    TimeType& Run(int bib, int run) { return state.RaceData().SexData[1].Competitors[bib].Time[run]; }
    void Started(int bib, int run) { Run(bib, run).MicroStart = TenOClock + bib; }
    void Finished(int bib, int run, int32_t status = 1)
    {
        Started(bib, run);
        Run(bib, run).Status = status;
        Run(bib, run).MicroFinish = Run(bib, run).MicroStart + 50'000'000;
    }
    // The gate's bib and those on course; empty texts clear the lines.
    void Course(const std::string& gate, const std::vector<std::string>& onCourse)
    {
        StoreTimingLine(state.TimingLines, 1, AsciiText(gate.empty() ? "" : gate + ",,,,"));
        for (int i = 0; i < 3; ++i) {
            const std::string bib = i < static_cast<int>(onCourse.size()) ? onCourse[static_cast<size_t>(i)] : "";
            StoreTimingLine(state.TimingLines, 3 + i, AsciiText(bib.empty() ? "" : bib + ",0:21.00,,,"));
        }
    }

    struct Expect {
        int bib;
        int run;
        const char* text; // ResultText, trimmed
    };
    void Check(const char* stage, std::initializer_list<Expect> expected)
    {
        SCOPED_TRACE(stage);
        const RunTurns turns = ReadRunTurns(state);
        for (const Expect& e : expected) {
            SCOPED_TRACE("bib " + std::to_string(e.bib) + " run " + std::to_string(e.run));
            const QBCompetitorType& c = state.RaceData().SexData[1].Competitors[e.bib];
            EXPECT_EQ(TextToUtf8(Trim(ResultText(state, c, e.run))), e.text);
            // The one read for many results says the same.
            EXPECT_EQ(TextToUtf8(Trim(ResultText(state, turns, c, e.run))), e.text);
        }
    }

    RaceState state;
};

} // namespace

TEST_F(RunTurnsTest, DidNotStartOnlyOnceTheTurnHasPassed)
{
    Course("1", {});
    Check("before the first start", {{1, 1, ""}, {2, 1, ""}, {8, 1, ""}, {1, 2, ""}});

    // 1 finished, 2 was skipped, 3 did not finish, 4 is on course with its
    // start sent, 5 on course before its start arrives, 6 in the gate.
    Finished(1, 1);
    Finished(3, 1, 2);
    Started(4, 1);
    Course("6", {"4", "5"});
    Check("first run under way", {{1, 1, "50.00"},
                                  {2, 1, "DNS"},
                                  {3, 1, "DNF"},
                                  {4, 1, ""},
                                  {5, 1, ""},
                                  {6, 1, ""},
                                  {7, 1, ""},
                                  {8, 1, ""},
                                  {1, 2, ""},
                                  {7, 2, ""}});

    // A racer put in the gate out of start order is not passed over.
    Course("2", {"4", "5"});
    Check("a late start in the gate", {{2, 1, ""}, {1, 1, "50.00"}});

    for (int bib : {4, 5, 6, 7})
        Finished(bib, 1);
    Course("", {});
    Check("first run over, the last start number never came", {{2, 1, "DNS"}, {8, 1, "DNS"}, {8, 2, ""}});

    Course("7", {});
    Check("gate opened for the second run", {{8, 1, "DNS"}, {7, 2, ""}, {1, 2, ""}});

    // The second run's order is not sent: who is still to come cannot be told
    // until the run is over.
    Finished(7, 2);
    Started(6, 2);
    Course("5", {"6"});
    Check("second run under way", {{7, 2, "50.00"}, {6, 2, ""}, {5, 2, ""}, {1, 2, ""}, {2, 1, "DNS"}});

    for (int bib : {6, 5, 4})
        Finished(bib, 2);
    Course("", {});
    Check("second run over", {{1, 2, "DNS"}, {3, 2, "DNS"}, {4, 2, "50.00"}, {2, 1, "DNS"}});
}
