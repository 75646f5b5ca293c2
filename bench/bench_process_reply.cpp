// The cost of applying one reply as the poll does it: split the line, then
// ProcessReply. A competitor message updates one of ~100 stored competitors;
// a course message costs the processor alone, and again with the real board
// rebuilt after it, as the main window does, at 50 to 500 competitors.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "display/TextGrid.h"
#include "display/TimingBoard.h"
#include "race/Conversions.h"
#include "stream/MessageWriter.h"
#include "stream/LineReader.h"
#include "stream/MessageProcessor.h"
#include "support/ReplyHost.h"

namespace {

// Times the path from a raw reply line to changed race state, and the line reader on its own. Both
// fixtures own a RaceState and one split buffer, and their Apply splits a line into that buffer,
// then hands it to the processor along with a host. The host is what separates the cases: this one
// does nothing when the screen should update, while BoardHost redraws a board from the same state.
// Setup goes through Apply as well, so the competitors must be loaded before a timed loop starts.
class NullHost {
public:
    Text AddressText() const { return u"127.0.0.1"; }
    void SetMainCaption(const Text&) {}
    void UpdateTimingScreen() {}
};

// Both runs have the same shape, an hour apart: run 1 starts at 39600000 and finishes at 39662340,
// which is 62340 ms or 1:02.340 later. The audit texts are scrambled with the caller's key, so
// pass the key of the state that will receive the line.
std::string RunBlock(int run, const Text& auditKey)
{
    const std::string base = std::to_string(36000000 + run * 3600000);
    return "|<Time" + std::to_string(run) + ">|<Status>1</Status>|<Start>" + base + "</Start>|<Finish>"
        + std::to_string(36062340 + run * 3600000) + "</Finish>|<Interval1>" + std::to_string(36020110 + run * 3600000)
        + "</Interval1>|<Interval2>" + std::to_string(36041230 + run * 3600000)
        + "</Interval2>|<StartSequence>57</StartSequence>|<FinishSequence>55</FinishSequence>|<SystemStart>1</SystemStart>"
        + "|<Audit1>" + TextToBytes(ScrambleAuditText(1, u"Start 10:00:00.000 bib 23", auditKey))
        + "</Audit1>|<Audit2>" + TextToBytes(ScrambleAuditText(2, u"Finish 10:01:02.340 bib 23", auditKey))
        + "</Audit2>|</Time>";
}

// Only the CompID differs between calls; the number 1044, the bib and the name stay the same, so
// lines for different ids cost about the same to split.
std::string CompetitorLine(int32_t compID, const Text& auditKey)
{
    const std::string id = std::to_string(compID);
    return "1044|<Comp>|<CompID>" + id + "</CompID>|<Sex>M</Sex>|<Bib>23</Bib>|<StartNumber>23</StartNumber>"
        + "|<Name>HALVORSEN, Eirik</Name>|<USSANumber>E1234567</USSANumber>|<FISNumber>6190123</FISNumber>"
        + "|<CompClass>J-1</CompClass>|<Team>Rocky Mountain Division</Team>|<YearOfBirth>1994</YearOfBirth>"
        + "|<UssaPoints1>4512</UssaPoints1>|<UssaPoints2>3275</UssaPoints2>|<UssaPoints3>2890</UssaPoints3>"
        + "|<FisPoints1>5120</FisPoints1>|<FisPoints2>3605</FisPoints2>|<FisPoints3>3011</FisPoints3>"
        + "|<AmountPaid>4500</AmountPaid>|<ClubQuota>Aspen Valley</ClubQuota>|<LicenceFulfilled>Y</LicenceFulfilled>"
        + RunBlock(1, auditKey) + RunBlock(2, auditKey);
}

struct Fixture {
    RaceState state;
    NullHost host;
    // Allocated once and reused by every Apply, which keeps this allocation out of the timed
    // loops.
    std::unique_ptr<SplitReplyType> reply = std::make_unique<SplitReplyType>();

    Fixture()
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        for (int32_t id = 1; id <= 100; ++id)
            Apply(AsciiText(CompetitorLine(id, state.AuditKey)));
    }

