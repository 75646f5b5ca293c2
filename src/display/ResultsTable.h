#pragma once
// The competitor list as the Competitors tab shows it, for files and paper:
// the current gender in storage order (which is the order last sorted), the
// current layout's columns, and the race lines a printed list is headed by.
// Writes comma-separated values a spreadsheet can open without running
// anything in them.

#include <array>
#include <string>
#include <vector>

#include "base/Text.h"
#include "display/ListFilter.h"
#include "race/RaceDatabase.h"

struct ResultsTable {
    // "Race Name : ...", "Event : ...", "Gender : ...", "Ski Area : ...", as
    // the Race Information tab words them; empty before the timing program
    // named itself "QB".
    std::array<Text, 4> RaceLines;
    std::vector<Text> Headings;
    std::vector<std::vector<Text>> Rows; // one per competitor, a text per heading
    // Percentages of the list's width, one per heading, as the layout has them.
    std::vector<int> WidthPercents;
    // What the list was narrowed to and the "Sorted by" choice, so that a
    // printed page says which part of the race it is and in what order.
    ListFilter Filter;
    Text SortedBy;
};

// The list as shown now: its order, its columns (with a class filter, the
// "Class Rank" the list adds) and only the competitors the list's filter
// lets through. Reorders nothing.
ResultsTable ShownResults(RaceState& state, const ListFilter& filter = {}, const Text& sortedBy = {});

// RFC 4180: UTF-8, CRLF after every record, a header row of the headings;
// fields without the blanks the screen pads them with.
// A field holding a comma, quote, CR or LF is quoted with its quotes
// doubled. A field that begins with "=", "+", "-" or "@" is quoted too, and,
// unless it is a plain number or time ("-3", "+0.45", "-1:02.3"), gets an
// apostrophe in front: spreadsheets run such a field as a formula even when
// it is quoted.
std::string ResultsCsv(const ResultsTable& table);
// One field as ResultsCsv writes it.
std::string CsvField(const Text& text);
