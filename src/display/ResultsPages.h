#pragma once
// The full results on a big screen, a page at a time: everyone with a
// result of the current run or the combined, in the order of the list's
// result sort (the ranked by rank, then DNF, DSQ, DNQ and runs without a
// time; the list itself puts the last two on top), optionally of some
// classes only.

#include <array>
#include <vector>

#include "base/Translatable.h"
#include "display/ListFilter.h"
#include "race/RaceDatabase.h"

enum class ResultsChoice { CurrentRun, Combined };

constexpr int ResultsRowsPerPage = 20;
constexpr int ResultsColumns = 7; // rank, bib, name, team, class, club, result
// Percentages of the grid's width, as the board gives them.
constexpr int ResultsColumnPercents[ResultsColumns] = {7, 7, 34, 12, 10, 12, 18};

// The result kind shown: 1 or 2 for the run in progress, 3 for combined in
// a two-run race (a one-run race has only its run).
int ResultsKind(const RaceState& state, ResultsChoice choice);

// Slots of the current gender with a result of kind (a status in that run;
// for combined, in the first run), best first; only the classes the
// filter names (its teams and clubs too, when it names any).
std::vector<int> ResultsOrder(const RaceState& state, int kind, const ListFilter& filter);

struct ResultsPageView {
    int Page = 1;      // 1-based, within 1..PageCount
    int PageCount = 1; // at least 1, an empty list too
    Text Heading;      // "Run 1", "Run 2" or "Combined", with the classes shown
    Text PageText;     // "page 2 of 7"
    std::vector<std::vector<Text>> Rows; // ResultsColumns texts per row, at most rowsPerPage
    std::vector<int> Slots;              // the competitor of each row, a slot of the current gender
};

// The words of the board: the headings, then "Run %1" and "page %1 of %2".
enum class ResultsWord { Rank, Bib, Name, Team, Class, Club, Combined, Result, RunNumber, PageOf, Count };
using ResultsWords = std::array<Text, static_cast<size_t>(ResultsWord::Count)>;
const char* ResultsWordEnglish(ResultsWord word);
const ResultsWords& EnglishResultsWords();
template <typename Translate>
ResultsWords TranslateResultsWords(Translate translate)
{
    return TranslateWords<ResultsWords>("ResultsPages",
                                  [](size_t i) { return ResultsWordEnglish(static_cast<ResultsWord>(i)); },
                                  translate);
}

// Page `page` (wrapped into range, so paging on past the last starts again
// at 1) of rowsPerPage rows.
ResultsPageView ResultsPage(const RaceState& state, ResultsChoice choice, const ListFilter& filter, int page,
                            int rowsPerPage = ResultsRowsPerPage, const ResultsWords& words = EnglishResultsWords());

// The headings of the columns for kind.
std::vector<Text> ResultsHeadings(int kind, const ResultsWords& words = EnglishResultsWords());
