/*
 * Takes a copy of the competitor list as plain texts and writes it as comma-separated values.
 * ShownResults has CompetitorList fill a grid in memory and reads the headings and rows back from
 * it, so the copy gets its wording and columns from the list's own code. ResultsCsv then sends
 * each field through CsvField, which decides on quotes and on the apostrophe.
 */
#include "display/ResultsTable.h"

#include "display/CompetitorList.h"
#include "display/RaceInformation.h"
#include "display/TextGrid.h"
#include "stream/NumberReaders.h"

ResultsTable ShownResults(RaceState& state, const ListFilter& filter, const Text& sortedBy)
{
    ResultsTable table;
    table.Filter = filter;
    table.SortedBy = sortedBy;
    // Copies only as many lines as RaceLines holds, the first four of the eight.
    if (const auto lines = ShowRaceInformation(state))
        for (size_t i = 0; i < table.RaceLines.size(); ++i)
            table.RaceLines[i] = (*lines)[i];

    // The same fill the Competitors grid gets, into a grid of its own; the
    // sort choice box only matters to sorting, which is not done here.
    MemorySortChoiceBox choices;
    CompetitorList list(state, choices);
    // Set before the grid is filled and the widths are read, so that both work from the same
    // columns.
    if (!filter.Classes.empty())
        list.SetExtraColumn(&ClassRankColumn());
    MemoryTextGrid grid;
    const int layout = list.CurrentLayout();
    list.RefreshCompetitorList(grid, 0);
    for (const LayoutColumn& column : list.ShownColumns(layout))
        table.WidthPercents.push_back(column.Place.WidthPercent);

    const int cols = grid.ColCount();
    for (int c = 0; c < cols; ++c)
        table.Headings.push_back(grid.Cell(c, 0));
    const SexType* block = state.CurrentSexData();
    const int count = block ? block->CompetitorCount : 0;
    // Row 0 holds the headings and row r the competitor in slot r, which is why r also indexes
    // Competitors for the filter. The loop stops at the shorter of the two counts.
    for (int r = 1; r <= count && r < grid.RowCount(); ++r) {
        if (filter.Active() && !filter.Passes(block->Competitors[r]))
            continue;
        std::vector<Text> row;
        row.reserve(static_cast<size_t>(cols));
        for (int c = 0; c < cols; ++c)
            row.push_back(grid.Cell(c, r));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

namespace {
bool StartsFormula(const Text& text)
{
    return !text.empty()
        && (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@' || text[0] == u'\t'
            || text[0] == u'\r');
}

// A sign, then digits with "." or ":" between them: a spreadsheet reads it
// as a number or a time, never as a formula.
bool IsSignedNumber(const Text& text)
{
    if (text.size() < 2 || (text[0] != u'+' && text[0] != u'-'))
        return false;
    // True just after a digit. A separator needs a digit before it and the text must end on one:
    // "-1:02.3" passes, while "-.5", "+1..2" and "-3." do not.
    bool digitBefore = false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            digitBefore = true;
        } else if ((c == u'.' || c == u':') && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore;
}
} // namespace

std::string CsvField(const Text& text)
{
    // A leading tab or CR counts as a formula start too. So =1+2 is written as "'=1+2", -3 as "-3"
    // with no apostrophe, and a plain name without quotes.
    bool quote = StartsFormula(text);
    for (char16_t c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            quote = true;
    const std::string utf8 = TextToUtf8(text);
    if (!quote)
        return utf8;
    std::string field = "\"";
    if (StartsFormula(text) && !IsSignedNumber(text))
        field += '\'';
    // Going byte by byte is enough, because UTF-8 uses the byte of a quote for nothing but a
    // quote.
    for (char c : utf8) {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string ResultsCsv(const ResultsTable& table)
{
    std::string csv;
    auto record = [&csv](const std::vector<Text>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                csv += ',';
            // Padding comes off before CsvField sees the text, since its formula test goes by the
            // first character.
            csv += CsvField(TrimSpaces(fields[i]));
        }
        csv += "\r\n";
    };
    record(table.Headings);
    for (const std::vector<Text>& row : table.Rows)
        record(row);
    return csv;
}
