/*
 * Simulates a ski race for two genders on a clock of its own and writes every change into a
 * Journal as a message. The constructor draws the roster and queues the first event; AdvanceTo
 * then runs queued actions in time order, and an action may queue later ones. Begin publishes the
 * setup and opens the first run. A run goes from start slots through splits to finishes, and its
 * last outcome closes it and queues the next. The actions share now_, the entrants and one random
 * generator, so the order of draws decides which race a seed gives.
 */
#include "SimRace.h"

#include <algorithm>
#include <stdexcept>

#include "race/RaceDatabase.h"
#include "stream/MessageWriter.h"

namespace {

constexpr int64_t Second = 1000000; // race time runs in microseconds
constexpr int64_t FirstStartDelay = 10 * Second;
constexpr int64_t BreakBetweenRuns = 60 * Second;
// Shorter than FirstStartDelay, so the doubled entry is gone before the first racer can start.
constexpr int64_t ScratchDelay = 5 * Second;
// Must stay below BreakBetweenRuns: the disqualification then lands before the next run opens, and
// OpenRun leaves the racer out.
constexpr int64_t ProtestDelay = 15 * Second; // finish to disqualification
constexpr int ReverseGroup = 30;

// Draws index the tables below through CountOf; changing a table's length changes what the same
// seed gives.
constexpr const char16_t* LastNames[] = {
    u"ANDERSEN", u"BAKER", u"CARLSON", u"DUVAL", u"EKLUND", u"FISCHER", u"GARCIA", u"HALVORSEN",
    u"IVERSEN", u"JENSEN", u"KELLER", u"LARSEN", u"MORENO", u"NILSSON", u"OLSEN", u"PETERSEN",
    u"QUINN", u"RIVERA", u"SANDBERG", u"THOMPSON", u"URBAN", u"VOGEL", u"WALKER", u"YOUNG",
    u"ZIMMER", u"BRENNAN", u"COSTA", u"DALTON", u"FOSTER", u"GRANT"};
constexpr const char16_t* MenFirstNames[] = {
    u"Anders", u"Ben", u"Carl", u"David", u"Erik", u"Felix", u"Gus", u"Henry", u"Isak", u"Jon",
    u"Kyle", u"Lars", u"Marco", u"Nils", u"Owen", u"Peter", u"Ryan", u"Sam", u"Tom", u"Will"};
constexpr const char16_t* LadiesFirstNames[] = {
    u"Anna", u"Beth", u"Clara", u"Dana", u"Emma", u"Frida", u"Grace", u"Hanna", u"Ida", u"Julia",
    u"Kara", u"Lena", u"Maja", u"Nora", u"Olivia", u"Paula", u"Rosa", u"Sara", u"Tara", u"Vera"};
constexpr const char16_t* Teams[] = {
    u"Ridge SC", u"Valley Racing", u"North Peak", u"Lakeside Ski", u"Summit Team", u"Pine Hill",
    u"Blue Basin", u"Eagle Crest"};
constexpr const char16_t* Clubs[] = {u"RMD", u"ECD", u"FWD", u"PNW", u"NOR", u"ALP"};
constexpr const char16_t* DsqRules[] = {u"614.2.2", u"661.4.3", u"628.2", u"614.2.1"};

template <typename T, size_t N>
constexpr size_t CountOf(T (&)[N]) { return N; }

Text TwoDigits(int64_t value)
{
    Text text = DecimalText(value);
    return text.size() < 2 ? u"0" + text : text;
}

// How the timing program writes a run time: 1:02.34, 0:45.12.
Text ClockText(int32_t ms)
{
    // The last digit of the milliseconds is cut, not rounded: 62349 gives 1:02.34.
    return DecimalText(ms / 60000) + u":" + TwoDigits(ms / 1000 % 60) + u"." + TwoDigits(ms % 1000 / 10);
}

// An instant of the day, to the ten-thousandth: 10:12:30.1234.
Text InstantText(int64_t micro)
{
    const int64_t seconds = micro / Second;
    // The rest of the second in units of 100 microseconds, which needs its leading zeros back:
    // 36750012300 leaves 123, padded to 0123, so the text is 10:12:30.0123.
    Text fraction = DecimalText(micro % Second / 100);
    fraction.insert(0, 4 - std::min<size_t>(4, fraction.size()), u'0');
    return TwoDigits(seconds / 3600) + u":" + TwoDigits(seconds / 60 % 60) + u":" + TwoDigits(seconds % 60) + u"." + fraction;
}

// Elapsed time cut to whole hundredths, as the result rules count it.
int32_t ElapsedMs(int64_t startMicro, int64_t endMicro)
{
    // The division has to come first, since it drops what is below a hundredth: 62345600
    // microseconds give 6234 hundredths, so 62340 ms.
    return static_cast<int32_t>((endMicro - startMicro) / 10000 * 10);
}

std::string CompetitorKey(int32_t compID) { return "comp:" + std::to_string(compID); }

} // namespace

