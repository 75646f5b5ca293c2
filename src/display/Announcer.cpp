/*
 * Finds news by comparing each competitor's run marks with those stored on the previous pass, and
 * builds the speaker's screen and text lines from the race state. Observe() and Rebaseline() both
 * go through Compare(), which updates seen_ and lastFinish_ and, for Observe() alone, fills the
 * ticker. Compute() changes nothing: it reads the state afresh and takes only the last finisher
 * from what Compare() stored. Results are asked for by kind: 1 and 2 are the runs, 3 is the
 * combined time.
 */
#include "display/Announcer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/NumberFormat.h"
#include "base/Translatable.h"
#include "display/BoardTitle.h"
#include "display/StartOrder.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"

namespace {

constexpr int FirstFinishedLine = 6; // the newest finisher of the course lines
constexpr int OnCourseLines[] = {3, 4, 5};

bool TwoRuns(const RaceState& state)
{
    return CurrentHeader(state).NumRuns == 2;
}

// Competitors are stored from index 1, so loops run from 1 to this count. The clamp keeps a
// negative or oversized count in the data from leading them out of range.
int CompetitorCountOf(const SexType& block)
{
    return std::clamp<int>(block.CompetitorCount, 0, MaxCompetitorsPerSex);
}

// The first match wins, as in Compare() when a CompID occurs twice. The pointer leads into the
// block, so it is good only while the state stands.
const QBCompetitorType* ByCompID(const SexType& block, int32_t compID)
{
    const int count = CompetitorCountOf(block);
    for (int i = 1; i <= count; ++i)
        if (block.Competitors[i].CompID == compID)
            return &block.Competitors[i];
    return nullptr;
}

// The best result of kind among the current gender's other competitors.
std::optional<int32_t> BestOfOthers(const RaceState& state, const QBCompetitorType& self, int kind)
{
    const SexType* block = state.CurrentSexData();
    if (!block)
        return std::nullopt;
    std::optional<int32_t> best;
    const int count = CompetitorCountOf(*block);
    for (int i = 1; i <= count; ++i) {
        const QBCompetitorType& other = block->Competitors[i];
        // Self is recognised by address, so it must be a reference into the state's own block. A
        // copy would be counted as its own rival, and a leader's gap could then never be negative.
        if (&other == &self)
            continue;
        const int32_t t = ResultTime(state, other, kind);
        if (t > 0 && (!best || t < *best))
            best = t;
    }
    return best;
}

// Without a time, Rank stays 0 and Difference empty, but Shown can still hold a status word.
// Difference is measured against the others only, so a leader's is negative: 58120 ms against a
// best other of 58520 gives -400. A racer with no timed rival has a rank but no difference.
AnnouncerResult ResultOf(const RaceState& state, const QBCompetitorType& c, int kind)
{
    AnnouncerResult result;
    result.Time = ResultTime(state, c, kind);
    result.Shown = Trim(ResultText(state, c, kind));
    if (result.Time > 0) {
        result.Rank = ResultRank(state, c, kind);
        if (const std::optional<int32_t> best = BestOfOthers(state, c, kind))
            result.Difference = result.Time - *best;
    }
    return result;
}

// A split among the same run's splits of the current gender. A disqualified
// run's splits do not count: a missed gate can make them look fast.
AnnouncerSplit SplitOf(const RaceState& state, const QBCompetitorType& c, int run, int i)
{
    AnnouncerSplit split;
    split.Intermediate = i;
    split.Time = IntermediateTime(c.Time[run], i);
    if (split.Time <= 0)
        return split;
    // The rank is one more than the number of strictly faster splits, so equal times share a
    // place. A split of 45120 against 44720 and 45120 ranks 2 with a difference of +400.
    split.Rank = 1;
    const SexType* block = state.CurrentSexData();
    const int count = block ? CompetitorCountOf(*block) : 0;
    std::optional<int32_t> best;
    for (int j = 1; j <= count; ++j) {
        const QBCompetitorType& other = block->Competitors[j];
        if (&other == &c || other.Time[run].Status == 4)
            continue;
        const int32_t t = IntermediateTime(other.Time[run], i);
        if (t <= 0)
            continue;
        if (t < split.Time)
            ++split.Rank;
        if (!best || t < *best)
            best = t;
    }
    if (best)
        split.Difference = split.Time - *best;
    return split;
}

// The run a competitor is on: the second once it has started there.
int RunOfCompetitor(const RaceState& state, const QBCompetitorType& c)
{
    // In a one-run race a start time stored for run 2 is ignored.
    return TwoRuns(state) && c.Time[2].MicroStart != 0 ? 2 : 1;
}

std::optional<AnnouncerLeader> LeaderOf(const RaceState& state, int kind)
{
    const SexType* block = state.CurrentSexData();
    if (!block)
        return std::nullopt;
    std::optional<AnnouncerLeader> leader;
    const int count = CompetitorCountOf(*block);
    for (int i = 1; i <= count; ++i) {
        const QBCompetitorType& c = block->Competitors[i];
        const int32_t t = ResultTime(state, c, kind);
        // Equal times: the one stored first leads, as on the board.
        if (t > 0 && (!leader || t < leader->Time))
            leader = AnnouncerLeader{c.Bib, c.Name, t};
    }
    return leader;
}

AnnouncerContext ContextOf(const RaceState& state, const QBCompetitorType& c, int run)
{
    AnnouncerContext context;
    context.YearOfBirth = c.YearOfBirth;
    context.Club = Trim(c.ClubQuota);
    context.Team = Trim(c.Team);
    // The points of the discipline raced: the record keeps one per race type.
    const int32_t discipline = CurrentHeader(state).RaceType;
    // RaceType is used as an index, so it is checked against 1..6 first. Zero points count as none
    // and leave the text empty.
    if (discipline >= 1 && discipline <= 6 && c.FisPoints[discipline] != 0)
        context.Points = FixedPointToText(c.FisPoints[discipline], 2);
    if (run == 2 && TwoRuns(state))
        context.FirstRun = ResultOf(state, c, 1);
    return context;
}

AnnouncerFinisher FinisherOf(const RaceState& state, const QBCompetitorType& c, int run)
{
    AnnouncerFinisher finisher;
    finisher.Bib = c.Bib;
    finisher.Name = c.Name;
    finisher.Team = c.Team;
    finisher.Run = run;
    finisher.RunResult = ResultOf(state, c, run);
    if (run == 2 && TwoRuns(state))
        finisher.Combined = ResultOf(state, c, 3);
    finisher.Context = ContextOf(state, c, run);
    // In a second run the combined result decides: the fastest second run with only the
    // second-best combined time is no new leader. A missing combined time has rank 0 and is none
    // either.
    const AnnouncerResult& counted = finisher.Combined ? *finisher.Combined : finisher.RunResult;
    finisher.NewLeader = counted.Rank == 1;
    return finisher;
}

// The combined times of the current gender's racers who finished both runs.
std::vector<int32_t> CombinedTimes(const RaceState& state)
{
    const ResultRanking ranking = RankResults(state, 3);
    // Only the first FinishedCount entries of Finished are filled with results, so the rest must
    // not be copied.
    return {ranking.Finished.begin(), ranking.Finished.begin() + static_cast<std::ptrdiff_t>(ranking.FinishedCount)};
}

AnnouncerStarter StarterOf(const RaceState& state, const QBCompetitorType& c, int run)
{
    return AnnouncerStarter{c.Bib, c.Name, ContextOf(state, c, run)};
}

} // namespace

