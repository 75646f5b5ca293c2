/*
 * Checks the announcer's ticker of events and the screen it computes on demand. The race tests
 * write times straight into a race state, call Observe after a change and then read Ticker and
 * Screen; the last test sends written messages through the reply processing instead. Events come
 * from comparing the state with what was seen before, so a first Observe or a Rebaseline has to
 * take in the starting records before the change under test. Times are stored in microseconds and
 * come back as milliseconds or text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Announcer.h"
#include "race/Conversions.h"
#include "race/ResultRules.h"
#include "stream/MessageProcessor.h"
#include "support/ReplyHost.h"
#include "stream/MessageWriter.h"

namespace {

constexpr int64_t Origin = int64_t{36000} * 1000000; // 10:00:00 in microseconds

std::string Utf8(const Text& text) { return TextToUtf8(text); }

// A race on show with a few competitors; times are set on the records and
// every Observe is one applied reply, one second after the previous one.
struct Race {
    RaceState state;
    Announcer announcer;
    // Seconds part of the next Observe's stamp, raised after use: the first Observe is 10:42:00
    // and normally only takes in the starting records, so the expected ticker lines begin at
    // 10:42:01 or later.
    int second = 0;

    // Both genders get the same number of runs, so a test can switch CurrentSex without preparing
    // the other block.
    explicit Race(int runs)
    {
        state.ConnectedSoftware = u"QB";
        state.RaceData().CurrentSex = 1;
        for (int sex = 1; sex <= 2; ++sex)
            state.RaceData().SexData[sex].NonComp.Header.NumRuns = runs;
    }
    // Returns the stored record itself, so callers set times on it directly. Without a name the
    // bib stands in: bib 7 becomes "Racer 7", the form the ticker expectations rely on.
    QBCompetitorType& Add(int sex, int32_t id, const Text& bib, const Text& name = {})
    {
        QBCompetitorType& c = state.RaceData().SexData[sex].Competitors[FindOrAddCompetitor(state.RaceData(), sex, id)];
        c.Bib = bib;
        c.Name = name.empty() ? u"Racer " + bib : name;
        c.Team = u"T" + bib;
        return c;
    }
    QBCompetitorType& Men(int32_t id) { return Find(1, id); }
    // Searches by CompID on each call instead of remembering a slot, because records can change
    // places. Slots count from 1 up to and including CompetitorCount. An unknown id throws, so a
    // mistyped id fails the test rather than changing another record.
    QBCompetitorType& Find(int sex, int32_t id)
    {
        SexType& block = state.RaceData().SexData[sex];
        for (int i = 1; i <= block.CompetitorCount; ++i)
            if (block.Competitors[i].CompID == id)
                return block.Competitors[i];
        throw std::out_of_range("no such competitor");
    }
    void Observe() { announcer.Observe(state, TimeOfDay{10, 42, second++}); }
    AnnouncerScreen Screen() const { return announcer.Compute(state); }
    std::vector<std::string> Ticker() const
    {
        std::vector<std::string> lines;
        for (const AnnouncerEvent& event : announcer.Ticker())
            lines.push_back(Utf8(TickerText(event)));
        return lines;
    }
};

void Start(TimeType& run) { run.MicroStart = Origin; }
// Finished after micro microseconds.
void Finish(TimeType& run, int64_t micro)
{
    run.Status = 1;
    run.MicroStart = Origin;
    run.MicroFinish = Origin + micro;
}
// Intermediates are kept as clock times, not as durations, so the start must be set too: 20
// seconds at intermediate 1 is stored as Origin + 20000000 and reads back as 20000 ms.
void Split(TimeType& run, int i, int64_t micro)
{
    run.MicroStart = Origin;
    run.MicroInterval[i] = Origin + micro;
}

// Keeps "nobody to compare with" (nullopt) apart from a gap of zero, which becomes "+0.00".
std::optional<std::string> Gap(const std::optional<int32_t>& ms)
{
    if (!ms)
        return std::nullopt;
    return Utf8(FormatDifference(*ms));
}

} // namespace

TEST(AnnouncerFormat, DifferencesAndTimes)
{
    // Thousandths are cut, not rounded: 19 ms gives "+0.01". The sign survives the cut, so -9 ms
    // gives "-0.00". From 60000 ms on, minutes are split off.
    const struct {
        int32_t ms;
        const char* text;
    } cases[] = {
        {0, "+0.00"},        {10, "+0.01"},         {-10, "-0.01"},       {430, "+0.43"},
        {-120, "-0.12"},     {59990, "+59.99"},     {60000, "+1:00.00"},  {62300, "+1:02.30"},
        {-62300, "-1:02.30"}, {605000, "+10:05.00"}, {19, "+0.01"},       {-9, "-0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(Utf8(FormatDifference(c.ms)), c.text);
    }
    EXPECT_EQ(Utf8(FormatAnnouncerTime(58120)), "58.12");
    EXPECT_EQ(Utf8(FormatAnnouncerTime(62340)), "1:02.34");
    // A time of zero means no time and gives an empty text, unlike a difference of zero.
    EXPECT_EQ(Utf8(FormatAnnouncerTime(0)), "");
    EXPECT_EQ(Utf8(TimeOfDayText({9, 5, 3})), "09:05:03");
}

// The finisher's gap is to the best of the others, on times cut to
// hundredths; a finisher who leads shows how far ahead.
TEST(AnnouncerLastFinisher, GapAndRankAgainstTheOthers)
{
    // Status 1 is a finish; 2 and 4 are the DNF and DSQ of the last case, whose faster times must
    // bring neither a rank nor a gap.
    struct Other {
        int64_t micro;
        int32_t status;
    };
    // Rank is one more than the number of faster others: behind two at 49.00, a 49.43 is third
    // with +0.43. In the cut case 50.009999 becomes 50.00, so the finisher ties at rank 1 although
    // the raw times differ.
    const struct {
        const char* name;
        std::vector<Other> others;
        int64_t finisher;
        const char* shown;
        int32_t rank;
        std::optional<std::string> gap;
    } cases[] = {
        {"tie with the leader", {{50000000, 1}, {51000000, 1}}, 50000000, "50.00", 1, "+0.00"},
        {"one hundredth behind", {{50000000, 1}}, 50010000, "50.01", 2, "+0.01"},
        {"one hundredth ahead", {{50010000, 1}}, 50000000, "50.00", 1, "-0.01"},
        {"gap on cut times", {{50009999, 1}}, 50000000, "50.00", 1, "+0.00"},
        {"behind two tied leaders", {{49000000, 1}, {49000000, 1}}, 49430000, "49.43", 3, "+0.43"},
        {"over a minute", {{50000000, 1}}, 112300000, "1:52.30", 2, "+1:02.30"},
        {"alone", {}, 50000000, "50.00", 1, std::nullopt},
        {"the others DNF and DSQ", {{40000000, 2}, {41000000, 4}}, 50000000, "50.00", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Race race(1);
        int32_t id = 1;
        for (const Other& other : c.others) {
            QBCompetitorType& o = race.Add(1, id, DecimalText(id));
            Finish(o.Time[1], other.micro);
            // Has to follow Finish, which sets status 1 and would overwrite the case's own status.
            o.Time[1].Status = other.status;
            ++id;
        }
        race.Add(1, 99, u"99", u"BERG, Anna");
        // Takes in the others' finishes as the starting point, so that the finish of 99 is the
        // only news in the next Observe.
        race.Observe();
        Finish(race.Men(99).Time[1], c.finisher);
        race.Observe();

        const AnnouncerScreen screen = race.Screen();
        ASSERT_TRUE(screen.LastFinisher);
        EXPECT_EQ(Utf8(screen.LastFinisher->Name), "BERG, Anna");
        EXPECT_EQ(Utf8(screen.LastFinisher->RunResult.Shown), c.shown);
        EXPECT_EQ(screen.LastFinisher->RunResult.Rank, c.rank);
        EXPECT_EQ(Gap(screen.LastFinisher->RunResult.Difference), c.gap);
        EXPECT_FALSE(screen.LastFinisher->Combined);
    }
}

TEST(AnnouncerLastFinisher, ADidNotFinishIsNoFinisherAndSortingDoesNotLoseIt)
{
    Race race(1);
    race.Add(1, 1, u"1");
    race.Add(1, 2, u"2");
    race.Observe();
    Finish(race.Men(1).Time[1], 50000000);
    race.Observe();
    // Only the status changes and no start is set, so the ticker gets a DNF line without a start
    // line, and competitor 1 stays the last finisher.
    race.Men(2).Time[1].Status = 2;
    race.Observe();
    // The list's sort moves records; the finisher is found by its CompID.
    std::swap(race.state.RaceData().SexData[1].Competitors[1], race.state.RaceData().SexData[1].Competitors[2]);

    const AnnouncerScreen screen = race.Screen();
    ASSERT_TRUE(screen.LastFinisher);
    EXPECT_EQ(Utf8(screen.LastFinisher->Bib), "1");
    // A start and a finish in one reply come in that order.
    EXPECT_EQ(race.Ticker(), (std::vector<std::string>{"10:42:01  1  Racer 1  start",
                                                       "10:42:01  1  Racer 1  finish  50.00 (1)",
                                                       "10:42:02  2  Racer 2  DNF"}));
}

TEST(AnnouncerLastFinisher, BeforeAnyFinishTheNewestFinishedLineIsShown)
{
    Race race(1);
    Finish(race.Add(1, 1, u"7").Time[1], 48000000);
    Finish(race.Add(1, 2, u"8").Time[1], 47000000);
    race.announcer.Rebaseline(race.state);
    EXPECT_FALSE(race.Screen().LastFinisher);

    StoreTimingLine(race.state.TimingLines, 6, u"7,48.00,,,");
    const AnnouncerScreen screen = race.Screen();
    ASSERT_TRUE(screen.LastFinisher);
    EXPECT_EQ(Utf8(screen.LastFinisher->Bib), "7");
    EXPECT_EQ(screen.LastFinisher->RunResult.Rank, 2);
    EXPECT_EQ(Gap(screen.LastFinisher->RunResult.Difference), "+1.00");
}

// Splits received so far, each against the best split of the others in the
// same run; missing intermediates are left out and count for nobody.
TEST(AnnouncerOnCourse, SplitsWithGapAndRank)
{
    Race race(1);
    QBCompetitorType& a = race.Add(1, 1, u"1");
    Split(a.Time[1], 1, 20000000);
    Split(a.Time[1], 2, 40000000);
    QBCompetitorType& b = race.Add(1, 2, u"2");
    Split(b.Time[1], 2, 39990000); // no time at the first intermediate
    // This 10.00 would lead at intermediate 1 if a disqualified run counted; the rider's rank 1
    // there shows that it does not.
    QBCompetitorType& dsq = race.Add(1, 3, u"3");
    Split(dsq.Time[1], 1, 10000000);
    dsq.Time[1].Status = 4;
    QBCompetitorType& rider = race.Add(1, 4, u"4", u"ON, Course");
    Split(rider.Time[1], 1, 20000000);
    Split(rider.Time[1], 3, 60000000);
    StoreTimingLine(race.state.TimingLines, 3, u"4,,,,");
    StoreTimingLine(race.state.TimingLines, 4, u"55,,,,Not Listed");

    const AnnouncerScreen screen = race.Screen();
    ASSERT_EQ(screen.OnCourse.size(), 2u);
    const AnnouncerOnCourse& on = screen.OnCourse[0];
    EXPECT_EQ(Utf8(on.Name), "ON, Course");
    // The rider has no time at intermediate 2, so the second entry is intermediate 3: the index in
    // Splits is not the intermediate's number.
    ASSERT_EQ(on.Splits.size(), 2u);
    EXPECT_EQ(on.Splits[0].Intermediate, 1);
    EXPECT_EQ(on.Splits[0].Time, 20000);
    EXPECT_EQ(on.Splits[0].Rank, 1); // tied with competitor 1; the DSQ does not count
    EXPECT_EQ(Gap(on.Splits[0].Difference), "+0.00");
    EXPECT_EQ(on.Splits[1].Intermediate, 3);
    EXPECT_EQ(on.Splits[1].Rank, 1);
    EXPECT_FALSE(on.Splits[1].Difference); // nobody else has been there

    EXPECT_EQ(Utf8(screen.OnCourse[1].Name), "Not Listed");
    EXPECT_TRUE(screen.OnCourse[1].Splits.empty());

    // Competitor 1 at intermediate 2 is behind 2 by one hundredth.
    race.announcer.Rebaseline(race.state);
    // The split is taken away and put back so that it arrives as a change. Removing it adds no
    // ticker line; its return at 40.00 is compared with the 39.99 of competitor 2.
    race.Men(1).Time[1].MicroInterval[2] = 0;
    race.Observe();
    race.Men(1).Time[1].MicroInterval[2] = Origin + 40000000;
    race.Observe();
    EXPECT_EQ(race.Ticker(), std::vector<std::string>{"10:42:01  1  Racer 1  split 2  40.00 (2)  +0.01"});
}

TEST(AnnouncerTwoRuns, SecondRunShowsTheCombinedResult)
{
    Race race(2);
    QBCompetitorType& a = race.Add(1, 1, u"1");
    Finish(a.Time[1], 50000000);
    Finish(a.Time[2], 52000000);
    QBCompetitorType& b = race.Add(1, 2, u"2");
    Finish(b.Time[1], 49000000);
    race.Observe();

    // Competitor 1 already has a second run, which is enough to make run 2 the current one.
    EXPECT_EQ(race.Screen().Run, 2);
    Start(race.Men(2).Time[2]);
    race.Observe();
    Finish(race.Men(2).Time[2], 52500000);
    race.Observe();

    const AnnouncerScreen screen = race.Screen();
    ASSERT_TRUE(screen.LastFinisher);
    EXPECT_EQ(screen.LastFinisher->Run, 2);
    EXPECT_EQ(Utf8(screen.LastFinisher->RunResult.Shown), "52.50");
    EXPECT_EQ(screen.LastFinisher->RunResult.Rank, 2);
    EXPECT_EQ(Gap(screen.LastFinisher->RunResult.Difference), "+0.50");
    ASSERT_TRUE(screen.LastFinisher->Combined);
    // Combined, 49.00 + 52.50 = 101.50 beats 50.00 + 52.00 = 102.00, so the racer who is second in
    // the run leads overall by 0.50.
    EXPECT_EQ(Utf8(screen.LastFinisher->Combined->Shown), "1:41.50");
    EXPECT_EQ(screen.LastFinisher->Combined->Rank, 1);
    EXPECT_EQ(Gap(screen.LastFinisher->Combined->Difference), "-0.50");
    ASSERT_TRUE(screen.TimeToBeat);
    EXPECT_EQ(screen.TimeToBeat->Time, 52000);
    ASSERT_TRUE(screen.CombinedToBeat);
    // The two times to beat can belong to different racers: competitor 1 holds the run with 52.00,
    // while the newest finisher now holds the combined lead.
    EXPECT_EQ(Utf8(screen.CombinedToBeat->Bib), "2");
    EXPECT_EQ(screen.CombinedToBeat->Time, 101500);
    EXPECT_EQ(race.Ticker(), (std::vector<std::string>{
                                 "10:42:01  2  Racer 2  start run 2",
                                 "10:42:02  2  Racer 2  finish run 2  52.50 (2)  +0.50  combined 1:41.50 (1)"}));
}

TEST(AnnouncerOneRun, NoSecondRunNoCombined)
{
    Race race(1);
    QBCompetitorType& a = race.Add(1, 1, u"1");
    Finish(a.Time[1], 50000000);
    // Started before the first Observe, so the ticker later shows the finish alone.
    Start(race.Add(1, 2, u"2").Time[1]);
    race.Observe();
    // Data in a second run that the race does not have is not announced.
    Finish(race.Men(1).Time[2], 40000000);
    Finish(race.Men(2).Time[1], 51000000);
    race.Observe();

    const AnnouncerScreen screen = race.Screen();
    EXPECT_EQ(screen.Run, 1);
    ASSERT_TRUE(screen.LastFinisher);
    EXPECT_EQ(screen.LastFinisher->Run, 1);
    EXPECT_FALSE(screen.LastFinisher->Combined);
    EXPECT_FALSE(screen.CombinedToBeat);
    ASSERT_TRUE(screen.TimeToBeat);
    EXPECT_EQ(Utf8(screen.TimeToBeat->Bib), "1");
    EXPECT_EQ(race.Ticker(), std::vector<std::string>{"10:42:01  2  Racer 2  finish  51.00 (2)  +1.00"});
}

TEST(AnnouncerGender, TheGenderOnShowIsAnnouncedAndSwitchingFloodsNothing)
{
    Race race(1);
    Finish(race.Add(1, 5, u"5").Time[1], 50000000);
    // The shared CompID would mix the two up if records were remembered by id without the gender.
    Start(race.Add(2, 5, u"L5").Time[1]); // same CompID in the ladies
    Finish(race.Add(2, 6, u"L6").Time[1], 55000000);
    race.Observe();

    race.state.RaceData().CurrentSex = 2;
    race.Observe();
    EXPECT_TRUE(race.Ticker().empty());
    EXPECT_EQ(race.Screen().Sex, 2);
    EXPECT_EQ(Utf8(race.Screen().TimeToBeat->Bib), "L6");
    EXPECT_FALSE(race.Screen().LastFinisher);

    // Competitor L5's start was seen in the first Observe while the men were on show, so only the
    // finish is news: 54.00 against 55.00 gives -1.00.
    Finish(race.Find(2, 5).Time[1], 54000000);
    race.Men(5).Time[1].Status = 4; // a men's change while the ladies are on show
    race.Observe();
    EXPECT_EQ(race.Ticker(), std::vector<std::string>{"10:42:02  L5  Racer L5  finish  54.00 (1)  -1.00"});

    // Back on the men: their DSQ was taken in quietly, and it left them without a leader.
    race.state.RaceData().CurrentSex = 1;
    race.Observe();
    EXPECT_EQ(race.Ticker().size(), 1u);
    EXPECT_FALSE(race.Screen().TimeToBeat);
}

TEST(AnnouncerTicker, ArrivalOrderAndTheLastTwentyOnly)
{
    Race race(1);
    for (int32_t id = 1; id <= 13; ++id)
        race.Add(1, id, DecimalText(id));
    race.Observe();
    // Each reply brings one start and the previous starter's finish.
    for (int32_t id = 1; id <= 13; ++id) {
        Start(race.Men(id).Time[1]);
        if (id > 1)
            Finish(race.Men(id - 1).Time[1], 50000000 + id * 10000);
        race.Observe();
    }
    const std::vector<std::string> ticker = race.Ticker();
    // The first reply brings one event and the other twelve two each, 25 in all. The five dropped
    // are those stamped :01 to :03, so the ticker opens with the finish of competitor 3 at 50.04,
    // 0.02 behind 50.02.
    ASSERT_EQ(ticker.size(), Announcer::TickerLength);
    // 25 events: the first five are gone; one reply's events keep storage order.
    EXPECT_EQ(ticker.front(), "10:42:04  3  Racer 3  finish  50.04 (3)  +0.02");
    EXPECT_EQ(ticker[1], "10:42:04  4  Racer 4  start");
    EXPECT_EQ(ticker.back(), "10:42:13  13  Racer 13  start");
}

// A reset and the records sent again after it are no news; the next real
// change is.
TEST(AnnouncerTicker, ClearRaceAndCatchUpDoNotFlood)
{
    RaceState state;
    Announcer announcer;
    struct Host {
        Text AddressText() const { return u"127.0.0.1"; }
        void SetMainCaption(const Text&) {}
        void UpdateTimingScreen() {}
    } host;
    auto reply = std::make_unique<SplitReplyType>();
    int64_t sequence = 0;
    int second = 0;
    // Stamps, splits and processes one message, then observes at once. The announcer therefore
    // sees each state in between, including the emptied race and the half-filled list, where false
    // news could arise.
    auto apply = [&](const Text& body) {
        SplitReply(StampedLine(++sequence, body), *reply);
        ProcessReplyFor(*reply, state, host);
        announcer.Observe(state, TimeOfDay{11, 0, second++});
    };
    HeaderDataType header;
    header.NumRuns = 1;
    // Sends a reset, the header and 30 records, one reply each. With finished set, the records
    // carry a start, a split and a finish from 50.01 to 50.30.
    auto sendAll = [&](bool finished) {
        apply(ClearRaceMessage());
        apply(HeaderMessage(1, header));
        for (int32_t id = 1; id <= 30; ++id) {
            QBCompetitorType c;
            c.CompID = id;
            c.Bib = DecimalText(id);
            if (finished) {
                Finish(c.Time[1], 50000000 + id * 10000);
                Split(c.Time[1], 1, 25000000);
            }
            apply(CompetitorMessage(1, c, state.AuditKey));
        }
    };
    apply(SoftwareMessage(u"QB"));
    sendAll(false);
    // These times were not there in the round before, yet they follow a reset and so must stay
    // quiet.
    sendAll(true);
    sendAll(true);
    EXPECT_TRUE(announcer.Ticker().empty());
    // Without this check an empty ticker could simply mean that no record had arrived.
    ASSERT_EQ(CurrentCompetitorCount(state), 30);

    // Sent first without times so that the competitor is known; the second message then brings the
    // change.
    QBCompetitorType late;
    late.CompID = 31;
    late.Bib = u"31";
    apply(CompetitorMessage(1, late, state.AuditKey));
    Finish(late.Time[1], 49000000);
    // Overrides the status 1 set by Finish. The start is still new, so the reply gives a start and
    // a DNF, and no finish in spite of the finish time.
    late.Time[1].Status = 2;
    apply(CompetitorMessage(1, late, state.AuditKey));
    ASSERT_EQ(announcer.Ticker().size(), 2u);
    EXPECT_EQ(announcer.Ticker()[0].Kind, AnnouncerEventKind::Start);
    EXPECT_EQ(announcer.Ticker()[1].Kind, AnnouncerEventKind::DidNotFinish);
}
