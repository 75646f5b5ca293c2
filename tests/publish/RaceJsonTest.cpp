// The race as the page receives it: results, ranks and gaps as the desktop
// works them out, nothing beyond a public board's fields, and any text from
// the timing program carried through JSON unchanged.

#include <gtest/gtest.h>
#include <set>

#include "publish/RaceJson.h"

using nlohmann::json;

namespace {

// Fills just enough for the board to accept the race: a timing program's name, men as the gender
// shown, and the same run count in both gender blocks. A state without this gives the empty
// snapshot that NothingBeforeTheTimingProgramNamesItself expects.
void MakeQBRace(RaceState& state, int numRuns)
{
    state.ConnectedSoftware = u"QB";
    state.RaceData().CurrentSex = 1;
    for (int sex = 1; sex <= 2; ++sex)
        state.RaceData().SexData[sex].NonComp.Header.NumRuns = numRuns;
}

// Returns a reference into the race's own slot, so later changes by the caller reach the state.
// The name is built from the bib, bib 7 giving "Racer 7", which lets a test tell where a name in
// the JSON came from.
QBCompetitorType& AddCompetitor(RaceState& state, int32_t compID, const char* bib, int sex = 1)
{
    QBRaceType& race = state.RaceData();
    QBCompetitorType& c = race.SexData[sex].Competitors[FindOrAddCompetitor(race, sex, compID)];
    c.Bib = AsciiText(bib);
    c.Name = u"Racer " + c.Bib;
    return c;
}

// A finish is stored as two instants in microseconds, starting at 10:00:00: 50'434 ms gives
// 36'000'000'000 and 36'050'434'000. With ms left at 0 both instants are 0, which means no time,
// as DNF and DSQ need here.
void SetRun(QBCompetitorType& competitor, int run, int32_t status, int64_t ms = 0)
{
    TimeType& time = competitor.Time[run];
    time.Status = status;
    time.MicroStart = ms != 0 ? 36'000'000'000 : 0;
    time.MicroFinish = ms != 0 ? 36'000'000'000 + ms * 1000 : 0;
}

// As published just after a course message: the board is the race's now.
json Snapshot(const RaceState& state, const LinkStatus& link = {})
{
    CourseBoard board;
    RebuildCourseBoard(state, board);
    return RaceSnapshot(state, board, Announcer().Compute(state), link);
}

TEST(RaceJson, ResultsRanksAndGapsOfBothGenders)
{
    RaceState state;
    MakeQBRace(state, 2);
    SetRun(AddCompetitor(state, 1, "1"), 1, 1, 50'000);
    QBCompetitorType& second = AddCompetitor(state, 2, "2");
    SetRun(second, 1, 1, 50'434);
    SetRun(second, 2, 1, 49'000);
    SetRun(AddCompetitor(state, 3, "3"), 1, 2);
    SetRun(AddCompetitor(state, 4, "4"), 1, 4);
    // Goes into the ladies' block while the men are current; her rank of 1 must be counted within
    // her own gender.
    SetRun(AddCompetitor(state, 1001, "31", 2), 1, 1, 61'000);

    const json race = Snapshot(state);
    EXPECT_EQ(race["current"], "men");
    const json& men = race["genders"]["men"]["competitors"];
    // Whole objects are compared, so a surplus key, such as a gap for the leader, fails as well as
    // a wrong value.
    EXPECT_EQ(men["c1"]["r1"], (json{{"result", "50.00"}, {"st", 1}, {"rank", 1}}));
    EXPECT_EQ(men["c2"]["r1"], (json{{"result", "50.43"}, {"st", 1}, {"rank", 2}, {"gap", "+0.43"}}));
    EXPECT_EQ(men["c2"]["comb"], (json{{"result", "1:39.43"}, {"rank", 1}}));
    EXPECT_EQ(men["c3"]["r1"], (json{{"result", "DNF"}, {"st", 2}}));
    EXPECT_EQ(men["c4"]["r1"], (json{{"result", "DSQ"}, {"st", 4}}));
    EXPECT_EQ(race["genders"]["ladies"]["competitors"]["c1001"]["r1"]["rank"], 1);
    EXPECT_EQ(race["genders"]["ladies"]["label"], "LADIES");
    // Leaders switch to combined once anyone has both runs, as on the board.
    EXPECT_EQ(race["genders"]["men"]["leaders"], (json{{"kind", "comb"}, {"ids", {"c2"}}}));
    EXPECT_EQ(state.RaceData().CurrentSex, 1) << "the caller's race is left as it was";
}

TEST(RaceJson, CourseAsTheBoardShowsItAndTheLink)
{
    RaceState state;
    MakeQBRace(state, 1);
    SetRun(AddCompetitor(state, 7, "7"), 1, 1, 58'120);
    state.TimingLines[1].Items[1] = u"9";
    state.TimingLines[3].Items[1] = u"8";
    state.TimingLines[6].Items[1] = u"7";
    // The name item of this line stays empty, so "Racer 7" in the result has to come from the
    // competitor with bib 7. Bibs 9 and 8 have no competitor and appear without a name.
    state.TimingLines[6].Items[2] = u"58.12 (1)";
    state.DNFBib = u"8";

    LinkStatus link;
    link.State = LinkState::NoAnswer;
    link.Since = TimeOfDay{10, 2, 3};
    // Must stay out of the page's data; comparing the whole link object below would show it.
    link.Reason = u"secret reason";
    const json race = Snapshot(state, link);
    const json& course = race["course"];
    EXPECT_EQ(course["startGate"], (json{{{"bib", "9"}}}));
    EXPECT_EQ(course["onCourse"], (json{{{"bib", "8"}}}));
    EXPECT_EQ(course["finished"], (json{{{"bib", "7"}, {"name", "Racer 7"}, {"r1", "58.12 (1)"}}}));
    EXPECT_EQ(course["dnf"], "Bib 8  --->  DNF");
    EXPECT_EQ(race["link"], (json{{"state", "noAnswer"}, {"since", "10:02:03"}}));
}

// What the page draws a racer's chart from, projects the racers on course
// with and lists as next out of the gate.
TEST(RaceJson, SplitsProjectionAndNextStarters)
{
    RaceState state;
    MakeQBRace(state, 1);
    state.RaceData().SexData[1].NonComp.Header.NumIntervals = 1;
    for (int32_t id = 1; id <= 3; ++id) {
        QBCompetitorType& c = AddCompetitor(state, id, std::to_string(id).c_str());
        c.StartNumber = c.Bib;
        SetRun(c, 1, 1, 60'000 + id * 1000);
        c.Time[1].MicroInterval[1] = 36'000'000'000 + 20'000'000;
    }
    QBCompetitorType& on = AddCompetitor(state, 4, "4");
    on.StartNumber = u"4";
    on.Time[1].MicroStart = 36'000'000'000;
    on.Time[1].MicroInterval[1] = 36'000'000'000 + 19'000'000;
    for (int32_t id = 5; id <= 6; ++id)
        AddCompetitor(state, id, std::to_string(id).c_str()).StartNumber = AsciiText(std::to_string(id));
    state.TimingLines[3].Items[1] = u"4";
    state.TimingLines[1].Items[1] = u"5";

    const json race = Snapshot(state);
    const json& men = race["genders"]["men"];
    EXPECT_EQ(men["intervals"], 1);
    // 2 is level with the leader at the split (second behind the racer on
    // course), 1.00 behind at the finish.
    EXPECT_EQ(men["competitors"]["c2"]["splits"],
              (json{{"r1", {{{"time", "20.00"}, {"rank", 2}, {"lead", 0}}, {{"time", "1:02.00"}, {"rank", 2}, {"lead", 1000}}}}}));
    // On course: ahead of the leader at the split, and no finish yet.
    EXPECT_EQ(men["competitors"]["c4"]["splits"]["r1"], (json{{{"time", "19.00"}, {"rank", 1}, {"lead", -1000}}, json::object()}));
    EXPECT_FALSE(men["competitors"]["c5"].contains("splits"));
    const json& course = race["course"];
    EXPECT_EQ(course["onCourse"][0]["projection"], (json{{"from", 1}, {"time", "58.90"}, {"rank", 1}, {"gap", "-2.10"}}));
    EXPECT_EQ(course["next"], (json{{{"bib", "6"}, {"name", "Racer 6"}}}));
    EXPECT_EQ(race.dump().find("null"), std::string::npos) << "no null, which a merge patch would take for a removal";
}

// Every field a public board does not show is filled with a marker; none may
// leave, and a competitor carries only the allowed keys.
TEST(RaceJson, OnlyPublicFieldsLeave)
{
    RaceState state;
    MakeQBRace(state, 2);
    QBCompetitorType& c = AddCompetitor(state, 5, "5");
    SetRun(c, 1, 1, 55'000);
    c.Team = u"Team";
    c.CompClass = u"U16";
    c.ClubQuota = u"Club";
    const Text secret = u"SECRET";
    for (Text* field : {&c.USSANumber, &c.FISNumber, &c.Notes, &c.XCSeed, &c.TTRGR, &c.TTRNationality, &c.TTRSponsor,
                        &c.TTRBirthdate, &c.TTRID, &c.Time[1].DSQRule, &c.Time[1].Audit[1], &c.Time[2].Audit[20]})
        *field = secret;
    c.AmountPaid = 987654;
    c.FisPoints[1] = 876543;
    c.UssaPoints[2] = 765432;
    c.YearOfBirth = 1999;
    state.AuditKey = secret;

    const json race = Snapshot(state);
    const std::string text = JsonText(race);
    for (const char* marker : {"SECRET", "987654", "876543", "765432", "1999"})
        EXPECT_EQ(text.find(marker), std::string::npos) << marker;
    const std::set<std::string> allowed = {"bib", "name", "team", "class", "club", "r1", "r2", "comb", "splits"};
    for (const auto& [key, value] : race["genders"]["men"]["competitors"]["c5"].items())
        EXPECT_TRUE(allowed.count(key)) << key;
}

// The byte E9 becomes U+00E9 and leaves as the two UTF-8 bytes C3 A9. Markup and quotes must come
// back from the parser exactly as they went in.
TEST(RaceJson, OutsideTextSurvivesAsText)
{
    RaceState state;
    MakeQBRace(state, 1);
    QBCompetitorType& c = AddCompetitor(state, 1, "1");
    // Bytes as they come off the wire: markup, quotes, a backslash, a control
    // character and a byte above 127.
    c.Name = BytesToText("<img src=x onerror=alert(1)>\"\\\x01\xe9");
    const std::string text = JsonText(Snapshot(state));
    const json back = json::parse(text);
    EXPECT_EQ(back["genders"]["men"]["competitors"]["c1"]["name"], "<img src=x onerror=alert(1)>\"\\\x01\xc3\xa9");
    EXPECT_EQ(text.find('\x01'), std::string::npos) << "control characters are escaped";
}

// The genders and course keys must exist even when empty, because reading a missing key from a
// const json is not allowed.
TEST(RaceJson, NothingBeforeTheTimingProgramNamesItself)
{
    RaceState state;
    const json race = Snapshot(state);
    EXPECT_FALSE(race.contains("current"));
    EXPECT_TRUE(race["genders"].empty());
    EXPECT_TRUE(race["course"].empty());
}

} // namespace