int32_t IntermediateTime(const TimeType& run, int i)
{
    if (i < 1 || i > AnnouncerIntermediates)
        return 0;
    const int64_t at = run.MicroInterval[i];
    if (at == 0 || run.MicroStart == 0)
        return 0;
    int64_t elapsed = 0;
    // Both times come from the data and may be of any size. Signed overflow would be undefined, so
    // the subtraction is checked and an overflow counts as no time.
    if (__builtin_sub_overflow(at, run.MicroStart, &elapsed))
        return 0;
    // From microseconds to whole hundredths, then to ms, cutting rather than rounding: 45127891 /
    // 10000 is 4512, times 10 is 45120 ms.
    const int64_t ms = elapsed / 10000 * 10;
    // Drops a passage before the start or less than a hundredth after it, and what int32_t cannot
    // hold.
    if (ms <= 0 || ms > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(ms);
}

namespace {
// Indexed by AnnouncerWord, so the order must follow the enum. A word missing at the end would
// compile and leave a null pointer.
constexpr const char* EnglishWords[static_cast<size_t>(AnnouncerWord::Count)] = {
    GP_TRANSLATE_NOOP("Announcer", "start"),
    GP_TRANSLATE_NOOP("Announcer", "split %1"),
    GP_TRANSLATE_NOOP("Announcer", "finish"),
    GP_TRANSLATE_NOOP("Announcer", "run 2"),
    GP_TRANSLATE_NOOP("Announcer", "combined"),
    GP_TRANSLATE_NOOP("Announcer", "run 1"),
    GP_TRANSLATE_NOOP("Announcer", "running time"),
};

const Text& Word(const AnnouncerWords& words, AnnouncerWord word)
{
    return words[static_cast<size_t>(word)];
}
} // namespace

const char* AnnouncerWordEnglish(AnnouncerWord word)
{
    return EnglishWords[static_cast<size_t>(word)];
}

const AnnouncerWords& EnglishAnnouncerWords()
{
    // Built on the first call and kept for the program's life, so the reference can serve as a
    // default argument.
    static const AnnouncerWords words = [] {
        AnnouncerWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return words;
}

Text TickerText(const AnnouncerEvent& event, const AnnouncerWords& words)
{
    Text text = TimeOfDayText(event.Arrived) + u"  " + event.Bib;
    if (!event.Name.empty())
        text += u"  " + event.Name;
    // Brings its own leading space and is empty in run 1, so it can be added behind any event
    // word: "start" or "start run 2".
    const Text run = event.Run == 2 ? u" " + Word(words, AnnouncerWord::RunTwo) : Text();
    auto place = [](int32_t time, int32_t rank) {
        Text shown = FormatAnnouncerTime(time);
        // Rank 0 means no rank, and the brackets are left out.
        if (rank > 0)
            shown += u" (" + DecimalText(rank) + u")";
        return shown;
    };
    switch (event.Kind) {
    case AnnouncerEventKind::Start:
        text += u"  " + Word(words, AnnouncerWord::Start) + run;
        break;
    case AnnouncerEventKind::Intermediate:
        // The number goes in through the template, so a translation can place %1 where its grammar
        // wants it.
        text += u"  " + FillTemplate(Word(words, AnnouncerWord::Split), {DecimalText(event.Intermediate)}) + run + u"  "
                + place(event.Time, event.Rank);
        break;
    case AnnouncerEventKind::Finish:
        text += u"  " + Word(words, AnnouncerWord::Finish) + run + u"  " + place(event.Time, event.Rank);
        break;
    case AnnouncerEventKind::DidNotFinish:
        text += u"  DNF" + run;
        break;
    case AnnouncerEventKind::Disqualified:
        text += u"  DSQ" + run;
        break;
    }
    // Compare() sets Difference on splits and finishes only, and CombinedTime on finishes only, so
    // the other kinds end before this.
    if (event.Difference)
        text += u"  " + FormatDifference(*event.Difference);
    if (event.CombinedTime > 0)
        text += u"  " + Word(words, AnnouncerWord::Combined) + u" " + place(event.CombinedTime, event.CombinedRank);
    return text;
}

Text FollowedOnCourseText(const AnnouncerOnCourse& racer, const AnnouncerWords& words)
{
    Text text = racer.Bib;
    if (!racer.Name.empty())
        text += u"  " + racer.Name;
    if (!Trim(racer.Team).empty())
        text += u"  (" + Trim(racer.Team) + u")";
    if (!racer.Splits.empty()) {
        // Compute() adds splits by rising intermediate, so the last one is the furthest point
        // reached, even if an earlier one is missing.
        const AnnouncerSplit& last = racer.Splits.back();
        text += u"  " + FillTemplate(Word(words, AnnouncerWord::Split), {DecimalText(last.Intermediate)}) + u"  "
                + FormatAnnouncerTime(last.Time);
        if (last.Rank > 0)
            text += u" (" + DecimalText(last.Rank) + u")";
        if (last.Difference)
            text += u"  " + FormatDifference(*last.Difference);
    }
    return text;
}

Text ContextText(const AnnouncerContext& context, const AnnouncerWords& words)
{
    Text text;
    // Puts two spaces between parts and skips empty ones, so unknown details leave no gap.
    const auto add = [&text](const Text& part) {
        if (part.empty())
            return;
        if (!text.empty())
            text += u"  ";
        text += part;
    };
    if (context.YearOfBirth > 0)
        add(DecimalText(context.YearOfBirth));
    add(context.Club);
    add(context.Team);
    if (!context.Points.empty())
        add(u"FIS " + context.Points);
    // Shown is tested rather than Time, so a first run that ended in a status word is mentioned
    // too, without a rank.
    if (context.FirstRun && !context.FirstRun->Shown.empty()) {
        Text first = Word(words, AnnouncerWord::RunOne) + u" " + context.FirstRun->Shown;
        if (context.FirstRun->Rank > 0)
            first += u" (" + DecimalText(context.FirstRun->Rank) + u")";
        add(first);
    }
    return text;
}

void Announcer::Observe(const RaceState& state, const TimeOfDay& now)
{
    Compare(state, &now);
}

// Forgets the last finishers, so Compute() falls back on the timing program's own list until the
// next finish is observed. The ticker keeps its earlier events.
void Announcer::Rebaseline(const RaceState& state)
{
    lastFinish_ = {};
    Compare(state, nullptr);
}

// A null now means that marks are stored but nothing is announced.
void Announcer::Compare(const RaceState& state, const TimeOfDay* now)
{
    // Each pass has its own number. The first is 1 while a new entry's Pass is 0, so a fresh entry
    // is not mistaken for one already visited.
    ++pass_;
    const QBRaceType& race = state.RaceData();
    // Both genders are recorded on each pass, though only the current one is announced. Otherwise
    // a change of gender would bring up everything that had happened there meanwhile as news.
    for (int sex = 1; sex <= 2; ++sex) {
        const SexType& block = race.SexData[sex];
        std::unordered_map<int32_t, Seen>& seen = seen_[static_cast<size_t>(sex - 1)];
        const bool announced = now && race.CurrentSex == sex;
        const int runs = announced && TwoRuns(state) ? 2 : 1;
        size_t visited = 0;
        const int count = CompetitorCountOf(block);
        for (int i = 1; i <= count; ++i) {
            const QBCompetitorType& c = block.Competitors[i];
            // A new entry starts with all marks zero. Without isNew, its whole history would look
            // like changes and flood the ticker.
            const auto [it, isNew] = seen.try_emplace(c.CompID);
            Seen& entry = it->second;
            if (entry.Pass == pass_)
                continue; // the same CompID twice: the first one speaks for it
            entry.Pass = pass_;
            ++visited;
            // Both runs are stored even in a one-run race; the limit in runs applies to the
            // announcing only. The events of one competitor's run come in the order start, splits,
            // finish, status, also when one reply brings several of them.
            for (int run = 1; run <= 2; ++run) {
                const TimeType& t = c.Time[run];
                RunMarks marks;
                marks.Status = t.Status;
                marks.MicroStart = t.MicroStart;
                marks.Time = ResultTime(state, c, run);
                for (int k = 1; k <= AnnouncerIntermediates; ++k)
                    marks.Intervals[static_cast<size_t>(k - 1)] = t.MicroInterval[k];
                RunMarks& before = entry.Runs[static_cast<size_t>(run - 1)];
                if (!isNew && announced && run <= runs) {
                    AnnouncerEvent event;
                    event.Arrived = *now;
                    event.CompID = c.CompID;
                    event.Run = run;
                    event.Bib = c.Bib;
                    event.Name = c.Name;
                    // Only the step from zero counts as a start, so a corrected start time makes
                    // no second event.
                    if (before.MicroStart == 0 && marks.MicroStart != 0) {
                        event.Kind = AnnouncerEventKind::Start;
                        Announce(event);
                    }
                    for (int k = 1; k <= AnnouncerIntermediates; ++k) {
                        const size_t at = static_cast<size_t>(k - 1);
                        if (before.Intervals[at] != 0 || marks.Intervals[at] == 0)
                            continue;
                        const AnnouncerSplit split = SplitOf(state, c, run, k);
                        // An interval that first appears while the run has no start makes no
                        // event. Its mark is stored all the same, so a start arriving later does
                        // not bring the split up again.
                        if (split.Time <= 0)
                            continue;
                        // Filled in a copy, so that a split's time and rank do not carry over into
                        // the next split or a DNF.
                        AnnouncerEvent passed = event;
                        passed.Kind = AnnouncerEventKind::Intermediate;
                        passed.Intermediate = k;
                        passed.Time = split.Time;
                        passed.Rank = split.Rank;
                        passed.Difference = split.Difference;
                        Announce(passed);
                    }
                    if (before.Time == 0 && marks.Time > 0) {
                        // The ranks are taken from the state as it is now and frozen in the event.
                        // Later finishers do not change a ticker line.
                        const AnnouncerFinisher finisher = FinisherOf(state, c, run);
                        AnnouncerEvent finished = event;
                        finished.Kind = AnnouncerEventKind::Finish;
                        finished.Time = finisher.RunResult.Time;
                        finished.Rank = finisher.RunResult.Rank;
                        finished.Difference = finisher.RunResult.Difference;
                        if (finisher.Combined) {
                            finished.CombinedTime = finisher.Combined->Time;
                            finished.CombinedRank = finisher.Combined->Rank;
                        }
                        Announce(finished);
                        // When one reply brings several finishes, the competitor stored last
                        // becomes the last finisher.
                        lastFinish_[static_cast<size_t>(sex - 1)] = FinishMark{c.CompID, run};
                    }
                    // Status 2 is a run not finished and 4 a disqualification. Only the change
                    // into the status is news, not each reply that repeats it.
                    if (before.Status != 2 && marks.Status == 2) {
                        event.Kind = AnnouncerEventKind::DidNotFinish;
                        Announce(event);
                    }
                    if (before.Status != 4 && marks.Status == 4) {
                        event.Kind = AnnouncerEventKind::Disqualified;
                        Announce(event);
                    }
                }
                // Stored whether or not anything was announced. This is what keeps a rebaseline or
                // the other gender's changes from being reported on a later pass.
                before = marks;
            }
        }
        // Visited counts each CompID once, so it equals the map's size unless someone has gone.
        // With 40 entries and 39 visited, the one with an old Pass is erased; should it return, it
        // counts as new and makes no events.
        if (visited != seen.size())
            std::erase_if(seen, [this](const auto& item) { return item.second.Pass != pass_; });
        std::optional<FinishMark>& last = lastFinish_[static_cast<size_t>(sex - 1)];
        // A competitor who has left the data can no longer be shown as the last finisher.
        if (last && !seen.contains(last->CompID))
            last.reset();
    }
}

void Announcer::Announce(AnnouncerEvent event)
{
    ticker_.push_back(std::move(event));
    // The oldest events go first, so the ticker holds the latest TickerLength.
    while (ticker_.size() > TickerLength)
        ticker_.pop_front();
}

AnnouncerScreen Announcer::Compute(const RaceState& state, const FollowList* follow, const SplitAnalysis* splits) const
{
    AnnouncerScreen screen;
    const SexType* block = state.CurrentSexData();
    if (!block)
        return screen;
    const int sex = state.RaceData().CurrentSex;
    screen.Sex = sex;
    screen.Run = RunInProgress(state);
    SplitAnalysis own;
    // The caller's analysis is used only if it covers the run in progress. Otherwise one is made
    // here; own is declared outside the block because splits points to it until the end.
    if (!splits || splits->Run != screen.Run) {
        AnalyseSplits(state, screen.Run, own);
        splits = &own;
    }

    const std::optional<FinishMark>& last = lastFinish_[static_cast<size_t>(sex - 1)];
    // The mark holds a CompID and is looked up again on each call, so it still finds a competitor
    // who has moved to another slot.
    if (const QBCompetitorType* c = last ? ByCompID(*block, last->CompID) : nullptr) {
        screen.LastFinisher = FinisherOf(state, *c, last->Run);
    } else {
        // Nothing finished since connecting: the newest finisher the timing
        // program lists.
        const BibSearchResult found = FindCompetitorByBib(state, state.TimingLines[FirstFinishedLine].Items[1]);
        if (found.Found) {
            const QBCompetitorType& f = block->Competitors[found.Index];
            // The line gives only a bib, so the run is inferred: any status or start time in run 2
            // of a two-run race means the second.
            const bool second = TwoRuns(state) && (f.Time[2].Status != 0 || f.Time[2].MicroStart != 0);
            screen.LastFinisher = FinisherOf(state, f, second ? 2 : 1);
        }
    }

    std::vector<int32_t> combinedTimes; // read once, when a racer on course needs them
    for (const int line : OnCourseLines) {
        const TimingDataLineType& course = state.TimingLines[line];
        if (course.Items[1].empty())
            continue;
        AnnouncerOnCourse entry;
        entry.Bib = course.Items[1];
        // The course line's name stands in until the bib is found among the competitors, whose
        // record then replaces it.
        entry.Name = course.Items[5];
        const BibSearchResult found = FindCompetitorByBib(state, entry.Bib);
        if (found.Found) {
            const QBCompetitorType& c = block->Competitors[found.Index];
            entry.Name = c.Name;
            entry.Team = c.Team;
            entry.Run = RunOfCompetitor(state, c);
            entry.Followed = follow && follow->Follows(c);
            entry.MicroStart = c.Time[entry.Run].MicroStart;
            for (int k = 1; k <= AnnouncerIntermediates; ++k) {
                const AnnouncerSplit split = SplitOf(state, c, entry.Run, k);
                if (split.Time > 0)
                    entry.Splits.push_back(split);
            }
            // Splits compare only within one run. A racer whose run differs from the analysed one
            // gets no projection.
            if (const SplitRow* row = entry.Run == splits->Run ? splits->RowOf(c.CompID) : nullptr)
                entry.Projection = ProjectFinish(*splits, *row);
            if (entry.Projection && entry.Run == 2 && TwoRuns(state)) {
                if (combinedTimes.empty())
                    combinedTimes = CombinedTimes(state);
                // The projection covers the second run alone; the first run's time and the
                // combined times already made are needed to place it overall.
                ProjectCombined(*entry.Projection, ResultTime(state, c, 1), combinedTimes);
            }
        }
        screen.OnCourse.push_back(std::move(entry));
    }

    // The time to beat is that of the run in progress, so in a second run it is the best second
    // run, and the overall lead is given apart.
    screen.TimeToBeat = LeaderOf(state, screen.Run);
    if (screen.Run == 2)
        screen.CombinedToBeat = LeaderOf(state, 3);

    if (const BibSearchResult gate = FindCompetitorByBib(state, state.TimingLines[1].Items[1]); gate.Found)
        screen.InGate = StarterOf(state, block->Competitors[gate.Index], screen.Run);
    // NextStarters() gives slots in the block, not bibs, in the order in which they are to be
    // shown.
    for (const int slot : NextStarters(state, screen.Run))
        screen.NextToStart.push_back(StarterOf(state, block->Competitors[slot], screen.Run));
    return screen;
}