SimRace::SimRace(Journal& journal, SimRaceOptions options)
    : journal_(journal), options_(std::move(options)), random_(options_.Seed)
{
    // One below the maximum leaves room for the doubled entry, which BuildRoster adds per gender
    // as number n + 1.
    if (options_.Competitors < 1 || options_.Competitors > MaxCompetitorsPerSex - 1)
        throw std::invalid_argument("competitors per gender must be 1 to 499");
    if (options_.Runs != 1 && options_.Runs != 2)
        throw std::invalid_argument("a race has 1 or 2 runs");
    if (options_.StartIntervalMs < 1)
        throw std::invalid_argument("the start interval must be positive");
    if (options_.AuditKey.empty())
        options_.AuditKey = DefaultAuditKey;
    weather_[1] = weather_[2] = u"Sunny, -6 C";
    // Only the roster is drawn here. Begin waits in the queue at time 0, so the journal stays
    // untouched until AdvanceTo is called.
    BuildRoster();
    Schedule(0, [this] { Begin(); });
}

int64_t SimRace::Uniform(int64_t low, int64_t high)
{
    // Both ends are included: Uniform(3, 40) has 38 possible values. A call uses up a draw, so
    // adding or moving one shifts the later values of the same seed. A high one below low would
    // make the divisor zero.
    return low + static_cast<int64_t>(random_() % static_cast<uint64_t>(high - low + 1));
}

double SimRace::Unit()
{
    // Dividing by 2 to the power 32 brings a 32-bit draw into the range from 0 up to, but not
    // including, 1.
    return static_cast<double>(random_()) / 4294967296.0;
}

// A partial shuffle of its own copy: step i swaps a random entry from i onward into place i, so no
// place is picked twice. The result keeps the drawn order, which lets callers hand out outcomes by
// position. A count above the number of candidates is cut down to it.
std::vector<int> SimRace::Pick(std::vector<int> candidates, int count)
{
    count = std::min<int>(count, static_cast<int>(candidates.size()));
    for (int i = 0; i < count; ++i) {
        const auto j = static_cast<size_t>(Uniform(i, static_cast<int64_t>(candidates.size()) - 1));
        std::swap(candidates[static_cast<size_t>(i)], candidates[j]);
    }
    candidates.resize(static_cast<size_t>(count));
    return candidates;
}

void SimRace::Schedule(int64_t atMicro, std::function<void()> action)
{
    events_.emplace(atMicro, std::move(action));
}

void SimRace::AdvanceTo(int64_t ms)
{
    const int64_t limit = ms * 1000;
    // The front of the queue is read afresh each round, so an event that an action queues within
    // the limit still runs in this call.
    while (!events_.empty() && events_.begin()->first <= limit) {
        auto event = events_.extract(events_.begin());
        // The clock shows the event's own time while its action runs, not the limit, so one large
        // step stamps the same times as many small ones.
        now_ = std::max(now_, event.key());
        event.mapped()();
    }
    now_ = std::max(now_, limit);
}

