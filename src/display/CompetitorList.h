#pragma once
// The Competitors tab: its columns, the two layouts made of them, the sort
// choices, the sorts that reorder the current gender's records in the race
// database, and the grid refresh. The grid always shows the records in
// storage order, so a sort is seen by every other user of that order.

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "base/Translatable.h"
#include "display/ListRows.h"
#include "display/TextGrid.h"
#include "race/RaceDatabase.h"
#include "race/ResultRules.h"
#include "race/RunTurns.h"

// The layouts: 1 for a single-run race, 2 for two runs. Room is kept for
// ListLayoutSlots layouts of MaxLayoutColumns columns; the others are empty
// and a layout number beyond them is a range error.
constexpr int SingleRunLayout = 1;
constexpr int TwoRunLayout = 2;
constexpr int ListLayoutSlots = 20;
constexpr int MaxLayoutColumns = 50;

// How a column appears in one layout. No heading: the layout leaves it out.
struct ListColumnPlace {
    const char16_t* Heading = nullptr;
    int32_t WidthPercent = 0; // of the grid's width less a 40-pixel margin
};

// What the cells of one refresh share: ranks are worked out once per kind,
// and only for a kind whose column is shown.
class ListCells {
public:
    explicit ListCells(const RaceState& state) : state_(state) {}
    const RaceState& State() const { return state_; }
    // The rank of the competitor in storage slot `slot` (kind 1, 2 or 3); 0 = none.
    int32_t Rank(int kind, int slot) { return Ranks(kind).Ranks[slot]; }
    // The rank of the competitor in storage slot `slot` within the class
    // (trimmed) by the ranks of kind: one more than the class members ranked
    // better; 0 without a rank. Worked out once for the whole field.
    int32_t ClassRank(int kind, int slot);
    // What the results of the competitor in storage slot `slot` are made
    // from; null beyond the field. The field is read once for all.
    const FieldStanding* Standing(int slot);
    // Whose turn in each run has passed, read once for all the cells.
    const RunTurns& Turns();
    // Keeps a worked-out cell text until the next one, so a cell text can be a reference.
    const Text& Keep(Text text)
    {
        kept_ = std::move(text);
        return kept_;
    }

private:
    const RankTable& Ranks(int kind);
    const FieldResults& Field();

    const RaceState& state_;
    std::array<RankTable, 4> ranks_;
    std::array<bool, 4> ranked_{};
    FieldResults field_;
    bool fieldRead_ = false;
    RunTurns turns_;
    bool turnsRead_ = false;
    std::array<std::vector<int32_t>, 4> classRanks_; // by slot, empty until asked for
    Text kept_;
};

// A cell's text for the competitor in storage slot `slot`.
using ListCellText = const Text& (*)(ListCells& cells, const QBCompetitorType& competitor, int slot);
// For a column whose text takes work to make: the number the text is made
// from, and the text of such a number. A list kept between refreshes then
// compares numbers and makes only the texts a view asks for.
using ListCellValue = int64_t (*)(ListCells& cells, const QBCompetitorType& competitor, int slot);
using ListValueText = Text (*)(int64_t value);
// What choosing a column's heading in "Sorted by" does.
using ListSort = void (*)(RaceState& state);

// One column of the list: a new column is one more row of ListColumns().
// The layouts show their columns in the order of the rows.
struct ListColumn {
    const char16_t* Key;
    ListColumnPlace SingleRun; // layout 1
    ListColumnPlace TwoRuns;   // layout 2
    ListCellText CellText;
    ListSort Sort;
    // Both or neither; ValueText(CellValue(...)) is always CellText(...).
    ListCellValue CellValue = nullptr;
    ListValueText ValueText = nullptr;
};

// The program's columns.
std::span<const ListColumn> ListColumns();
// A rank as a rank column shows it: decimal, nothing for 0 (no rank).
Text RankText(int64_t rank);

// A column as one layout shows it.
struct LayoutColumn {
    const ListColumn* Column = nullptr;
    ListColumnPlace Place;
};

// The columns layout `layout` shows, in order: empty for a layout slot no
// column is placed in; RangeCheckError outside 1..ListLayoutSlots.
std::vector<LayoutColumn> LayoutColumns(std::span<const ListColumn> columns, int layout);
Text LayoutName(int layout);

