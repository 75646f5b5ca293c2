#pragma once
// What the speaker at the finish needs at a glance: the last finisher with
// rank and gap to the leader, the split times of everyone on course, the
// time to beat, and a ticker of the latest starts, splits, finishes, DNFs and
// DSQs. Everything comes from the race state; the ticker from comparing each
// competitor's runs before and after every applied reply.
//
// Only the gender on show is announced, so every rank here is the rank the
// other displays show for the same competitor.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/Translatable.h"
#include "display/CompetitorMarks.h"
#include "display/SplitProjection.h"
#include "race/TimeTexts.h"
#include "race/RaceDatabase.h"

constexpr int AnnouncerIntermediates = 6;

// The time at intermediate i (1..6) of a run, cut to hundredths like every
// run time, in ms; 0 when the run has no start or no time at that point.
int32_t IntermediateTime(const TimeType& run, int i);

enum class AnnouncerEventKind { Start, Intermediate, Finish, DidNotFinish, Disqualified };

struct AnnouncerEvent {
    AnnouncerEventKind Kind = AnnouncerEventKind::Start;
    TimeOfDay Arrived;
    int32_t CompID = 0;
    int Run = 1;
    int Intermediate = 0; // 1..6 for a split
    Text Bib;
    Text Name;
    // Splits and finishes, as they stood when the event arrived.
    int32_t Time = 0;
    int32_t Rank = 0;
    std::optional<int32_t> Difference; // to the best of the others
    // A finish in the second run of a two-run race.
    int32_t CombinedTime = 0;
    int32_t CombinedRank = 0;
};
// The words of the ticker and the followed racer's line.
enum class AnnouncerWord {
    Start,       // "start"
    Split,       // "split %1"
    Finish,      // "finish"
    RunTwo,      // "run 2"
    Combined,    // "combined"
    RunOne,      // "run 1"
    RunningTime, // "running time"
    Count
};
using AnnouncerWords = std::array<Text, static_cast<size_t>(AnnouncerWord::Count)>;
const char* AnnouncerWordEnglish(AnnouncerWord word);
const AnnouncerWords& EnglishAnnouncerWords();
template <typename Translate>
AnnouncerWords TranslateAnnouncerWords(Translate translate)
{
    return TranslateWords<AnnouncerWords>("Announcer",
                                  [](size_t i) { return AnnouncerWordEnglish(static_cast<AnnouncerWord>(i)); },
                                  translate);
}

// One line of the ticker, starting with the time the event arrived.
Text TickerText(const AnnouncerEvent& event, const AnnouncerWords& words = EnglishAnnouncerWords());

// One result with its place among the current gender.
struct AnnouncerResult {
    int32_t Time = 0; // 0: no time
    Text Shown;       // the time, or the status word ("DNF", "DSQ" ...)
    int32_t Rank = 0; // 0: no rank
    std::optional<int32_t> Difference; // to the best of the others
};

// What the speaker may say about a racer beyond the time.
struct AnnouncerContext {
    int32_t YearOfBirth = 0; // 0: not known
    Text Club;
    Text Team;
    Text Points;                             // FIS points of the race's discipline, "12.34"; empty when none
    std::optional<AnnouncerResult> FirstRun; // in the second run of a two-run race
};
// "2004  Sim Valley SC  USA  FIS 12.34  run 1 58.12 (3)", what is known of it.
Text ContextText(const AnnouncerContext& context, const AnnouncerWords& words = EnglishAnnouncerWords());

struct AnnouncerFinisher {
    Text Bib;
    Text Name;
    Text Team;
    int Run = 1;
    AnnouncerResult RunResult;
    std::optional<AnnouncerResult> Combined; // second run of a two-run race
    AnnouncerContext Context;
    // First of the result that counts (the combined in a second run): the
    // finish took the lead or drew level with it.
    bool NewLeader = false;
};

// The racer in the gate or one of those after.
struct AnnouncerStarter {
    Text Bib;
    Text Name;
    AnnouncerContext Context;
};

struct AnnouncerSplit {
    int Intermediate = 0;
    int32_t Time = 0;
    int32_t Rank = 0;
    std::optional<int32_t> Difference;
};

struct AnnouncerOnCourse {
    Text Bib;
    Text Name; // empty when the bib is not a competitor of the current gender
    Text Team;
    int Run = 1;
    std::vector<AnnouncerSplit> Splits; // received so far, by intermediate
    bool Followed = false;              // the user follows this racer
    int64_t MicroStart = 0;             // of the run on course; 0 when unknown
    // Where the latest split points to, once enough have finished.
    std::optional<SplitProjection> Projection;
};
// A followed racer's own line: "104  BERG, Anna  (Summit)  split 2  45.12 (3)  +0.40".
Text FollowedOnCourseText(const AnnouncerOnCourse& racer, const AnnouncerWords& words = EnglishAnnouncerWords());

struct AnnouncerLeader {
    Text Bib;
    Text Name;
    int32_t Time = 0;
};

struct AnnouncerScreen {
    int Sex = 0; // 0: no gender chosen yet, nothing else is filled
    int Run = 1; // the run in progress
    std::optional<AnnouncerFinisher> LastFinisher;
    std::vector<AnnouncerOnCourse> OnCourse; // in the order of the course lines
    std::optional<AnnouncerLeader> TimeToBeat;
    std::optional<AnnouncerLeader> CombinedToBeat; // second run of a two-run race
    std::optional<AnnouncerStarter> InGate;
    std::vector<AnnouncerStarter> NextToStart; // in start order
};

class Announcer {
public:
    static constexpr size_t TickerLength = 20;

    // After each applied reply: the events since the previous call join the
    // ticker, stamped with now. A competitor seen for the first time (a new
    // entry, or every competitor after a reset) joins without events.
    void Observe(const RaceState& state, const TimeOfDay& now);
    // Takes the state as it is, with no events: after a catch-up, whose
    // replies are history rather than news.
    void Rebaseline(const RaceState& state);

    // Oldest first, at most TickerLength.
    const std::deque<AnnouncerEvent>& Ticker() const { return ticker_; }

    // follow marks the racers on course the user follows; splits, the
    // analysis of the run in progress when the caller has it.
    AnnouncerScreen Compute(const RaceState& state, const FollowList* follow = nullptr,
                            const SplitAnalysis* splits = nullptr) const;

private:
    struct RunMarks {
        int32_t Status = 0;
        int64_t MicroStart = 0;
        int32_t Time = 0;
        std::array<int64_t, AnnouncerIntermediates> Intervals{};
    };
    struct Seen {
        std::array<RunMarks, 2> Runs;
        unsigned Pass = 0;
    };
    struct FinishMark {
        int32_t CompID = 0;
        int Run = 0;
    };

    void Compare(const RaceState& state, const TimeOfDay* now);
    void Announce(AnnouncerEvent event);

    std::array<std::unordered_map<int32_t, Seen>, 2> seen_; // by gender, then CompID
    std::array<std::optional<FinishMark>, 2> lastFinish_;   // by gender
    unsigned pass_ = 0;
    std::deque<AnnouncerEvent> ticker_;
};