int64_t SimRace::NextEventMs() const
{
    // Rounded up because AdvanceTo takes whole milliseconds: an event at 10000100 microseconds
    // gives 10001. With 10000 the limit would fall short of it, and a loop stepping from event to
    // event would never move on. An empty queue gives -1.
    return events_.empty() ? -1 : (events_.begin()->first + 999) / 1000;
}

const QBCompetitorType* SimRace::Competitor(int sex, int32_t compID) const
{
    // A scratched entry counts as absent, so asking for it gives nullptr, just as an unknown
    // number does.
    for (const Entrant& e : entrants_) {
        if (e.sex == sex && !e.deleted && e.record.CompID == compID)
            return &e.record;
    }
    return nullptr;
}

void SimRace::BuildRoster()
{
    const int n = options_.Competitors;
    for (int sex = 1; sex <= 2; ++sex) {
        // Both first name tables need the same length: otherwise this expression becomes a plain
        // pointer and CountOf no longer compiles.
        const auto& firstNames = sex == 2 ? LadiesFirstNames : MenFirstNames;
        for (int i = 1; i <= n + 1; ++i) {
            Entrant e;
            e.sex = sex;
            QBCompetitorType& c = e.record;
            c.CompID = CompIDOf(sex, i);
            c.YearOfBirth = static_cast<int32_t>(Uniform(1990, 2008));
            c.Name = Text(LastNames[Uniform(0, CountOf(LastNames) - 1)]) + u", " + firstNames[Uniform(0, CountOf(firstNames) - 1)];
            // The Bib left empty marks this entry: Begin and OpenRun keep it out of the field, and
            // OpenRun queues its deletion. It has to follow racer n directly, as back() supplies
            // the name.
            if (i == n + 1) {
                // Entered twice by mistake, scratched before the gender's first run.
                c.Name = entrants_.back().record.Name;
                c.Notes = u"Entered twice";
                entrants_.push_back(std::move(e));
                continue;
            }
            // Bibs follow the points, with some luck in the draw.
            e.skill = 0.8 * (i - 1) / n + 0.2 * Unit();
            c.Bib = DecimalText(i);
            c.StartNumber = DecimalText(i);
            // With many racers the two genders' number ranges overlap, yet no number repeats: 37
            // does not divide the offset of 10000, nor 11 the offset of 5000 below.
            c.USSANumber = u"E" + DecimalText(6100000 + sex * 10000 + i * 37);
            c.FISNumber = DecimalText(6530000 + sex * 5000 + i * 11);
            // Born 2004 gives J-5, born 2008 gives J-1, and anyone older is SR.
            c.CompClass = c.YearOfBirth >= 2004 ? u"J-" + DecimalText(2008 - c.YearOfBirth + 1) : Text(u"SR");
            c.Team = Teams[Uniform(0, CountOf(Teams) - 1)];
            c.ClubQuota = Clubs[Uniform(0, CountOf(Clubs) - 1)];
            // A lower skill value means a better racer, here and in the run times. Of 100 racers,
            // bib 51 gets 0.4 plus up to 0.2, so 4400 to 6099 points.
            c.FisPoints[3] = static_cast<int32_t>(1200 + e.skill * 8000 + Uniform(0, 99));
            c.UssaPoints[3] = static_cast<int32_t>(c.FisPoints[3] * 0.9);
            // This and the licence and late entry marks depend on the bib alone, so they fall on
            // the same bibs whatever the seed.
            c.AmountPaid = i % 13 == 0 ? CompAmountPaid : 8500;
            c.LicenceFulfilled = i % 17 != 0;
            c.SnowSeed = i <= 15;
            if (i % 11 == 0)
                c.Notes = u"Late entry";
            entrants_.push_back(std::move(e));
        }
    }
}

