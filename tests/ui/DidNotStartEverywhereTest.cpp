// One racer reads the same in every display and every file: the list, the
// board's Leaders rows, the competitor dialog, the CSV and PDF exports, the
// venue page's snapshot and the broker's payload. A run status of 0 is
// "DNS" only for the racer whose turn has passed, and nothing for those
// still to start, in the start gate or on course, or in a run not begun.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "broker/BrokerFeeds.h"
#include "display/Announcer.h"
#include "display/CompetitorDetails.h"
#include "display/CompetitorList.h"
#include "display/CourseBoard.h"
#include "display/ResultsTable.h"
#include "publish/RaceJson.h"
#include "race/Conversions.h"
#include "ui/results/ResultsPrint.h"

namespace {

constexpr int64_t TenOClock = 36'000'000'000;

// Run 1 of a two-run race under way, by start number: 1 and 3 finished,
// 2 skipped, 4 on course, 5 in the start gate, 6 still to come.
class DidNotStartEverywhere : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.ConnectedSoftware = u"QB";
        QBRaceType& race = state.RaceData();
        race.CurrentSex = 1;
        race.SexData[1].NonComp.Header.NumRuns = 2;
        race.SexData[1].NonComp.Header.RaceName = u"Valley Cup";
        const char16_t* names[] = {u"ALP Ann", u"BERG Bo", u"CREST Cy", u"DAHL Di", u"EK Ed", u"FJELL Fa"};
        for (int n = 1; n <= 6; ++n) {
            const int slot = FindOrAddCompetitor(race, 1, 100 + n);
            QBCompetitorType& c = race.SexData[1].Competitors[slot];
            c.Bib = DecimalText(n);
            c.StartNumber = DecimalText(n);
            c.Name = names[n - 1];
        }
        Finish(1, 50'000);
        Finish(3, 51'000);
        race.SexData[1].Competitors[4].Time[1].MicroStart = TenOClock + 90'000'000;
        StoreTimingLine(state.TimingLines, 1, u"5,,,,");
        StoreTimingLine(state.TimingLines, 3, u"4,0:21.00,,,");
    }
    void Finish(int n, int64_t ms)
    {
        TimeType& run = state.RaceData().SexData[1].Competitors[n].Time[1];
        run.Status = 1;
        run.MicroStart = TenOClock + n * 30'000'000;
        run.MicroFinish = run.MicroStart + ms * 1000;
    }
    const QBCompetitorType& Racer(int n) const { return state.RaceData().SexData[1].Competitors[n]; }

    RaceState state;
    // Run 1 and run 2 texts by bib, trimmed.
    const std::map<int, std::pair<std::string, std::string>> expected = {
        {1, {"50.00", ""}}, {2, {"DNS", ""}}, {3, {"51.00", ""}}, {4, {"", ""}}, {5, {"", ""}}, {6, {"", ""}}};
};

std::string Trimmed(const Text& text) { return TextToUtf8(Trim(text)); }

int ColumnOf(const std::vector<Text>& headings, const char16_t* heading)
{
    for (size_t c = 0; c < headings.size(); ++c)
        if (headings[c] == heading)
            return static_cast<int>(c);
    ADD_FAILURE() << "no column " << TextToUtf8(heading);
    return 0;
}

// The results of one gender's competitors as a published snapshot has them.
std::string PublishedResult(const nlohmann::json& competitors, const QBCompetitorType& c, const char* run)
{
    const nlohmann::json& entry = competitors.at("c" + std::to_string(c.CompID));
    return entry.contains(run) ? entry[run].value("result", std::string()) : std::string();
}

} // namespace

TEST_F(DidNotStartEverywhere, EachRacerReadsTheSameInEveryDisplayAndFile)
{
    // The list as the Competitors tab shows it.
    MemorySortChoiceBox choices;
    CompetitorList list(state, choices);
    ListRows rows;
    list.RefreshCompetitorList(rows, 1000);
    std::vector<Text> headings;
    for (int c = 0; c < rows.ColCount(); ++c)
        headings.push_back(rows.Heading(c));
    const int first = ColumnOf(headings, u"1st Run");
    const int second = ColumnOf(headings, u"2nd Run");

    // The CSV, from the same table the PDF prints.
    const ResultsTable table = ShownResults(state);
    const std::string csv = ResultsCsv(table);
    QStringList csvLines = QString::fromStdString(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);

    // The page's snapshot and the broker's payload of it.
    CourseBoard board;
    RebuildCourseBoard(state, board);
    const nlohmann::json snapshot = RaceSnapshot(state, board, AnnouncerScreen{}, LinkStatus{});
    const nlohmann::json& page = snapshot["genders"]["men"]["competitors"];
    BrokerFeeds feeds("r1");
    const std::vector<GenderVersion> versions = feeds.Update(snapshot, TimeOfDay{10, 0, 0});
    ASSERT_EQ(versions.size(), 1u);
    const nlohmann::json broker = nlohmann::json::parse(versions[0].Snapshot)["race"]["genders"]["men"]["competitors"];

    ASSERT_EQ(rows.RowCount(), 6);
    ASSERT_EQ(csvLines.size(), 7);
    for (int row = 0; row < 6; ++row) {
        const QBCompetitorType& c = Racer(row + 1);
        const int bib = std::stoi(TextToUtf8(c.Bib));
        SCOPED_TRACE("bib " + std::to_string(bib));
        const auto& [run1, run2] = expected.at(bib);
        EXPECT_EQ(Trimmed(rows.Cell(first, row)), run1) << "list";
        EXPECT_EQ(Trimmed(rows.Cell(second, row)), run2) << "list";
        const QStringList fields = csvLines[row + 1].split(QLatin1Char(','));
        EXPECT_EQ(fields.value(first).toStdString(), run1) << "CSV";
        EXPECT_EQ(fields.value(second).toStdString(), run2) << "CSV";
        const CompetitorDetails dialog = DescribeCompetitor(state, c);
        EXPECT_EQ(TextToUtf8(dialog.Runs[0].Result), run1) << "dialog";
        EXPECT_EQ(TextToUtf8(dialog.Runs[1].Result), run2) << "dialog";
        EXPECT_EQ(PublishedResult(page, c, "r1"), run1) << "page";
        EXPECT_EQ(PublishedResult(page, c, "r2"), run2) << "page";
        EXPECT_EQ(PublishedResult(broker, c, "r1"), run1) << "broker";
        EXPECT_EQ(PublishedResult(broker, c, "r2"), run2) << "broker";
    }
    // The board's leaders: the second run, not begun, says nothing.
    int leaders = 0;
    for (const CourseBoardRow& leader : board.Leaders) {
        if (leader.CompID == 0)
            continue;
        ++leaders;
        const auto& [run1, run2] = expected.at(std::stoi(TextToUtf8(leader.Bib)));
        EXPECT_EQ(Trimmed(leader.Results[0]).substr(0, run1.size()), run1) << "board";
        EXPECT_EQ(Trimmed(leader.Results[1]), run2) << "board";
    }
    EXPECT_EQ(leaders, 2);

    // The PDF prints the same table: "DNS" once, for the racer skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("results.pdf"));
    ResultsPrint(table, QDateTime::currentDateTime()).writePdf(pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(printed.count(QStringLiteral("DNS")), 1) << printed.toStdString();
    const QString skipped = printed.section(QStringLiteral("BERG Bo"), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(skipped.contains(QStringLiteral("DNS"))) << skipped.toStdString();
}