// The "Sorted by" drop-down as the list logic sees it. Only picking an item
// changes its text; the widget discards typed keys.
class SortChoiceBox {
public:
    virtual ~SortChoiceBox() = default;
    virtual void SetItems(const std::vector<Text>& items) = 0;
    virtual Text CurrentText() const = 0;
    // Selects the item with exactly this text.
    virtual void SetCurrentText(const Text& text) = 0;
};

class MemorySortChoiceBox : public SortChoiceBox {
public:
    void SetItems(const std::vector<Text>& items) override
    {
        Items = items;
        Current.clear();
        ++ItemFills;
    }
    Text CurrentText() const override { return Current; }
    void SetCurrentText(const Text& text) override { Current = text; }

    std::vector<Text> Items;
    Text Current;
    int ItemFills = 0;
};

// The sorts of the current gender's competitors 1..CompetitorCount. Each is
// stable and gives exactly the order of an adjacent-exchange bubble sort
// with a strict comparison; records are moved whole. Nothing happens while
// no gender is chosen.
void SwapCompetitors(RaceState& state, int i, int j);
void SortByTextField(RaceState& state, Text QBCompetitorType::*field);
void SortByNumberText(RaceState& state, Text QBCompetitorType::*field);
void SortByResult(RaceState& state, int kind);

// The key SortByNumberText compares: 1..999 and negatives padded to 3 plus
// a blank, everything else padded to 4 (both cut to that width).
Text NumberTextSortKey(const Text& value);
// The key SortByResult compares for one competitor.
int32_t ResultSortKey(const RaceState& state, const QBCompetitorType& competitor, int kind);

// The words of the list: its headings and the sort choices, which are the
// same words, "Automatic" first.
constexpr size_t ListWordCount = 13;
using ListWords = std::array<Text, ListWordCount>;
const char* ListWordEnglish(size_t word);
const ListWords& EnglishListWords();
template <typename Translate>
ListWords TranslateListWords(Translate translate)
{
    return TranslateWords<ListWords>("CompetitorList", ListWordEnglish, translate);
}
// An English heading in the words given; a heading they do not know as it is.
Text ShownListWord(const ListWords& words, const Text& english);

class CompetitorList {
public:
    // What the main window does when it is created: no layout chosen yet.
    // Tests may pass columns of their own.
    // The words are kept by reference: they must outlive the list.
    CompetitorList(RaceState& state, SortChoiceBox& sortBox, std::span<const ListColumn> columns = ListColumns(),
                   const ListWords& words = EnglishListWords());

    // 0 until the first CurrentLayout().
    int LayoutChoice() const { return layoutChoice_; }

    // 1 or 2; refills the sort choices when the layout changed.
    int CurrentLayout();
    void FillSortChoices();
    void SortCompetitors();
    // Fills the grid (heading row 0, one row per competitor) and returns the
    // column widths for a grid gridWidth pixels wide; the caller applies the
    // widths that differ.
    std::vector<int> RefreshCompetitorList(TextGrid& grid, int gridWidth);
    // The same refresh into rows kept between refreshes, for a view that
    // asks for the cells it shows; rows.LastChange() says what it changed.
    std::vector<int> RefreshCompetitorList(ListRows& rows, int gridWidth);
    // Widths of the grid's colCount columns, 0-based, from the layout's
    // percentages; a column the layout does not have gets 0.
    std::vector<int> ColumnWidths(int layout, int gridWidth, int colCount) const;
    // One more column after the layout's (a filter's class rank), not a sort
    // choice; nullptr for none.
    void SetExtraColumn(const ListColumn* column) { extra_ = column; }
    // The layout's columns and the extra one, as the list shows them.
    std::vector<LayoutColumn> ShownColumns(int layout) const;

private:
    const std::vector<LayoutColumn>& Layout(int layout) const;

    RaceState& state_;
    SortChoiceBox& sortBox_;
    std::span<const ListColumn> columns_;
    std::array<std::vector<LayoutColumn>, 2> layouts_; // 1 and 2; the other slots are empty
    int layoutChoice_ = 0;
    const ListColumn* extra_ = nullptr;
    const ListWords& words_;
};
