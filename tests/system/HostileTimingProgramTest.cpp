// The whole program against timing programs that misbehave: odd bytes, huge
// replies, over-long lines, numbers out of range, broken audit texts, a peer
// that goes silent or hangs up mid-line, a race with more competitors than
// fit. Each one must end the way the user is promised: the race holds exactly
// what was applied before the trouble, polling stops for good after an error
// (one box, nothing asked again), and the window keeps answering.

#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "race/Conversions.h"
#include "race/RaceDatabase.h"
#include "base/Text.h"
#include "support/MainWindowHarness.h"
#include "support/TableText.h"

// Readable failures when texts and whole records differ.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

void PrintTo(const HeaderDataType& h, std::ostream* out)
{
    *out << "{Country=" << TextToUtf8(h.Country) << " SkiAreaName=" << TextToUtf8(h.SkiAreaName)
         << " TimingEquipment=" << TextToUtf8(h.TimingEquipment) << " RaceName=" << TextToUtf8(h.RaceName)
         << " NumIntervals=" << h.NumIntervals << " RaceDate=" << h.RaceDate << " RaceType=" << h.RaceType
         << " RaceLevel=" << int(h.RaceLevel) << " RaceLocation=" << TextToUtf8(h.RaceLocation)
         << " StartElev=" << h.StartElev << " FinishElev=" << h.FinishElev << " Weather=" << TextToUtf8(h.Weather)
         << " Snow=" << TextToUtf8(h.Snow) << " NumRuns=" << h.NumRuns << "}";
}

void PrintTo(const QBCompetitorType& c, std::ostream* out)
{
    *out << "{CompID=" << c.CompID << " Bib=" << TextToUtf8(c.Bib) << " Name=" << TextToUtf8(c.Name)
         << " Team=" << TextToUtf8(c.Team) << " Notes=" << TextToUtf8(c.Notes) << " YearOfBirth=" << c.YearOfBirth
         << " UssaPoints=";
    for (int32_t p : c.UssaPoints.items)
        *out << p << ",";
    for (int run = 1; run <= 2; ++run) {
        const TimeType& t = c.Time[run];
        *out << " Time" << run << "={Status=" << t.Status << " MicroStart=" << t.MicroStart
             << " MicroFinish=" << t.MicroFinish << " Audit1=" << TextToUtf8(t.Audit[1])
             << " Audit2=" << TextToUtf8(t.Audit[2]) << "}";
    }
    *out << "}";
}