HeaderDataType SimRace::Header(int sex) const
{
    HeaderDataType h;
    h.Country = u"USA";
    h.SkiAreaName = u"Sim Ridge";
    h.TimingEquipment = u"Simulated timer";
    h.RaceName = u"Sim Cup Giant Slalom";
    h.NumIntervals = 2;
    h.RaceDate = 45337;
    h.RaceType = 3;
    h.RaceLevel = u'F';
    h.RaceLocation = u"Sim Valley, CO";
    h.StartElev = sex == 2 ? 2410 : 2485;
    h.FinishElev = 2110;
    h.Weather = weather_[sex];
    h.Snow = u"Hard packed";
    h.NumRuns = options_.Runs;
    return h;
}

void SimRace::PublishCompetitor(const Entrant& e)
{
    // The whole record goes out under one key per competitor, so callers change the record first
    // and publish afterwards.
    journal_.Put(CompetitorKey(e.record.CompID), CompetitorMessage(e.sex, e.record, options_.AuditKey));
}

void SimRace::PublishCourse()
{
    TimingLinesType lines;
    if (nextStart_ < startOrder_.size())
        lines[1] = CourseLine(startOrder_[nextStart_], false);
    if (!onCourse_.empty())
        lines[2] = CourseLine(onCourse_.back(), true);
    for (size_t i = 0; i < 3 && i < onCourse_.size(); ++i)
        lines[3 + static_cast<int>(i)] = CourseLine(onCourse_[i], true);
    for (size_t i = 0; i < finished_.size(); ++i)
        lines[6 + static_cast<int>(i)] = finished_[i];
    journal_.Put("scourse", SCourseMessage(lines, dnfBib_));
}

void SimRace::AddAudit(Entrant& e, int run, const Text& text)
{
    // Entries fill slots 1 to 20; later ones are dropped without notice.
    if (e.audits[run] < 20)
        e.record.Time[run].Audit[++e.audits[run]] = text;
}

void SimRace::Begin()
{
    journal_.Put("software", SoftwareMessage(u"QB"));
    // Stamped ahead of the headers and competitors, so on a fresh journal a client reading in
    // sequence meets it before the race data.
    journal_.Put("clear", ClearRaceMessage());
    currentSex_ = 1;
    journal_.Put("sex", CurrentSexMessage(1));
    journal_.Put("header1", HeaderMessage(1, Header(1)));
    journal_.Put("header2", HeaderMessage(2, Header(2)));
    for (const Entrant& e : entrants_)
        PublishCompetitor(e);

    // The first run's DNS, DNF and DSQ are drawn now; the second run's when it opens.
    const int n = options_.Competitors;
    // A share of the field rounded down, but at least 1; fields under 10 get none, so small races
    // run without incidents.
    auto few = [n](int percent) { return n >= 10 ? std::max(1, n * percent / 100) : 0; };
    for (int sex = 1; sex <= 2; ++sex) {
        std::vector<int> field;
        for (int i = 0; i < static_cast<int>(entrants_.size()); ++i) {
            if (entrants_[static_cast<size_t>(i)].sex == sex && !entrants_[static_cast<size_t>(i)].record.Bib.empty())
                field.push_back(i);
        }
        // With 30 racers the shares are 1, 2 and 1: the first one picked does not start, the next
        // two do not finish, the fourth is disqualified.
        std::vector<int> special = Pick(field, few(5) + few(8) + few(3));
        for (size_t k = 0; k < special.size(); ++k) {
            Entrant& e = entrants_[static_cast<size_t>(special[k])];
            const int dns = few(5);
            const int dnf = few(8);
            e.outcome[1] = static_cast<int>(k) < dns ? Outcome::DidNotStart
                : static_cast<int>(k) < dns + dnf    ? Outcome::DidNotFinish
                                                     : Outcome::Disqualified;
        }
    }
    OpenRun(1, 1);
}

