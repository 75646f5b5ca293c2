// A sequence of reply lines from a hostile timing program applied to one race,
// then every display computation on the result: the board after each course
// message, the announcer after every line, the list with each sort choice,
// the race information and the status line. Only the errors the messages may
// raise are allowed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "display/Announcer.h"
#include "display/CompetitorList.h"
#include "display/RaceInformation.h"
#include "display/TimingBoard.h"
#include "race/ResultRules.h"
#include "base/Errors.h"
#include "stream/MessageProcessor.h"
#include "support/ReplyHost.h"

namespace {

class BoardHost {
public:
    BoardHost(RaceState& state) : state_(state), board_(grid_) {}
    Text AddressText() const { return u"127.0.0.1"; }
    void SetMainCaption(const Text& caption) { caption_ = caption; }
    void UpdateTimingScreen()
    {
        RebuildCourseBoard(state_, course_);
        const TimingUpdate update = board_.Show(course_);
        if (update.Panel.Visible && update.Panel.Caption.empty())
            std::abort();
        board_.LayoutTimingScreen(TimingGeometry{800, 430, 800, 430}, course_.Runs);
        board_.LayoutTimingScreen(TimingGeometry{5, 3, 0, 0}, course_.Runs);
    }

private:
    RaceState& state_;
    CourseBoard course_;
    MemoryTextGrid grid_;
    TimingBoard board_;
    Text caption_;
};

void CheckInvariants(const RaceState& state)
{
    const QBRaceType& race = state.RaceData();
    if (race.CurrentSex < 0 || race.CurrentSex > 2)
        std::abort();
    for (int sex = 1; sex <= 2; ++sex) {
        const SexType& block = race.SexData[sex];
        if (block.CompetitorCount < 0 || block.CompetitorCount > MaxCompetitorsPerSex)
            std::abort();
        for (int slot = 1; slot <= block.CompetitorCount; ++slot) {
            if (block.Competitors[slot].CompID == 0)
                std::abort();
        }
    }
}

void RunDisplays(RaceState& state)
{
    MemorySortChoiceBox box;
    CompetitorList list(state, box);
    MemoryTextGrid grid;
    const int layout = list.CurrentLayout();
    std::vector<Text> choices = box.Items;
    for (const Text& choice : choices) {
        box.SetCurrentText(choice);
        // A bib or start number the list cannot read as a number is never
        // stored, so every sort works on whatever the messages were.
        list.SortCompetitors();
        list.RefreshCompetitorList(grid, 1000);
        list.ColumnWidths(layout, 30, grid.ColCount());
    }
    ShowRaceInformation(state);
    UpdateTitleLine(state, LocalDateTime{2026, 12, 20, 15, 4, 5}, u"Sunday", u"Dec");
    for (int kind = 1; kind <= 3; ++kind) {
        ComputeRanks(state, kind);
        const SexType* block = state.CurrentSexData();
        const int count = block ? block->CompetitorCount : 0;
        for (int i = 1; i <= count && i <= 20; ++i) {
            const QBCompetitorType& c = block->Competitors[i];
            ResultTextWithRank(state, c, kind);
            FindCompetitorByBib(state, c.Bib);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One race object for the whole run, emptied as a new connection empties it.
    static RaceState state;
    ResetRaceData(state.RaceData());
    state.ConnectedSoftware.clear();
    state.TimingLines = TimingLinesType{};
    state.DNFBib.clear();
    BoardHost host(state);
    Announcer announcer;
    static SplitReplyType reply;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    while (!rest.empty() && lines < 200) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lines;
        SplitReply(BytesToText(line), reply);
        try {
            ProcessReplyFor(reply, state, host);
        } catch (const RangeCheckError&) {
        } catch (const IntegerOverflowError&) {
        } catch (const ConvertError&) {
        } catch (const InvalidFloatError&) {
            // A bib or start number below the 64-bit range, left out.
        }
        CheckInvariants(state);
        if (lines == 100)
            announcer.Rebaseline(state); // as after a catch-up
        announcer.Observe(state, TimeOfDay{10, 42, lines % 60});
        announcer.Compute(state);
        for (const AnnouncerEvent& event : announcer.Ticker())
            TickerText(event);
        if (announcer.Ticker().size() > Announcer::TickerLength)
            std::abort();
    }
    RunDisplays(state);
    CheckInvariants(state);
    return 0;
}