    void Apply(const Text& line)
    {
        SplitReply(line, *reply);
        ProcessReplyFor(*reply, state, host);
    }
};

void BM_CompetitorMessage(benchmark::State& bench)
{
    Fixture fixture;
    const Text line = AsciiText(CompetitorLine(73, fixture.state.AuditKey));
    // Split once ahead of the loop only to read the field count for the counter; Apply splits the
    // line again each time.
    SplitReply(line, *fixture.reply);
    bench.counters["elements"] = fixture.reply->ReplyFieldCount - 2;
    for (auto _ : bench) {
        // Competitor 73 is already stored by the fixture, so each pass overwrites the same entry
        // and the field does not grow.
        fixture.Apply(line);
        benchmark::DoNotOptimize(fixture.state.RaceData().SexData[1].Competitors[73].Time[2].MicroFinish);
    }
}
BENCHMARK(BM_CompetitorMessage);

void BM_CourseMessage(benchmark::State& bench)
{
    Fixture fixture;
    // Names contain a comma themselves, so a name is everything after the fourth comma. Finishers
    // with two runs carry a matching total: 1:02.34 + 1:01.90 = 2:04.24.
    const Text line = AsciiText(
        "1045|SCourse|<S>31,,,,HALVORSEN, Eirik</S>|<C1>24,0:45.12,,,BRENNA, Ola</C1>|<C3>24,0:45.12,,,BRENNA, Ola</C3>"
        "|<C5>25,0:31.40,,,MOEN, Per</C5>|<C7>26,0:12.05,,,LIE, Jon</C7>|<F1>23,1:02.34,1:01.90,2:04.24,DAHL, Kai</F1>"
        "|<F2>22,1:03.01,1:02.15,2:05.16,BERG, Tor</F2>|<F3>21,1:04.77,,,VIK, Are</F3>|<DNF>20</DNF>");
    for (auto _ : bench) {
        fixture.Apply(line);
        benchmark::DoNotOptimize(fixture.state.TimingLines[6].Items[2]);
    }
}
BENCHMARK(BM_CourseMessage);

// Many short reply lines through one reader, fed in network-sized reads.
void BM_LineReaderShortLines(benchmark::State& bench)
{
    // Each line is 20 bytes, 40000 in all. A read of 1460 bytes holds exactly 73 lines, so no line
    // straddles two reads; a text of another length would change that.
    std::string bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += std::to_string(100000 + i) + "|Nothing new\r\n";
    LineReader reader;
    for (auto _ : bench) {
        size_t lines = 0;
        for (size_t at = 0; at < bytes.size(); at += 1460) {
            reader.Feed(std::string_view(bytes).substr(at, 1460));
            while (reader.TakeLine())
                ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * bytes.size()));
}
BENCHMARK(BM_LineReaderShortLines);

// The main window's part of a course message: the Timing board rebuilt.
class BoardHost {
public:
    // grid_ is declared before board_ because the board is constructed on it; keep that order.
    explicit BoardHost(const RaceState& state) : state_(state), board_(grid_) {}
    Text AddressText() const { return u"127.0.0.1"; }
    void SetMainCaption(const Text&) {}
    // Works from state_ as it stands at the call, so the message has to be applied first.
    void UpdateTimingScreen()
    {
        RebuildCourseBoard(state_, course_);
        benchmark::DoNotOptimize(board_.Show(course_));
    }
    const MemoryTextGrid& Grid() const { return grid_; }

private:
    const RaceState& state_;
    CourseBoard course_;
    MemoryTextGrid grid_;
    TimingBoard board_;
};

// A two-run race of count men: every first run done (every 17th a DNF), the
// second done for two thirds; bibs 1..count.
struct BoardFixture {
    RaceState state;
    // Keeps a reference to state, which therefore has to be declared above it.
    BoardHost host{state};
    std::unique_ptr<SplitReplyType> reply = std::make_unique<SplitReplyType>();