void SimRace::OpenRun(int sex, int run)
{
    sex_ = sex;
    run_ = run;
    if (currentSex_ != sex) {
        currentSex_ = sex;
        journal_.Put("sex", CurrentSexMessage(sex));
    }
    if (run == 1) {
        for (Entrant& e : entrants_) {
            if (e.sex == sex && e.record.Bib.empty()) {
                const int32_t compID = e.record.CompID;
                // The action keeps a reference to the entrant, which holds because only
                // BuildRoster adds entrants and it is done before any event runs.
                Schedule(now_ + ScratchDelay, [this, &e, compID] {
                    e.deleted = true;
                    // The competitor's item goes and a deletion takes its place under its own key:
                    // clients that already have the competitor learn of it, and new ones are not
                    // sent the old record in LatestState mode.
                    journal_.Remove(CompetitorKey(compID));
                    journal_.Put("delete:" + std::to_string(compID), DeleteCompMessage(compID));
                });
            }
        }
    } else {
        // Set before Header reads it, so the header sent again carries the new weather.
        weather_[sex] = u"Cloudy, -3 C";
        journal_.Put("header" + std::to_string(sex), HeaderMessage(sex, Header(sex)));
    }

    startOrder_.clear();
    const int n = options_.Competitors;
    auto few = [n](int percent) { return n >= 10 ? std::max(1, n * percent / 100) : 0; };
    for (int i = 0; i < static_cast<int>(entrants_.size()); ++i) {
        const Entrant& e = entrants_[static_cast<size_t>(i)];
        if (e.sex == sex && !e.record.Bib.empty() && (run == 1 || e.record.Time[1].Status == 1))
            startOrder_.push_back(i);
    }
    if (run == 2) {
        // Fastest first run first; equal times keep the roster order, which is bib order.
        std::stable_sort(startOrder_.begin(), startOrder_.end(), [this](int a, int b) {
            return RunMs(entrants_[static_cast<size_t>(a)], 1) < RunMs(entrants_[static_cast<size_t>(b)], 1);
        });
        // The slowest are taken off the back, and only if at least two starters remain. This has
        // to come before the reversal: with 30 or fewer left, the back would then hold the
        // fastest.
        const int dnq = few(5);
        if (static_cast<int>(startOrder_.size()) > dnq + 1) {
            for (int k = 0; k < dnq; ++k) {
                Entrant& e = entrants_[static_cast<size_t>(startOrder_.back())];
                e.record.Time[2].Status = 5;
                AddAudit(e, 2, u"Did not qualify");
                PublishCompetitor(e);
                startOrder_.pop_back();
            }
        }
        // With 40 starters, the 30th fastest goes first, the fastest goes 30th, and 31 to 40
        // follow in order of time.
        const auto group = std::min<size_t>(ReverseGroup, startOrder_.size());
        std::reverse(startOrder_.begin(), startOrder_.begin() + static_cast<std::ptrdiff_t>(group));
        // Drawn only now because it needs the racers who really start this run.
        std::vector<int> special = Pick(startOrder_, few(3) + few(5) + few(3));
        for (size_t k = 0; k < special.size(); ++k) {
            const int dns = few(3);
            const int dnf = few(5);
            entrants_[static_cast<size_t>(special[k])].outcome[2] = static_cast<int>(k) < dns ? Outcome::DidNotStart
                : static_cast<int>(k) < dns + dnf                                               ? Outcome::DidNotFinish
                                                                                                : Outcome::Disqualified;
        }
    }

    nextStart_ = 0;
    pendingOutcomes_ = 0;
    startsDone_ = startOrder_.empty();
    onCourse_.clear();
    finished_.clear();
    dnfBib_.clear();
    PublishCourse();
    // Without starters no outcome would ever close the run, so the closing is queued here;
    // otherwise the race would stop.
    if (startsDone_) {
        Schedule(now_ + FirstStartDelay, [this] { CloseRun(); });
        return;
    }
    for (size_t p = 0; p < startOrder_.size(); ++p) {
        // The real start comes up to 1.5 s after the slot, in steps of 100 microseconds. At an
        // interval of 40000 ms, position 2 has its slot 90 s after the run opens and starts
        // between 90.0 and 91.5 s.
        const int64_t slot = now_ + FirstStartDelay + static_cast<int64_t>(p) * options_.StartIntervalMs * 1000;
        Schedule(slot + Uniform(0, 15000) * 100, [this, p] { StartSlot(p); });
    }
}

