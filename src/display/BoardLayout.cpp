/*
 * Answers from fixed tables which columns a board shows and what text a row has in each, and works
 * out its type size. The layout kind picks a table, and the runs and leader kind choose between
 * its variants. The font size is computed apart from the columns, from the grid's size, the layout
 * and the size step.
 */
#include "display/BoardLayout.h"

#include <algorithm>

#include "base/Translatable.h"

namespace {
using C = BoardColumn;

// The shares in each of these tables add up to 100, here 10 + 40 + 10 + 10 + 10 + 20, so widening
// one column means narrowing another.
const BoardColumns StandardOneRun = {{C::Bib, 10}, {C::Name, 40}, {C::Team, 10},
                                     {C::Class, 10}, {C::Club, 10}, {C::Run1, 20}};
const BoardColumns StandardTwoRuns = {{C::Bib, 10}, {C::Name, 21}, {C::Team, 8},  {C::Class, 8},
                                      {C::Club, 8}, {C::Run1, 15}, {C::Run2, 15}, {C::Combined, 15}};
const BoardColumns FinishOneRun = {{C::Bib, 8}, {C::Name, 34}, {C::Team, 20},
                                   {C::Run1, 16}, {C::Rank, 8}, {C::Gap, 14}};
const BoardColumns FinishCombined = {{C::Bib, 7},  {C::Name, 25},     {C::Team, 14}, {C::Run1, 13},
                                     {C::Run2, 13}, {C::Combined, 14}, {C::Rank, 6},  {C::Gap, 8}};
const BoardColumns LargeOneRun = {{C::Bib, 10}, {C::Name, 45}, {C::Run1, 25}, {C::Rank, 8}, {C::Gap, 12}};
const BoardColumns LargeCombined = {{C::Bib, 10}, {C::Name, 45}, {C::Combined, 25}, {C::Rank, 8}, {C::Gap, 12}};

const Text NoText;
} // namespace

const char* BoardLayoutEnglishName(BoardLayoutKind kind)
{
    switch (kind) {
    case BoardLayoutKind::FinishArea: return GP_TRANSLATE_NOOP("BoardLayout", "Finish Area");
    case BoardLayoutKind::LargeType: return GP_TRANSLATE_NOOP("BoardLayout", "Large Type");
    case BoardLayoutKind::Standard: break;
    }
    return GP_TRANSLATE_NOOP("BoardLayout", "Standard");
}

BoardColumns BoardColumnsFor(BoardLayoutKind kind, int runs, int leaderKind)
{
    // The standard layout ignores this flag and goes by runs alone, so its two-run columns are
    // there from the start.
    const bool combined = runs == 2 && leaderKind == 3;
    switch (kind) {
    case BoardLayoutKind::FinishArea: return combined ? FinishCombined : FinishOneRun;
    case BoardLayoutKind::LargeType: return combined ? LargeCombined : LargeOneRun;
    case BoardLayoutKind::Standard: break;
    }
    return runs == 1 ? StandardOneRun : StandardTwoRuns;
}

const Text& BoardCellText(const CourseBoardRow& row, BoardColumn column)
{
    switch (column) {
    case C::Bib: return row.Bib;
    case C::Name: return row.Name;
    case C::Team: return row.Team;
    case C::Class: return row.Class;
    case C::Club: return row.Club;
    case C::Run1: return row.Results[0];
    case C::Run2: return row.Results[1];
    case C::Combined: return row.Results[2];
    case C::Rank: return row.Rank;
    case C::Gap: return row.Gap;
    }
    return NoText;
}

bool IsResultColumn(BoardColumn column)
{
    // Relies on the enum's order: a plain text column added after Run1 would count as a result.
    return column >= C::Run1;
}

int BoardFontPoints(BoardLayoutKind kind, int sizeStep, int gridWidth, int gridHeight, int rowHeight)
{
    // The standard size is the timing screen's own; large type starts a third larger.
    int points = std::min(gridWidth / 60, gridHeight / 45);
    if (kind == BoardLayoutKind::LargeType)
        points = points * 4 / 3;
    const int step = std::clamp(sizeStep, MinBoardSizeStep, MaxBoardSizeStep);
    // Divisions round down: a 1200 by 900 grid gives 20 points, large type 26, and step 2 makes
    // that 26 * 124 / 100 = 32. Rows 40 pixels high then cap it at 24.
    points = points * (100 + 12 * step) / 100;
    // A row of rowHeight pixels holds type of about 0.6 of it in points
    // (0.8 of it in pixels at 96 dots per inch) without clipping its capitals.
    if (step != 0 || kind != BoardLayoutKind::Standard)
        points = std::min(points, rowHeight * 6 / 10);
    return points;
}
