#pragma once
// A giant slalom as a timing program records it, advanced by a virtual
// clock: both genders (men first, then ladies), one or two runs each,
// starts at a fixed interval, two intermediate times, finishes between
// about 55 and 75 seconds, a few DNS, DNF, DSQ and DNQ, the course status
// as competitors start and finish, and audit lines. The second run starts
// the best 30 of the first in reverse order, then the other qualifiers in
// their first-run order. Everything it records goes into a Journal; the
// same seed gives the same race.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Journal.h"
#include "race/RaceTypes.h"
#include "base/Text.h"

struct SimRaceOptions {
    int Competitors = 40; // per gender, 1 to 499
    int Runs = 2;         // 1 or 2
    uint32_t Seed = 1;
    int64_t StartIntervalMs = 30000;
    Text AuditKey = Text(); // empty: the default key
};

class SimRace {
public:
    SimRace(Journal& journal, SimRaceOptions options);

    // Applies everything that happens up to race time ms (0 is the moment
    // the simulation began; the timing instants count from 10:00:00).
    void AdvanceTo(int64_t ms);
    // Race time in ms of the next thing to happen, -1 once the race is over.
    int64_t NextEventMs() const;
    bool Finished() const { return events_.empty(); }
    // Race time up to which AdvanceTo has applied events.
    int64_t NowMs() const { return now_ / 1000; }

    // The competitor record as last recorded, nullptr when there is none
    // (never entered, or deleted).
    const QBCompetitorType* Competitor(int sex, int32_t compID) const;
    int CurrentSex() const { return currentSex_; }

    // The compID of competitor number i (1-based, in bib order) of a gender.
    static int32_t CompIDOf(int sex, int i) { return (sex == 2 ? 1000 : 0) + i; }

    // The instant of race time 0, in microseconds of the day (10:00:00).
    static constexpr int64_t OriginMicro = int64_t{36000} * 1000000;

private:
    enum class Outcome { Finish, DidNotStart, DidNotFinish, Disqualified };

    struct Entrant {
        int sex = 1;
        QBCompetitorType record;
        double skill = 0.0; // 0 the fastest, 1 the slowest
        Outcome outcome[3] = {Outcome::Finish, Outcome::Finish, Outcome::Finish};
        bool deleted = false;
        int audits[3] = {0, 0, 0}; // audit lines used per run
        Text intervalText;          // shown on course: time at the last interval
    };

    // Deterministic draws, independent of the standard library's distributions.
    int64_t Uniform(int64_t low, int64_t high);
    double Unit();
    std::vector<int> Pick(std::vector<int> candidates, int count);

    void Schedule(int64_t atMicro, std::function<void()> action);
    void BuildRoster();
    HeaderDataType Header(int sex) const;
    void PublishCompetitor(const Entrant& e);
    void PublishCourse();
    void AddAudit(Entrant& e, int run, const Text& text);

    void Begin();
    void OpenRun(int sex, int run);
    void StartSlot(size_t position);
    void PassSpeedTrap(int index, int run, int64_t entered);
    void PassInterval(int index, int run, int k, int64_t startMicro);
    void Finish(int index, int run);
    void DidNotFinish(int index, int run, int gate);
    void Disqualify(int index, int run);
    void OutcomeDone();
    void CloseRun();

    int32_t RunMs(const Entrant& e, int run) const;
    int Rank(int sex, int run, int32_t ms) const;
    int CombinedRank(int sex, int32_t ms) const;
    TimingDataLineType CourseLine(int index, bool onCourse) const;
    Text ResultWithRank(const Entrant& e, int run) const;

    Journal& journal_;
    SimRaceOptions options_;
    std::mt19937 random_;
    std::vector<Entrant> entrants_;
    std::multimap<int64_t, std::function<void()>> events_;
    int64_t now_ = 0; // race time in microseconds

    int currentSex_ = 0;
    int sex_ = 0; // gender and run in progress
    int run_ = 0;
    std::vector<int> startOrder_;
    size_t nextStart_ = 0;
    int pendingOutcomes_ = 0;
    bool startsDone_ = false;
    std::vector<int> onCourse_;   // in start order
    std::vector<TimingDataLineType> finished_; // newest first, at most 3
    Text dnfBib_;
    Text weather_[3];
};

// Fills journal (which should be in EveryMessage mode) with exactly count
// replies by playing whole races back to back in an instant, each opened
// by its own ClearRace, with seeds counting up from options.Seed.
void PreloadJournal(Journal& journal, size_t count, SimRaceOptions options);