    // Builds the race from messages with rising numbers, software, sex and header ahead of the
    // competitors. The last number is count + 3, so 503 for 500 competitors.
    explicit BoardFixture(int count)
    {
        int64_t sequence = 0;
        Apply(StampedLine(++sequence, SoftwareMessage(u"QB")));
        Apply(StampedLine(++sequence, CurrentSexMessage(1)));
        HeaderDataType header;
        header.NumRuns = 2;
        header.RaceName = u"Bench Cup";
        Apply(StampedLine(++sequence, HeaderMessage(1, header)));
        for (int32_t id = 1; id <= count; ++id) {
            QBCompetitorType c;
            c.CompID = id;
            c.Bib = DecimalText(id);
            c.Name = u"RACER " + DecimalText(id) + u", Bench";
            c.Team = u"Team " + DecimalText(id % 9);
            c.CompClass = u"U16";
            c.ClubQuota = u"Club " + DecimalText(id % 13);
            // Microseconds, one minute between starts. The cast matters: 36 * 60'000'000 no longer
            // fits in 32 bits.
            const int64_t start = 36'000'000'000 + int64_t{id} * 60'000'000;
            c.Time[1].Status = id % 17 == 0 ? 2 : 1;
            c.Time[1].MicroStart = start;
            // A DNF keeps its start but has finish 0. For id 1, 7919 % 9000 * 1000 adds 7'919'000
            // to the 50 seconds, a run of 57.919 s.
            c.Time[1].MicroFinish = id % 17 == 0 ? 0 : start + 50'000'000 + (id * 7919) % 9000 * 1000;
            // Decided apart from the first run, so id 17 has a DNF and still gets a second run.
            if (id % 3 != 0) {
                c.Time[2].Status = 1;
                c.Time[2].MicroStart = start + 3'600'000'000;
                c.Time[2].MicroFinish = start + 3'600'000'000 + 51'000'000 + (id * 104729) % 9000 * 1000;
            }
            Apply(StampedLine(++sequence, CompetitorMessage(1, c, state.AuditKey)));
        }
    }

    void Apply(const Text& line)
    {
        SplitReply(line, *reply);
        ProcessReplyFor(*reply, state, host);
    }
};

// As the simulator sends it: bibs and times, no names, so the board finds
// every competitor by bib.
Text CourseLineForBoard()
{
    TimingLinesType lines;
    const auto set = [&](int line, const char* bib, const char16_t* run1, const char16_t* run2,
                         const char16_t* combined) {
        lines[line].Items[1] = AsciiText(bib);
        lines[line].Items[2] = run1;
        lines[line].Items[3] = run2;
        lines[line].Items[4] = combined;
    };
    set(1, "31", u"", u"", u"");
    set(3, "24", u"0:51.12 (12)", u"0:45.12", u"");
    set(4, "25", u"0:52.40 (20)", u"0:31.40", u"");
    set(5, "26", u"0:53.05 (31)", u"0:12.05", u"");
    set(6, "23", u"0:50.34 (3)", u"0:51.90 (8)", u"1:42.24 (4)");
    set(7, "22", u"0:51.01 (9)", u"0:52.15 (12)", u"1:43.16 (10)");
    set(8, "21", u"0:54.77 (40)", u"0:53.10 (30)", u"1:47.87 (35)");
    // The number lies far above those used in setup, so this line comes last in sequence.
    return StampedLine(1000000, SCourseMessage(lines, u"20"));
}

void BM_CourseMessageWithBoard(benchmark::State& bench)
{
    BoardFixture fixture(static_cast<int>(bench.range(0)));
    const Text line = CourseLineForBoard();
    // Applied once untimed, so the first timed pass also meets a board that already shows this
    // course.
    fixture.Apply(line);
    for (auto _ : bench) {
        fixture.Apply(line);
        benchmark::DoNotOptimize(fixture.host.Grid().Cell(5, 15));
    }
}
// The smallest field, 50, still includes all the bibs on the course line, 20 to 31.
BENCHMARK(BM_CourseMessageWithBoard)->Arg(50)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
