#pragma once
// What a board shows and how large: the layouts a board can be given
// (their columns and the share of the width each takes, in run 1, in run 2
// and once the combined result counts) and the type-size step. The main
// Timing tab keeps the standard layout; a board window picks its own.

#include <vector>

#include "base/Text.h"
#include "display/CourseBoard.h"

enum class BoardColumn { Bib, Name, Team, Class, Club, Run1, Run2, Combined, Rank, Gap };

enum class BoardLayoutKind {
    Standard,   // every column of the timing program, as the Timing tab
    FinishArea, // bib, name, team, the runs that count so far, rank, gap
    LargeType,  // bib, name, the result that counts, rank, gap, in larger type
};
constexpr int BoardLayoutCount = 3;
// "Standard", "Finish Area", "Large Type" (context "BoardLayout").
const char* BoardLayoutEnglishName(BoardLayoutKind kind);

struct BoardColumnShare {
    BoardColumn Column;
    int Percent; // of the usable width
    bool operator==(const BoardColumnShare&) const = default;
};
using BoardColumns = std::vector<BoardColumnShare>;

// The columns of a layout, left to right. runs is 1 or 2; leaderKind is the
// board's (1 first run, 3 combined): before anyone has a second run, a
// two-run race has no second-run or combined figures to show.
BoardColumns BoardColumnsFor(BoardLayoutKind kind, int runs, int leaderKind);
// The row's text in a column.
const Text& BoardCellText(const CourseBoardRow& row, BoardColumn column);
// Times, ranks and gaps: drawn as results (yellow in high contrast).
bool IsResultColumn(BoardColumn column);

// Type-size steps a board may take from its layout's size.
constexpr int MinBoardSizeStep = -3;
constexpr int MaxBoardSizeStep = 4;
// The font, in points, for a grid of that size and row height in pixels:
// the layout's base size, 12 % more or less per step, never taller than
// the row leaves room for.
int BoardFontPoints(BoardLayoutKind kind, int sizeStep, int gridWidth, int gridHeight, int rowHeight);

// A board's look, as its window remembers it.
struct BoardLook {
    BoardLayoutKind Layout = BoardLayoutKind::Standard;
    int SizeStep = 0;
    bool operator==(const BoardLook&) const = default;
};