void SimRace::StartSlot(size_t position)
{
    const int index = startOrder_[position];
    Entrant& e = entrants_[static_cast<size_t>(index)];
    const int run = run_;
    nextStart_ = position + 1;
    startsDone_ = nextStart_ >= startOrder_.size();

    if (e.outcome[run] == Outcome::DidNotStart) {
        AddAudit(e, run, u"Did not start");
        PublishCompetitor(e);
        PublishCourse();
        // Someone who does not start never counts in pendingOutcomes_, so no OutcomeDone will
        // follow; if this was the last slot and nobody is out, the run has to close here.
        if (startsDone_ && pendingOutcomes_ == 0)
            CloseRun();
        return;
    }

    const int64_t start = now_;
    // now_ counts from the start of the simulation; OriginMicro shifts it to the time of day that
    // records and audit lines carry.
    e.record.Time[run].MicroStart = OriginMicro + start;
    e.intervalText.clear();
    AddAudit(e, run, u"Start " + InstantText(OriginMicro + start));
    onCourse_.push_back(index);
    // Counts racers who started and have neither finished nor dropped out; OutcomeDone takes each
    // off again.
    ++pendingOutcomes_;
    PublishCompetitor(e);
    PublishCourse();

    // Skill 0.5 in the second run with a draw of -300 gives 55000 + 7000 + 800 - 300 = 62500 ms.
    // The lower bound below catches the best racers with a lucky draw.
    int64_t runMs = 55000 + static_cast<int64_t>(e.skill * 14000) + (run == 2 ? 800 : 0) + Uniform(-800, 800);
    runMs = std::clamp<int64_t>(runMs, 55000, 75000);
    const int64_t duration = runMs * 1000 + Uniform(0, 9) * 100;
    // The splits lie at 33 to 35 and 68 to 70 percent of the run: for 62.5 s, the first falls
    // between 20.625 and 21.875 s.
    const int64_t split[2] = {duration * (340 + Uniform(-10, 10)) / 1000, duration * (690 + Uniform(-10, 10)) / 1000};

    int64_t end = duration;
    if (e.outcome[run] == Outcome::DidNotFinish) {
        end = duration * Uniform(150, 900) / 1000;
        const int gate = static_cast<int>(Uniform(3, 40));
        Schedule(start + end, [this, index, run, gate] { DidNotFinish(index, run, gate); });
    } else {
        Schedule(start + end, [this, index, run] { Finish(index, run); });
    }
    for (int k = 1; k <= 2; ++k) {
        // Someone who drops out passes only the splits before that point: leaving at half the run
        // gives the first split and not the second.
        if (split[k - 1] < end)
            Schedule(start + split[k - 1], [this, index, run, k, start] { PassInterval(index, run, k, start); });
    }
    // The speed trap halfway down: 0.30 to 0.37 s through its cells, less for the better
    // racers; no draw of its own, so the race drawn for a seed stays the same.
    const int64_t trapIn = duration / 2;
    // For a run of 62500300 microseconds and skill 0.5, the racer enters at 31250150 and leaves
    // 330300 later, at 31580450.
    const int64_t trapOut = trapIn + 300000 + static_cast<int64_t>(e.skill * 60000) + duration % 10000;
    // One event at the exit records both instants, so a racer who drops out inside the trap leaves
    // no speed at all.
    if (trapOut < end)
        Schedule(start + trapOut, [this, index, run, trapIn, start] { PassSpeedTrap(index, run, start + trapIn); });
}