namespace {
using Answer = FakeTimingProgram::Answer;

// One answer of the fake, and whether the program takes it as a whole reply
// line and so logs it.
struct Step {
    Answer answer;
    bool logged = false;
};

Step Sent(const QByteArray& line) { return {FakeTimingProgram::Reply(line), true}; }
// A line ended by LF alone, so its length before the LF is its own length.
Step SentLf(const QByteArray& line) { return {FakeTimingProgram::Raw(line + "\n"), true}; }
Step Dropped(const Answer& answer) { return {answer, false}; }

QByteArray LoggedText(const Answer& answer)
{
    QByteArray line = answer.bytes;
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The first poll: the program identifies itself, clears the race and sends
// a header and one competitor; "4" is not newer and ends the catch-up.
const QList<QByteArray> CatchUpLines = {
    "1|Software|<Software>QB</Software>",
    "2|ClearRace",
    "3|Header1|<Header>|<RaceName>Opening</RaceName>|<StartElev>2000</StartElev>|</Header>",
    "4|<Comp>|<CompID>5</CompID>|<Sex>M</Sex>|<Bib>5</Bib>|<Name>Old</Name>|<Team>Old team</Team>",
    "4",
};
constexpr int64_t CatchUpSequence = 4;

struct ExpectedRace {
    Array1<HeaderDataType, 2> headers;
    std::vector<std::pair<int, QBCompetitorType>> competitors; // gender, record
    int64_t lastSequence = CatchUpSequence;
};

QBCompetitorType Competitor(int32_t compID, const Text& bib)
{
    QBCompetitorType c;
    c.CompID = compID;
    c.Bib = bib;
    return c;
}

ExpectedRace AfterCatchUp()
{
    ExpectedRace race;
    race.headers[1].RaceName = u"Opening";
    race.headers[1].StartElev = 2000;
    QBCompetitorType old = Competitor(5, u"5");
    old.Name = u"Old";
    old.Team = u"Old team";
    race.competitors.push_back({1, old});
    return race;
}

QBCompetitorType& ExpectedCompetitor(ExpectedRace& race, int sex, int32_t compID)
{
    for (auto& [s, c] : race.competitors) {
        if (s == sex && c.CompID == compID)
            return c;
    }
    race.competitors.push_back({sex, Competitor(compID, {})});
    return race.competitors.back().second;
}

const QBCompetitorType* FindStored(const RaceState& state, int sex, int32_t compID)
{
    const SexType& block = state.RaceData().SexData[sex];
    for (int slot = 1; slot <= block.CompetitorCount; ++slot) {
        if (block.Competitors[slot].CompID == compID)
            return &block.Competitors[slot];
    }
    return nullptr;
}

// 1200 fields: the one at 1000 counts, the ones after it are never looked at
// (applied, the second would fail). Empty fields count as fields.
QByteArray TwelveHundredFields()
{
    QList<QByteArray> fields = {"5", "Header1", "<Header>"};
    while (fields.size() < 999)
        fields.append(QByteArray());
    fields.append("<RaceName>Kept</RaceName>");
    fields.append("<Snow>Lost</Snow>");
    fields.append("<StartElev>99999999999</StartElev>");
    while (fields.size() < 1200)
        fields.append("<x>");
    return fields.join('|');
}

QByteArray PaddedTo(QByteArray line, int length)
{
    line.append(QByteArray(length - line.size(), 'y'));
    return line;
}

QByteArray AuditHex(int n, const Text& text)
{
    return QByteArray::fromStdString(TextToBytes(ScrambleAuditText(n, text, DefaultAuditKey)));
}

enum class Ending {
    Continues, // no error, the next polls come
    LeftOut,   // one error box for a value left out, and the next polls come
    Stops,     // one error box, no request ever again
    Waits,     // a poll waits for an answer that never comes
};

struct HostileCase {
    const char* name;
    std::vector<Step> steps; // the answers to the timer's poll, in order
    Ending ending;
    const char* boxText;     // for Stops and LeftOut: exactly what the default box shows
    std::function<void(ExpectedRace&)> applied;
    // For Stops: the failing reply was newer, so the next request had gone
    // out before it was applied.
    int askedPast = 0;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

std::vector<HostileCase> HostileCases()
{
    return {
        {"BytesAbove127",
         {Sent("5|Header1|<Header>|<RaceName>Coupe d'\xE9t\xE9</RaceName>|<Snow>\x80\x9F\xFF</Snow>"
               "|<StartElev>1\xB2</StartElev>|</Header>"),
          Sent("6|<Comp>|<CompID>7</CompID>|<Sex>F</Sex>|<Bib>\xA0" "12\xA0</Bib>|<Name>M\xFCller</Name>"
               "|<Notes>caf\xE9 \xBF</Notes>|<UssaPoints\xB2>55</UssaPoints\xB2>|<YearOfBirth>19\xB9" "8</YearOfBirth>"
               "|<Te\xE4m>x</Te\xE4m>"),
          // Not a number, so not newer; long, so applied all the same.
          Sent("7\xB9|Header2|<Header>|<Country>\xC5land</Country>")},
         Ending::Continues, "",
         [](ExpectedRace& race) {
             race.headers[1].RaceName = u"Coupe d'\u00E9t\u00E9";
             race.headers[1].Snow = u"\u0080\u009F\u00FF";
             race.headers[1].StartElev = 0; // 1 and a superscript two is no number
             race.headers[2].Country = u"\u00C5land";
             QBCompetitorType& c = ExpectedCompetitor(race, 2, 7);
             c.Bib = u"\u00A012\u00A0"; // a no-break space is no blank
             c.Name = u"M\u00FCller";
             c.Notes = u"caf\u00E9 \u00BF"; // an inverted question mark is no question mark
             race.lastSequence = 6;
         }},
        {"TwelveHundredFields", {Sent(TwelveHundredFields())}, Ending::Continues, "",
         [](ExpectedRace& race) {
             race.headers[1].RaceName = u"Kept";
             race.lastSequence = 5;
         }},
        {"LineOver16384Bytes",
         {Sent("5|Header1|<Header>|<RaceName>Before</RaceName>"),
          SentLf(PaddedTo("6|Header1|<Header>|<Country>Long</Country>|<x>", 16384)),
          Dropped(FakeTimingProgram::Raw(PaddedTo("7|Header1|<Header>|<Snow>Lost</Snow>|<x>", 16385) + "\n"))},
         Ending::Stops, "Max line length exceeded.",
         [](ExpectedRace& race) {
             race.headers[1].RaceName = u"Before";
             race.headers[1].Country = u"Long";
             race.lastSequence = 6;
         }},
        // A value that cannot be stored is left out; the rest of its reply
        // and of the race is applied, and polling goes on.
        {"Int32OverflowInHeader",
         {Sent("5|Header1|<Header>|<RaceName>Cup</RaceName>|<StartElev>99999999999</StartElev>|<Snow>Hard</Snow>"),
          Sent("6|Header1|<Header>|<RaceName>Cup</RaceName>|<StartElev>99999999999</StartElev>|<Snow>Hard</Snow>")},
         Ending::LeftOut, "Range check error.",
         [](ExpectedRace& race) {
             race.headers[1].RaceName = u"Cup";
             race.headers[1].Snow = u"Hard";
             race.lastSequence = 6;
         }},
        {"StartThousandfoldOverflow",
         {Sent("5|<Comp>|<CompID>5</CompID>|<Sex>M</Sex>|<Bib>5</Bib>|<Name>Early</Name>|<Time1>|<Status>1</Status>"
               "|<Start>9300000000000000</Start>|<Finish>36062340</Finish>|</Time>|<Team>Late</Team>")},
         Ending::LeftOut, "Integer overflow.",
         [](ExpectedRace& race) {
             QBCompetitorType& c = ExpectedCompetitor(race, 1, 5);
             c = Competitor(5, u"5");
             c.Name = u"Early";
             c.Team = u"Late";
             c.Time[1].Status = 1;
             c.Time[1].MicroFinish = 36062340000;
             race.lastSequence = 5;
         }},
        {"AuditNotHex",
         {Sent("5|<Comp>|<CompID>6</CompID>|<Sex>F</Sex>|<Bib>6</Bib>|<Time2>|<Audit2>" + AuditHex(2, u"OK")
               + "</Audit2>|<Audit1>zz</Audit1>|<Status>2</Status>")},
         Ending::LeftOut, "''$zz'' is not a valid integer value.",
         [](ExpectedRace& race) {
             QBCompetitorType& c = ExpectedCompetitor(race, 2, 6);
             c.Bib = u"6";
             c.Time[2].Audit[2] = u"OK";
             c.Time[2].Status = 2;
             race.lastSequence = 5;
         }},
        {"CompIDBeyondInt32",
         {Sent("5|<Comp>|<CompID>99999999999</CompID>|<Sex>M</Sex>|<Bib>9</Bib>"
               "|<CompID>8</CompID>|<Sex>M</Sex>|<Bib>8</Bib>")},
         Ending::LeftOut, "Range check error.",
         [](ExpectedRace& race) {
             ExpectedCompetitor(race, 1, 8) = Competitor(8, u"8");
             race.lastSequence = 5;
         }},
        {"ClosedInTheMiddleOfALine",
         {Sent("5|Header1|<Header>|<RaceName>Before</RaceName>"),
          Dropped(FakeTimingProgram::Close("12|Software|<Soft"))},
         Ending::Stops, "Connection Closed Gracefully.",
         [](ExpectedRace& race) {
             race.headers[1].RaceName = u"Before";
             race.lastSequence = 5;
         }},
        {"SilentAfterTheCatchUp", {Dropped(FakeTimingProgram::Hang())}, Ending::Waits, "", [](ExpectedRace&) {}},
    };
}

class HostileTimingProgram : public ::testing::TestWithParam<HostileCase> {
protected:
    MainWindowHarness h;
};

TEST_P(HostileTimingProgram, EndsAsPromisedWithTheRaceAsApplied)
{
    const HostileCase& c = GetParam();
    std::vector<Answer> plan;
    for (const QByteArray& line : CatchUpLines)
        plan.push_back(FakeTimingProgram::Reply(line));
    for (const Step& step : c.steps)
        plan.push_back(step.answer);
    const int planned = static_cast<int>(plan.size());
    // Once the plan is used up, every request is answered with its own number:
    // nothing newer.
    h.fake.SetResponder([plan](const QByteArray& request, int index) {
        if (index < static_cast<int>(plan.size()))
            return plan[static_cast<size_t>(index)];
        return FakeTimingProgram::Reply(request.chopped(2));
    });

    h.Connect();
    ASSERT_TRUE(h.FirstPollEnds());
    ASSERT_TRUE(h.form->isVisible());
    ASSERT_TRUE(h.connectWindow.errors.isEmpty());

    switch (c.ending) {
    case Ending::Continues:
        ASSERT_TRUE(h.WaitForRequests(planned + 2));
        EXPECT_TRUE(h.boxes.shown.empty());
        break;
    case Ending::LeftOut:
        ASSERT_TRUE(h.WaitForRequests(planned + 2));
        ASSERT_TRUE(h.WaitForBox());
        ASSERT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_EQ(h.boxes.shown[0].kind, MessageBoxes::Kind::Error);
        EXPECT_EQ(h.boxes.shown[0].text, QString::fromLatin1(c.boxText));
        EXPECT_TRUE(h.session.isPolling() || h.PollTimer().isActive());
        break;
    case Ending::Stops: {
        ASSERT_TRUE(h.WaitForBox());
        QTest::qWait(1500);
        EXPECT_EQ(h.fake.requests.size(), planned + c.askedPast) << "polled again after the error";
        ASSERT_EQ(h.boxes.shown.size(), 1u);
        EXPECT_EQ(h.boxes.shown[0].kind, MessageBoxes::Kind::Error);
        EXPECT_EQ(h.boxes.shown[0].title, QStringLiteral("Glidepane"));
        EXPECT_EQ(h.boxes.shown[0].text, QString::fromLatin1(c.boxText));
        EXPECT_FALSE(h.PollTimer().isActive());
        EXPECT_FALSE(h.session.isPolling());
        break;
    }
    case Ending::Waits:
        ASSERT_TRUE(h.WaitForRequests(planned));
        QTest::qWait(1500);
        EXPECT_EQ(h.fake.requests.size(), planned);
        EXPECT_TRUE(h.boxes.shown.empty());
        EXPECT_TRUE(h.session.isPolling());
        break;
    }

    ExpectedRace expected = AfterCatchUp();
    c.applied(expected);

    // The window answers, and its refresh goes on showing what was applied.
    EXPECT_TRUE(h.PostedEventArrives());
    EXPECT_TRUE(h.ClickRaceInformationTab());
    const QString raceNameLine = QStringLiteral("Race Name : ") + QString::fromStdU16String(expected.headers[1].RaceName);
    QLabel& raceName = h.Widget<QLabel>("raceInfoLabel1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return raceName.text() == raceNameLine; }, 2000)) << raceName.text().toStdString();

    const RaceState& state = h.session.state();
    EXPECT_EQ(h.session.lastSequence(), expected.lastSequence);
    EXPECT_EQ(state.ConnectedSoftware, u"QB");
    EXPECT_EQ(state.RaceData().CurrentSex, 1);
    for (int sex = 1; sex <= 2; ++sex) {
        SCOPED_TRACE(sex);
        EXPECT_EQ(state.RaceData().SexData[sex].NonComp.Header, expected.headers[sex]);
        int count = 0;
        for (const auto& [s, record] : expected.competitors) {
            if (s != sex)
                continue;
            ++count;
            const QBCompetitorType* stored = FindStored(state, sex, record.CompID);
            ASSERT_NE(stored, nullptr) << "competitor " << record.CompID;
            EXPECT_EQ(*stored, record);
        }
        EXPECT_EQ(state.RaceData().SexData[sex].CompetitorCount, count);
    }

    // The log holds every whole line received, one byte one character, and
    // nothing of a line that never ended or was too long.
    QStringList expectedLog = {QStringLiteral("connected")};
    for (const QByteArray& line : CatchUpLines)
        expectedLog.append(QString::fromLatin1(line));
    for (const Step& step : c.steps) {
        if (step.logged)
            expectedLog.append(QString::fromLatin1(LoggedText(step.answer)));
    }
    const QStringList log = h.LogLines();
    ASSERT_GE(log.size(), expectedLog.size());
    EXPECT_EQ(log.mid(0, expectedLog.size()), expectedLog);
    const QStringList later = log.mid(expectedLog.size());
    if (c.ending == Ending::Continues || c.ending == Ending::LeftOut) {
        EXPECT_FALSE(later.isEmpty());
        for (const QString& line : later)
            EXPECT_EQ(line, QString::number(expected.lastSequence));
    } else {
        EXPECT_TRUE(later.isEmpty()) << later.join(QLatin1Char('/')).toStdString();
    }

    h.form->close();
    EXPECT_EQ(h.terminations, 1);
    EXPECT_TRUE(h.client.isIdle());
    EXPECT_EQ(h.LogLines().last(), QStringLiteral("disconnected"));
}

INSTANTIATE_TEST_SUITE_P(Peers, HostileTimingProgram, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(HostileTimingProgramAtConnect, PeerThatNeverAnswersFreezesNothing)
{
    MainWindowHarness h;
    h.fake.SetResponder([](const QByteArray&, int) { return FakeTimingProgram::Hang(); });
    h.Connect();
    ASSERT_TRUE(h.WaitForRequests(1));
    QTest::qWait(1500);

    EXPECT_EQ(h.fake.requests, QList<QByteArray>({"0\r\n"}));
    EXPECT_TRUE(h.PostedEventArrives());
    EXPECT_TRUE(h.session.isPolling());
    EXPECT_EQ(h.connectWindow.statusTexts, QStringList({"Connected, requesting data..."}));
    EXPECT_TRUE(h.connectWindow.errors.isEmpty());
    EXPECT_TRUE(h.boxes.shown.empty());
    EXPECT_FALSE(h.form->isVisible());
    EXPECT_EQ(h.session.lastSequence(), 0);

    h.form->close();
    EXPECT_EQ(h.terminations, 1);
    EXPECT_TRUE(h.client.isIdle());
    EXPECT_FALSE(h.session.isPolling());
    EXPECT_EQ(h.LogLines(), QStringList({"connected", "disconnected"}));
}

bool GridHolds(const QAbstractItemView& grid, const QString& text)
{
    for (int row = 0; row < RowCount(grid); ++row) {
        for (int col = 0; col < ColumnCount(grid); ++col) {
            if (CellText(grid, row, col) == text)
                return true;
        }
    }
    return false;
}

// 500 men and 500 ladies, 100 to a reply; the last two men have the only
// finished runs.
QList<QByteArray> FullRaceCatchUp()
{
    QList<QByteArray> lines = {
        "1|Software|<Software>QB</Software>",
        "2|ClearRace",
        "3|Header1|<Header>|<RaceName>Full</RaceName>|<NumRuns>1</NumRuns>|</Header>",
        "4|Header2|<Header>|<RaceName>Full</RaceName>|<NumRuns>1</NumRuns>|</Header>",
    };
    int sequence = 5;
    for (int sex = 1; sex <= 2; ++sex) {
        for (int first = 1; first <= 500; first += 100, ++sequence) {
            QByteArray line = QByteArray::number(sequence) + "|<Comp>";
            for (int i = first; i < first + 100; ++i) {
                const QByteArray n = QByteArray::number(i);
                const QByteArray id = QByteArray::number(sex == 1 ? i : 1000 + i);
                line += "|<CompID>" + id + "</CompID>|<Sex>" + (sex == 1 ? "M" : "F") + "</Sex>|<Bib>" + n
                    + "</Bib>|<Name>" + (sex == 1 ? "Man " : "Lady ") + n + "</Name>";
                if (sex == 1 && i >= 499)
                    line += "|<Time1>|<Status>1</Status>|<Start>36000000</Start>|<Finish>"
                        + QByteArray(i == 500 ? "36060000" : "36061000") + "</Finish>|</Time>";
            }
            lines.append(line);
        }
    }
    lines.append(QByteArray::number(sequence - 1));
    return lines;
}

TEST(HostileTimingProgramFullRace, The501stOfAGenderIsNotStoredAndTheDisplaysGoOn)
{
    MainWindowHarness h;
    std::vector<Answer> plan;
    for (const QByteArray& line : FullRaceCatchUp())
        plan.push_back(FakeTimingProgram::Reply(line));
    // A new competitor finds no room; what follows it up to the next
    // selection goes nowhere (neither to the one before nor, since it would
    // fail, anywhere at all), and known competitors are still updated.
    plan.push_back(FakeTimingProgram::Reply(
        "15|<Comp>|<CompID>1</CompID>|<Sex>M</Sex>|<Bib>1</Bib>|<Name>Updated</Name>"
        "|<CompID>501</CompID>|<Sex>M</Sex>|<Bib>501</Bib>|<Name>Man 501</Name>"
        "|<YearOfBirth>99999999999</YearOfBirth>|<Time1>|<Start>9300000000000000</Start>|</Time>"
        "|<CompID>2</CompID>|<Sex>M</Sex>|<Bib>2</Bib>|<Name>Updated too</Name>"));
    plan.push_back(FakeTimingProgram::Reply("16|<Comp>|<CompID>1501</CompID>|<Sex>F</Sex>|<Bib>501</Bib>|<Name>Lady 501</Name>"));
    plan.push_back(FakeTimingProgram::Reply("17|SCourse|<S>501,,,,</S>|<F1>500,1:00.00,,,</F1>"));
    const int planned = static_cast<int>(plan.size());
    h.fake.SetResponder([plan](const QByteArray& request, int index) {
        if (index < static_cast<int>(plan.size()))
            return plan[static_cast<size_t>(index)];
        return FakeTimingProgram::Reply(request.chopped(2));
    });

    h.Connect();
    ASSERT_TRUE(h.FirstPollEnds());
    ASSERT_TRUE(h.form->isVisible());
    ASSERT_TRUE(h.WaitForRequests(planned + 2));
    EXPECT_TRUE(h.boxes.shown.empty());
    EXPECT_EQ(h.session.lastSequence(), 17);

    const RaceState& state = h.session.state();
    for (int sex = 1; sex <= 2; ++sex) {
        SCOPED_TRACE(sex);
        EXPECT_EQ(state.RaceData().SexData[sex].CompetitorCount, 500);
        EXPECT_EQ(FindStored(state, sex, 501), nullptr);
        EXPECT_EQ(FindStored(state, sex, 1501), nullptr);
    }
    for (const auto& [compID, name] : {std::pair<int32_t, Text>{1, u"Updated"}, {2, u"Updated too"}}) {
        const QBCompetitorType* updated = FindStored(state, 1, compID);
        ASSERT_NE(updated, nullptr);
        QBCompetitorType expectedUpdate = Competitor(compID, DecimalText(compID));
        expectedUpdate.Name = name;
        EXPECT_EQ(*updated, expectedUpdate);
    }
    const QBCompetitorType* last = FindStored(state, 2, 1500);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Name, u"Lady 500");

    // The list shows all 500 men below its heading, the update included.
    const QTableView& list = h.Widget<QTableView>("competitorList");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return RowCount(list) == 500 && GridHolds(list, QStringLiteral("Updated")); }, 3000))
        << RowCount(list);
    EXPECT_FALSE(GridHolds(list, QStringLiteral("Man 501")));
    const QLabel& summary = h.Widget<QLabel>("statusPanel1");
    EXPECT_TRUE(summary.text().endsWith(QStringLiteral(" - 500 Competitors"))) << summary.text().toStdString();

    // The board: the start gate holds a bib nobody has, the finisher is
    // found by bib, and the leaders come from the far end of the block.
    const QTableWidget& board = h.Widget<QTableWidget>("timingBoard");
    EXPECT_EQ(CellText(board, 2, 0), QStringLiteral("501"));
    EXPECT_EQ(CellText(board, 2, 1), QString());
    EXPECT_EQ(CellText(board, 10, 0), QStringLiteral("500"));
    EXPECT_EQ(CellText(board, 10, 1), QStringLiteral("Man 500"));
    EXPECT_EQ(CellText(board, 15, 0), QStringLiteral("500"));
    EXPECT_EQ(CellText(board, 16, 0), QStringLiteral("499"));

    EXPECT_TRUE(h.ClickRaceInformationTab());
    h.form->close();
    EXPECT_EQ(h.terminations, 1);
}
} // namespace
