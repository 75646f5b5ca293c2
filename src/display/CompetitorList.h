#pragma once
// The Competitors tab: the two column layouts, the sort choices, the sorts
// that reorder the current gender's records in the race database, and the
// grid refresh. The grid always shows the records in storage order, so a
// sort is seen by every other user of that order.

#include <cstdint>
#include <vector>

#include "base/Array1.h"
#include "race/RaceDatabase.h"
#include "display/TextGrid.h"
#include "base/Text.h"

struct CompColType {
    Text Title;
    Text FieldKey;
    int32_t WidthPercent = 0;
};

struct CompDisplayLayoutType {
    Text LayoutName;
    int32_t ColumnCount = 0;
    Array1<CompColType, 50> Columns;
};

using CompDisplayLayoutsType = Array1<CompDisplayLayoutType, 20>;

// Entries 1 (single run) and 2 (two runs) filled, the others empty.
CompDisplayLayoutsType BuildCompetitorLayouts();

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

class CompetitorList {
public:
    // What the main window does when it is created: layouts built, no layout chosen yet.
    CompetitorList(RaceState& state, SortChoiceBox& sortBox);

    const CompDisplayLayoutsType& Layouts() const { return layouts_; }
    int LayoutChoice() const { return layoutChoice_; }

    // 1 or 2; refills the sort choices when the layout changed.
    int CurrentLayout();
    void FillSortChoices();
    void SortCompetitors();
    // Fills the grid (heading row 0, one row per competitor) and returns the
    // column widths for a grid gridWidth pixels wide; the caller applies the
    // widths that differ.
    std::vector<int> RefreshCompetitorList(TextGrid& grid, int gridWidth);
    // Widths of the grid's colCount columns, 0-based, from the layout's percentages.
    std::vector<int> SizeCompGridColumns(int layout, int gridWidth, int colCount) const;

private:
    RaceState& state_;
    SortChoiceBox& sortBox_;
    CompDisplayLayoutsType layouts_;
    int layoutChoice_ = 0;
};