void SimRace::PassSpeedTrap(int index, int run, int64_t entered)
{
    Entrant& e = entrants_[static_cast<size_t>(index)];
    e.record.Time[run].MicroStartOfSpeed[1] = OriginMicro + entered;
    e.record.Time[run].MicroEndOfSpeed[1] = OriginMicro + now_;
    PublishCompetitor(e);
}

void SimRace::PassInterval(int index, int run, int k, int64_t startMicro)
{
    Entrant& e = entrants_[static_cast<size_t>(index)];
    e.record.Time[run].MicroInterval[k] = OriginMicro + now_;
    // Both instants lack OriginMicro here, so their difference is the plain run time so far.
    e.intervalText = ClockText(ElapsedMs(startMicro, now_));
    AddAudit(e, run, u"Int" + DecimalText(k) + u" " + InstantText(OriginMicro + now_));
    PublishCompetitor(e);
    PublishCourse();
}

void SimRace::Finish(int index, int run)
{
    Entrant& e = entrants_[static_cast<size_t>(index)];
    TimeType& time = e.record.Time[run];
    // Status and MicroFinish have to be set before CourseLine below, since RunMs gives 0 without
    // them and the finisher's line would show no result.
    time.Status = 1;
    time.MicroFinish = OriginMicro + now_;
    AddAudit(e, run, u"Finish " + InstantText(OriginMicro + now_));
    std::erase(onCourse_, index);
    // The line is stored as finished text, newest first, so its rank stays as it was at the finish
    // even when a faster racer follows.
    finished_.insert(finished_.begin(), CourseLine(index, false));
    if (finished_.size() > 3)
        finished_.pop_back();
    dnfBib_.clear();
    PublishCompetitor(e);
    PublishCourse();
    // The finish still counts as this racer's outcome, so the run may close while the
    // disqualification is waiting.
    if (e.outcome[run] == Outcome::Disqualified)
        Schedule(now_ + ProtestDelay, [this, index, run] { Disqualify(index, run); });
    OutcomeDone();
}

void SimRace::DidNotFinish(int index, int run, int gate)
{
    Entrant& e = entrants_[static_cast<size_t>(index)];
    e.record.Time[run].Status = 2;
    AddAudit(e, run, u"DNF at gate " + DecimalText(gate));
    std::erase(onCourse_, index);
    // Shown in the course status until someone finishes, another racer drops out or a new run
    // opens.
    dnfBib_ = e.record.Bib;
    PublishCompetitor(e);
    PublishCourse();
    OutcomeDone();
}

void SimRace::Disqualify(int index, int run)
{
    Entrant& e = entrants_[static_cast<size_t>(index)];
    TimeType& time = e.record.Time[run];
    // The times stay in the record, but with this status RunMs gives 0, which takes the racer out
    // of the ranks and the second run.
    time.Status = 4;
    time.GateNumber = static_cast<int32_t>(Uniform(5, 45));
    time.DSQRule = DsqRules[Uniform(0, CountOf(DsqRules) - 1)];
    AddAudit(e, run, u"DSQ gate " + DecimalText(time.GateNumber) + u" rule " + time.DSQRule);
    PublishCompetitor(e);
}

void SimRace::OutcomeDone()
{
    --pendingOutcomes_;
    // Both conditions are needed: with starts still to come, the course can be empty between two
    // racers.
    if (startsDone_ && pendingOutcomes_ == 0)
        CloseRun();
}

