// The competitor list as exported: the shown order and columns, and the CSV
// fields a spreadsheet reads back as they were, never as formulas.

#include <gtest/gtest.h>

#include "display/CompetitorList.h"
#include "display/ResultsTable.h"
#include "ListRace.h"

namespace {

using listtest::AddCompetitor;
using listtest::MakeQBRace;
using listtest::SetRun;

// One cell's text and the exact bytes CsvField must give for it. The name becomes part of the
// generated test's name, so it has to be unique in the list and made of letters, digits or
// underscores.
struct FieldCase {
    const char* name;
    Text text;
    std::string field;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldTest, QuotesWhatMustBeQuoted)
{
    EXPECT_EQ(CsvField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFieldTest,
    ::testing::Values(FieldCase{"Plain", u"Jane", "Jane"}, FieldCase{"Empty", u"", ""},
                      FieldCase{"Comma", u"DOE, Jane", "\"DOE, Jane\""},
                      FieldCase{"Quote", u"Jo \"JJ\" Doe", "\"Jo \"\"JJ\"\" Doe\""},
                      FieldCase{"LineBreak", u"a\r\nb", "\"a\r\nb\""}, FieldCase{"LineFeed", u"a\nb", "\"a\nb\""},
                      FieldCase{"Formula", u"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
                      FieldCase{"PlusFormula", u"+A1", "\"'+A1\""}, FieldCase{"At", u"@SUM(A1)", "\"'@SUM(A1)\""},
                      FieldCase{"MinusText", u"-cmd|x", "\"'-cmd|x\""}, FieldCase{"Dash", u"-", "\"'-\""},
                      FieldCase{"Gap", u"+0.45", "\"+0.45\""}, FieldCase{"NegativeTime", u"-1:02.34", "\"-1:02.34\""},
                      FieldCase{"NotANumber", u"+1..2", "\"'+1..2\""},
                      FieldCase{"EqualsInside", u"a=b", "a=b"},
                      FieldCase{"TabFormula", u"\t=1+1", "\"'\t=1+1\""},
                      FieldCase{"CarriageReturnFormula", u"\r=1+1", "\"'\r=1+1\""},
                      FieldCase{"Umlaut", u"M\u00fcller \u00c5s", "M\xc3\xbcller \xc3\x85s"}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty name in the second row still yields its comma, which keeps the column count equal in
// each record, and the last record ends in CR LF like the others.
TEST(ResultsCsv, HeaderRowThenOneRecordPerRowEndingInCrLf)
{
    ResultsTable table;
    table.Headings = {u"Bib", u"Name"};
    table.Rows = {{u"7", u"DOE, Jane"}, {u"12", u""}};
    EXPECT_EQ(ResultsCsv(table), "Bib,Name\r\n7,\"DOE, Jane\"\r\n12,\r\n");
}

// Leading spaces go before the check for formulas, so two spaces and =1+1 become '=1+1 in quotes.
// Only spaces are dropped: the tab in the last cell survives and itself calls for the apostrophe.
TEST(ResultsCsv, FieldsLoseTheScreensPaddingButKeepTheirProtection)
{
    ResultsTable table;
    table.Headings = {u"1st Run", u"Note"};
    table.Rows = {{u"   50.00", u"  =1+1"}, {u"     DNF", u" \t=1+1"}};
    EXPECT_EQ(ResultsCsv(table), "1st Run,Note\r\n50.00,\"'=1+1\"\r\nDNF,\"'\t=1+1\"\r\n");
}

TEST(ShownResults, IsTheListInItsSortedOrderWithEveryColumnOfTheLayout)
{
    RaceState state;
    MakeQBRace(state, 2);
    HeaderDataType& header = state.RaceData().SexData[1].NonComp.Header;
    header.RaceName = u"Cup";
    header.SkiAreaName = u"Hill";
    const struct {
        int32_t id;
        const char16_t* bib;
        const char16_t* name;
        int64_t run1Ms;
    } entries[] = {{1, u"3", u"CAR, Al", 61000}, {2, u"1", u"ABE, Bo", 59000}, {3, u"2", u"BOX, Cy", 60000}};
    for (const auto& entry : entries) {
        QBCompetitorType& competitor = AddCompetitor(state, entry.id);
        competitor.Bib = entry.bib;
        competitor.Name = entry.name;
        SetRun(competitor, 1, 1, entry.run1Ms);
    }
    // The racers are added as CAR, ABE, BOX, and sorting by name makes the storage order ids 2, 3,
    // 1, which is bibs 1, 2, 3. The first-run times of 59, 60 and 61 seconds follow the same
    // order, so row r must show rank r + 1.
    SortByTextField(state, &QBCompetitorType::Name);
    // Kept to compare at the end, since building the table must not reorder the stored
    // competitors.
    const std::vector<int32_t> sorted = listtest::StorageOrder(state);

    const ResultsTable table = ShownResults(state);

    // Rank stands here three times, so the checks below go by column index: 6 is the first run and
    // 7 its rank.
    const std::vector<Text> headings = {u"Bib",     u"Start #", u"Name", u"Team",     u"Club", u"Class",
                                        u"1st Run", u"Rank",    u"2nd Run", u"Rank", u"Combined", u"Rank"};
    EXPECT_EQ(table.Headings, headings);
    EXPECT_EQ(table.WidthPercents.size(), headings.size());
    ASSERT_EQ(table.Rows.size(), 3u);
    const Text bibs[] = {u"1", u"2", u"3"};
    for (size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(table.Rows[r].size(), headings.size());
        EXPECT_EQ(table.Rows[r][0], bibs[r]);
        // Ranks come out with the results: fastest first run is ABE, BOX, CAR.
        EXPECT_EQ(table.Rows[r][7], DecimalText(static_cast<int64_t>(r + 1)));
        EXPECT_FALSE(table.Rows[r][6].empty());
    }
    EXPECT_EQ(table.RaceLines[0], u"Race Name : Cup");
    EXPECT_EQ(table.RaceLines[3], u"Ski Area : Hill");
    EXPECT_EQ(listtest::StorageOrder(state), sorted);
}

TEST(ShownResults, LeavesOutWhomTheListsFilterHides)
{
    RaceState state;
    MakeQBRace(state, 1);
    // The third class has a trailing blank and must still pass the J-1 filter, as its row is
    // expected below.
    const struct {
        int32_t id;
        const char16_t* bib;
        const char16_t* compClass;
    } entries[] = {{1, u"1", u"J-1"}, {2, u"2", u"SR"}, {3, u"3", u"J-1 "}};
    for (const auto& entry : entries) {
        QBCompetitorType& competitor = AddCompetitor(state, entry.id);
        competitor.Bib = entry.bib;
        competitor.CompClass = entry.compClass;
    }
    // The second of the class is third in the race.
    SetRun(AddCompetitor(state, 4), 1, 1, 50000);
    // The indexes 1 to 4 equal the ids because the race starts empty and slots fill from 1 in the
    // order of adding.
    state.RaceData().SexData[1].Competitors[4].Bib = u"4";
    state.RaceData().SexData[1].Competitors[4].CompClass = u"SR";
    // With 50.00 for bib 4, 51.00 for bib 1 and 52.00 for bib 3, the race ranks are 1, 2 and 3.
    // Within J-1 bib 1 is first and bib 3 second, so the last row shows 3 under Rank and 2 under
    // Class Rank.
    SetRun(state.RaceData().SexData[1].Competitors[1], 1, 1, 51000);
    SetRun(state.RaceData().SexData[1].Competitors[3], 1, 1, 52000);
    ListFilter filter;
    filter.Classes = {u"J-1"};
    const ResultsTable table = ShownResults(state, filter, u"Name");
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Rows[0][0], u"1");
    EXPECT_EQ(table.Rows[1][0], u"3");
    // The list adds the class's own rank to the race's, and so does the file.
    ASSERT_EQ(table.Headings.back(), u"Class Rank");
    EXPECT_EQ(table.WidthPercents.size(), table.Headings.size());
    const size_t rank = 7;
    ASSERT_EQ(table.Headings[rank], u"Rank");
    EXPECT_EQ(table.Rows[1][rank], u"3");
    EXPECT_EQ(table.Rows[0].back(), u"1");
    EXPECT_EQ(table.Rows[1].back(), u"2");
    EXPECT_EQ(table.Filter, filter);
    // The sort name is passed in as text and comes back with the table; nothing in this test sorts
    // the list.
    EXPECT_EQ(table.SortedBy, u"Name");

    // Without a filter all four are listed, bib 2 among them although it has no run, and the class
    // rank column is gone.
    const ResultsTable everyone = ShownResults(state);
    EXPECT_EQ(everyone.Rows.size(), 4u);
    EXPECT_NE(everyone.Headings.back(), u"Class Rank");
}

// A fresh state has no ConnectedSoftware, and the table must still carry its headings. The first
// race line is present but wholly empty, without even its label.
TEST(ShownResults, BeforeTheTimingProgramNamedItselfHasHeadingsOnly)
{
    RaceState state;
    const ResultsTable table = ShownResults(state);
    EXPECT_FALSE(table.Headings.empty());
    EXPECT_TRUE(table.Rows.empty());
    EXPECT_TRUE(table.RaceLines[0].empty());
}

} // namespace