void SimRace::CloseRun()
{
    PublishCourse();
    int sex = sex_;
    // With two runs, gender 1 completes both before gender 2 opens its first. sex_ and run_ keep
    // their old values until OpenRun sets them.
    int run = run_ + 1;
    if (run > options_.Runs) {
        run = 1;
        ++sex;
    }
    if (sex > 2)
        return; // the race is over; it stays served as it ended
    Schedule(now_ + BreakBetweenRuns, [this, sex, run] { OpenRun(sex, run); });
}

int32_t SimRace::RunMs(const Entrant& e, int run) const
{
    const TimeType& time = e.record.Time[run];
    // 0 stands for no valid result, and the ranking and display code below tests for it.
    if (time.Status != 1 || time.MicroStart == 0 || time.MicroFinish == 0)
        return 0;
    return ElapsedMs(time.MicroStart, time.MicroFinish);
}

int SimRace::Rank(int sex, int run, int32_t ms) const
{
    int rank = 1;
    for (const Entrant& other : entrants_) {
        const int32_t theirs = other.sex == sex ? RunMs(other, run) : 0;
        // Only strictly faster times count, so equal ones share a rank: 60100, 60100 and 61000 ms
        // rank 1, 1 and 3. The racer's own time never counts against itself.
        if (theirs != 0 && theirs < ms)
            ++rank;
    }
    return rank;
}

int SimRace::CombinedRank(int sex, int32_t ms) const
{
    int rank = 1;
    for (const Entrant& other : entrants_) {
        if (other.sex != sex)
            continue;
        const int32_t first = RunMs(other, 1);
        const int32_t second = RunMs(other, 2);
        // Only racers with two valid runs count, so the combined rank compares those done so far.
        if (first != 0 && second != 0 && first + second < ms)
            ++rank;
    }
    return rank;
}

Text SimRace::ResultWithRank(const Entrant& e, int run) const
{
    const int32_t ms = RunMs(e, run);
    if (ms == 0)
        return {};
    return ClockText(ms) + u" (" + DecimalText(Rank(e.sex, run, ms)) + u")";
}

// bib, run 1, run 2, combined; the name is left out so that the board takes
// name, team, class and club from the competitor list.
TimingDataLineType SimRace::CourseLine(int index, bool onCourse) const
{
    const Entrant& e = entrants_[static_cast<size_t>(index)];
    TimingDataLineType line;
    line.Items[1] = e.record.Bib;
    if (run_ == 1) {
        // On course this is the last split's time, blank until the first split because StartSlot
        // clears it. The next starter is passed as not on course and has no result yet, so the
        // field stays empty.
        line.Items[2] = onCourse ? e.intervalText : ResultWithRank(e, 1);
        return line;
    }
    line.Items[2] = ResultWithRank(e, 1);
    line.Items[3] = onCourse ? e.intervalText : ResultWithRank(e, 2);
    const int32_t first = RunMs(e, 1);
    const int32_t second = RunMs(e, 2);
    // First runs of 62340 and second runs of 63100 ms add up to 125440, shown as 2:05.44 with the
    // rank behind it.
    if (!onCourse && first != 0 && second != 0)
        line.Items[4] = ClockText(first + second) + u" (" + DecimalText(CombinedRank(e.sex, first + second)) + u")";
    return line;
}

void PreloadJournal(Journal& journal, size_t count, SimRaceOptions options)
{
    while (journal.Size() < count) {
        const size_t before = journal.Size();
        SimRace race(journal, options);
        // Steps from one event time to the next, so the race stops soon after the journal is full
        // instead of being played to its end.
        while (!race.Finished() && journal.Size() < count)
            race.AdvanceTo(race.NextEventMs());
        if (journal.Size() == before)
            break; // a journal of latest states cannot grow by replaying
        // The next race differs by its seed; options is a copy, so the caller's seed stays as it
        // was.
        ++options.Seed;
    }
    // One event can add many items, as Begin does, so the loop may overshoot count.
    journal.TruncateTo(count);
}
