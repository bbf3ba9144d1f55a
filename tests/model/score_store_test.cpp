#include "model_fixture.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace notarion {
namespace {

using StoreTest = ScoreTest;

TEST_F(StoreTest, ZeroOrEmptyOnCellWithoutListCreatesNothing) {
    SetItemAttr(10, 0, 23, 2, 0.0);
    SetItemAttr(10, 0, 23, 4, u"");
    SetItemAttr(10, 0, 23, 4, u"0");
    SetItemAttr(10, 0, 1, 102, 0.0);
    EXPECT_EQ(gCellGrid(10, 0).listNumber, 0);
    EXPECT_EQ(ItemCount(10, 0), 0);
    EXPECT_EQ(GetItemAttr(10, 0, 23, 2), 0);
    EXPECT_EQ(gItemListCount, 0);
}

TEST_F(StoreTest, FirstWriteCreatesListAndItemThenWritesInPlace) {
    SetItemAttr(10, 0, 23, 2, -1);
    EXPECT_EQ(gCellGrid(10, 0).listNumber, 1);
    EXPECT_EQ(ItemCount(10, 0), 1);
    EXPECT_EQ(GetItemSlot(10, 0, 1), 23);
    EXPECT_EQ(GetItemCode(10, 0, 23, 2), -1);
    SetItemAttr(10, 0, 23, 6, 24);
    EXPECT_EQ(ItemCount(10, 0), 1);
    EXPECT_EQ(GetItemAttr(10, 0, 23, 6), 24);
    EXPECT_EQ(GetItemAttr(10, 0, 1, 106), 24);
    // A zero to a new slot of a cell with a list creates an item whose attribute is 0.
    SetItemAttr(10, 0, 45, 2, 0.0);
    EXPECT_EQ(ItemCount(10, 0), 2);
    EXPECT_EQ(LocateItemBySlot(10, 0, 45), 2);
    // Slot 0 is found like any other slot.
    SetItemAttr(10, 0, 0, 3, 64);
    EXPECT_EQ(LocateItemBySlot(10, 0, 0), 3);
    EXPECT_EQ(GetItemAttr(10, 0, 0, 3), 64);
}

TEST_F(StoreTest, ValueThatDoesNotFitCreatesItemButNotValue) {
    SetItemAttr(10, 0, 23, 2, -1);
    SetItemAttr(10, 0, 17, 6, 300);
    EXPECT_EQ(ItemCount(10, 0), 2);
    EXPECT_EQ(GetItemSlot(10, 0, 2), 17);
    EXPECT_EQ(GetItemAttr(10, 0, 17, 6), 0);
    SetItemAttr(10, 0, 17, 6, 24);
    SetItemAttr(10, 0, 17, 6, -1);  // 8-bit unsigned
    SetItemAttr(10, 0, 17, 6, u"abc");
    EXPECT_EQ(GetItemAttr(10, 0, 17, 6), 24);
    SetItemAttr(10, 0, 17, 6, u"48");  // a text that reads as a number
    EXPECT_EQ(GetItemAttr(10, 0, 17, 6), 48);
    SetItemAttr(10, 0, 17, 6, 12.5);  // half to even
    EXPECT_EQ(GetItemAttr(10, 0, 17, 6), 12);
    SetItemAttr(10, 0, 17, 2, 40000);  // 16-bit signed
    EXPECT_EQ(GetItemAttr(10, 0, 17, 2), 0);
    SetItemAttr(10, 0, 17, 4, 1.5);  // a number into the text
    EXPECT_EQ(GetItemText(10, 0, 17, 4), u"1.5");
}

TEST_F(StoreTest, RangeEdgesOfTheFieldWidths) {
    // A value is rounded first (half to even) and then must fit its field; far-off values are
    // refused like any other misfit and keep the old value (7 here).
    struct Case {
        int attribute;
        double value;
        int32_t want;
    };
    const Case cases[] = {
        {6, 255.0, 255},          {6, 255.5, 7},         {6, -0.5, 0},
        {6, -0.51, 7},            {6, 1e19, 7},          {6, -1e300, 7},
        {2, 32767.0, 32767},      {2, -32768.5, -32768}, {2, 32767.5, 7},
        {15, 2147483647.0, 2147483647}, {15, 2147483647.5, 7}, {15, -2147483648.0, -2147483647 - 1},
        {15, 1e30, 7},            {16, -1e19, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute << " " << c.value);
        SetItemAttr(10, 0, 23, c.attribute, 7);
        SetItemAttr(10, 0, 23, c.attribute, c.value);
        EXPECT_EQ(GetItemAttr(10, 0, 23, c.attribute), c.want);
    }
}

TEST_F(StoreTest, CellDataPoolKeepsTheColumnsOfTheGrid) {
    // The metrics may change before the grid is allocated again; the links follow the grid.
    gEndColumn = 40;
    ResetCellDataPool(20);
    EXPECT_EQ(gCellGridLines, 20);
    EXPECT_EQ(gCellDataIndex.FirstColumn(), gCellGrid.FirstColumn());
    EXPECT_EQ(gCellDataIndex.LastColumn(), gCellGrid.LastColumn());
    EXPECT_EQ(gCellDataIndex.LastLine(), 20);
    EnsureCellDataRecord(59, 20);
    EXPECT_EQ(gCellDataIndex(59, 20).record, gCellDataCount);
    EXPECT_EQ(gCellDataIndex(58, 20).record, 0);
    gEndColumn = 57;
}

TEST_F(StoreTest, AttributeCodesAndReaders) {
    for (int a = 1; a <= 16; ++a)
        if (a != 4) SetItemAttr(5, 1, 30, a, a);
    SetItemAttr(5, 1, 30, 4, u"文字");
    for (int a = 1; a <= 9; ++a) EXPECT_EQ(GetItemAttr(5, 1, 1, 100 + a), a == 4 ? 0 : a) << a;
    for (int a = 10; a <= 16; ++a) EXPECT_EQ(GetItemAttr(5, 1, 1, 1000 + a), a) << a;
    EXPECT_EQ(GetItemAttr(5, 1, 30, 4), 0);
    EXPECT_EQ(GetItemAttr(5, 1, 1, 104), 0);
    EXPECT_EQ(GetItemAttr(5, 1, 2, 102), 0);  // number above the item count
    EXPECT_EQ(GetItemAttr(5, 1, 30, 17), 0);
    EXPECT_EQ(GetItemText(5, 1, 1, 104), u"文字");
    EXPECT_EQ(GetItemText(5, 1, 31, 4), u"");
    // Negative 16-bit values come back with sign, 8-bit ones without.
    SetItemAttr(5, 1, 30, 5, -2);
    SetItemAttr(5, 1, 30, 6, 255);
    EXPECT_EQ(GetItemAttr(5, 1, 30, 5), -2);
    EXPECT_EQ(GetItemAttr(5, 1, 30, 6), 255);
    // Code 100 does nothing at all, not even create a list.
    SetItemAttr(6, 1, 1, 100, 5);
    EXPECT_EQ(gCellGrid(6, 1).listNumber, 0);
}

TEST_F(StoreTest, ByNumberWritesAppendAndKeepSlot) {
    SetItemAttr(7, 0, 1, 102, 5);  // empty cell, number 1
    EXPECT_EQ(ItemCount(7, 0), 1);
    EXPECT_EQ(GetItemSlot(7, 0, 1), 0);
    SetItemAttr(7, 0, 2, 102, 4);
    EXPECT_EQ(ItemCount(7, 0), 2);
    SetItemAttr(7, 0, 5, 102, 4);  // beyond count + 1: nothing
    EXPECT_EQ(ItemCount(7, 0), 2);
    SetItemAttr(7, 0, 3, 500, 4);  // a code that selects nothing still appends
    EXPECT_EQ(ItemCount(7, 0), 3);
}

TEST_F(StoreTest, NewItemDoesNotInheritRemovedItemStorage) {
    SetItemAttr(8, 0, 23, 2, -1);
    SetItemAttr(8, 0, 17, 2, -1);
    SetItemAttr(8, 0, 17, 4, u"~YT0001~AA0000~SS0000");
    SetItemAttr(8, 0, 17, 15, 255);
    gCellGrid(8, 0).itemCount = 1;  // a cell operation drops item 2
    SetItemAttr(8, 0, 11, 2, -1);   // a new chord note takes its place
    EXPECT_EQ(ItemCount(8, 0), 2);
    EXPECT_EQ(GetItemText(8, 0, 11, 4), u"");
    EXPECT_EQ(GetItemAttr(8, 0, 11, 15), 0);
}

TEST_F(StoreTest, PoolGrowsInSteps) {
    EXPECT_EQ(gItemCapacity, 100);
    for (int i = 0; i < 100; ++i) SetItemAttr(3 + i % 50, i / 50, 23, 2, -1);
    EXPECT_EQ(gItemListCount, 100);
    EXPECT_EQ(gItemCapacity, 100);
    SetItemAttr(3, 5, 23, 2, -1);
    EXPECT_EQ(gItemListCount, 101);
    EXPECT_EQ(gItemCapacity, 6101);
    EXPECT_EQ(gItemLists.size(), 6102u);
    // Cell-data records are not tied to the lists: none was asked for, none is made.
    EXPECT_EQ(gCellData.size(), 1u);
}

// Records are made one per cell that asks, past any first size, each its own; the reset gives
// their memory back.
TEST_F(StoreTest, CellDataRecordsGrowOnDemandAndResetFreesThem) {
    ResetCellDataPool(gCellGridLines);
    EXPECT_EQ(gCellData.size(), 1u);
    const int lines = std::min(60, gCellGridLines + 1);
    int32_t count = 0;
    for (int line = 0; line < lines; ++line)
        for (int column = 3; column < 53; column += 7) {
            EnsureCellDataRecord(column, line);
            ++count;
            gCellData[static_cast<size_t>(gCellDataIndex(column, line).record)].Item(2).Key =
                static_cast<uint8_t>(count % 127 + 1);
        }
    EXPECT_EQ(gCellDataCount, count);
    EXPECT_EQ(gCellData.size(), static_cast<size_t>(count) + 1);
    int32_t expected = 0;
    for (int line = 0; line < lines; ++line)
        for (int column = 3; column < 53; column += 7) {
            ++expected;
            const int32_t record = gCellDataIndex(column, line).record;
            ASSERT_EQ(record, expected);
            EXPECT_EQ(gCellData[static_cast<size_t>(record)].ItemOrZero(2).Key, expected % 127 + 1);
        }
    ResetCellDataPool(gCellGridLines);
    EXPECT_EQ(gCellDataCount, 0);
    EXPECT_EQ(gCellData.size(), 1u);
    EXPECT_LT(gCellData.capacity(), static_cast<size_t>(count));
    EXPECT_EQ(gCellDataIndex(3, 0).record, 0);
}

// An item's text is held apart from the item: copies must not share it, and an empty text
// compares equal to a text never written.
TEST(ScoreItemTextTest, CopiesAreDeepAndAnEmptyTextEqualsNone) {
    const std::u16string lyric(40, u'词');
    ScoreItem a;
    a.text = lyric;
    ScoreItem b = a;
    EXPECT_EQ(b, a);
    a.text = u"x";
    EXPECT_EQ(b.text.str(), lyric);
    b = a;
    a.text = u"y";
    EXPECT_EQ(b.text.str(), u"x");
    b.text = u"";
    EXPECT_TRUE(b.text.empty());
    EXPECT_EQ(b, ScoreItem{});
    const ScoreItem moved = std::move(a);
    EXPECT_EQ(moved.text.str(), u"y");
}

TEST_F(StoreTest, SwapItemsExchangesSlotsToo) {
    SetItemAttr(9, 0, 23, 2, -1);
    SetItemAttr(9, 0, 23, 3, 1);
    SetItemAttr(9, 0, 48, 4, u"词");
    SwapItems(9, 0, 1, 2);
    EXPECT_EQ(GetItemSlot(9, 0, 1), 48);
    EXPECT_EQ(LocateItemBySlot(9, 0, 23), 2);
    EXPECT_EQ(GetItemAttr(9, 0, 23, 3), 1);
    EXPECT_EQ(GetItemText(9, 0, 48, 4), u"词");
    EXPECT_EQ(GetItemText(9, 0, 1, 104), u"词");
}

TEST_F(StoreTest, SetAttrOnChordWritesNotesOfTheLayer) {
    SetItemAttr(4, 0, 23, 2, 5);
    SetItemAttr(4, 0, 25, 2, 5);
    SetItemAttr(4, 0, 27, 2, 5);
    SetItemAttr(4, 0, 27, 11, 1);  // another layer
    SetItemAttr(4, 0, 45, 2, 4);   // barline, not a note
    SetAttrOnChord(4, 0, 1, 109, 1);
    EXPECT_EQ(GetItemAttr(4, 0, 23, 9), 1);
    EXPECT_EQ(GetItemAttr(4, 0, 25, 9), 1);
    EXPECT_EQ(GetItemAttr(4, 0, 27, 9), 0);
    EXPECT_EQ(GetItemAttr(4, 0, 45, 9), 0);
}

TEST_F(StoreTest, CellDataRecordsAndGridGrowth) {
    // A fresh grid leaves the record count alone (the play-order compiler resets it), so the
    // cell gets the next number and a second call hands out none.
    const int32_t before = gCellDataCount;
    EnsureCellDataRecord(3, 0);
    EnsureCellDataRecord(3, 0);
    EXPECT_EQ(gCellDataCount, before + 1);
    EXPECT_EQ(gCellDataIndex(3, 0).record, before + 1);
    SetItemAttr(3, 40, 23, 2, -1);
    SetItemAttr(3, 10, 23, 2, -1);
    GrowCellGrid(20);
    EXPECT_EQ(gCellGridLines, 20);
    EXPECT_FALSE(CellInGrid(3, 40));
    EXPECT_EQ(GetItemCode(3, 10, 23, 2), -1);
    GrowCellGrid(60);
    EXPECT_EQ(gCellGrid(3, 40).listNumber, 0);  // the dropped line comes back empty
    EXPECT_EQ(gItemListCount, 2);              // lists stay in the pool
    ClearLineCells(10);
    EXPECT_EQ(GetItemCode(3, 10, 23, 2), 0);
    // The grid covers two columns beyond each end and lines from -15.
    EXPECT_TRUE(CellInGrid(0, -15));
    EXPECT_TRUE(CellInGrid(59, 60));
    EXPECT_FALSE(CellInGrid(60, 0));
}

TEST_F(StoreTest, CellHoldsNoteLyricAndBarlineTogether) {
    SetItemAttr(12, 0, 23, 2, -1);
    SetItemAttr(12, 0, 48, 4, u"啊");
    SetItemAttr(12, 0, 45, 2, 4);
    EXPECT_EQ(GetItemCode(12, 0, 23, 2), -1);
    EXPECT_EQ(GetItemCode(12, 0, 48, 2), 0);
    EXPECT_EQ(GetItemText(12, 0, 48, 4), u"啊");
    EXPECT_EQ(GetItemCode(12, 0, 45, 2), 4);
}

TEST_F(StoreTest, CellItemLimit) {
    for (int s = 0; s < kMaxCellItems + 5; ++s) SetItemAttr(20, 0, s, 2, 1);
    EXPECT_EQ(ItemCount(20, 0), kMaxCellItems);
}

// SetItemAttrs leaves a cell as the same writes made one by one with SetItemAttr do: the same
// items and values, the same list made or not made, and the same count of changes.
TEST_F(StoreTest, SetItemAttrsWritesAsSetItemAttrOneByOne) {
    struct Case {
        const char* what;
        int column;
        std::vector<ItemAttrWrite> before;  // written to the slot with SetItemAttr first
        int otherSlots;                    // items at other slots first (a full cell at kMaxCellItems)
        std::vector<ItemAttrWrite> writes;
        int slot = 23;
    };
    const std::vector<ItemAttrWrite> aNote = {{kAttrCode, -1}, {kAttrOctave, 10}, {kAttrAccidental, -1},
                                              {kAttrPitch, 4},  {kAttrDuration, 12}, {kAttrDots, 1},
                                              {kAttrGroup, 2}};
    const Case cases[] = {
        {"a note into an empty cell", 10, {}, 0, aNote},
        {"zeros first into a cell without a list", 10, {}, 0, {{kAttrOctave, 0}, {kAttrDots, 0}, {kAttrCode, -1}}},
        {"only zeros into a cell without a list", 10, {}, 0, {{kAttrCode, 0}, {kAttrDots, 0}}},
        {"a zero to a new slot of a cell with a list", 10, {}, 2, {{kAttrDots, 0}, {kAttrPitch, 0}}},
        {"the values the item holds", 10, aNote, 0, aNote},
        {"some values the item holds", 10, aNote, 1, {{kAttrCode, -1}, {kAttrDuration, 24}, {kAttrDots, 0}}},
        {"values the fields cannot hold", 10, aNote, 0,
         {{kAttrDuration, 300}, {kAttrDots, -1}, {kAttrCode, 40000}, {kAttrAccidental, -32768},
          {kAttrColour, -2147483647 - 1}, {kAttrFineOffset, 32768}, {kAttrWork, 256}, {kAttrGroup, 255}}},
        {"every attribute but the text", 10, {}, 0,
         {{1, 3}, {2, 5}, {3, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}, {9, 11}, {10, 12}, {11, 13}, {12, 14},
          {13, -15}, {14, 16}, {15, 17}, {16, -18}}},
        {"a cell outside the stored columns", -1, {}, 0, aNote},
        {"codes SetItemAttr writes itself between", 10, {}, 1,
         {{kAttrCode, -1}, {kAttrText, 5}, {kAttrDuration, 12}, {0, 1}, {ByNumber(kAttrDots), 2}, {kAttrDots, 1},
          {17, 3}, {100, 4}, {kAttrGroup, 1}}},
        // The slot's item is the cell's 25th, the last its list has room for; the item SetItemAttr
        // adds by its number, the slot's, moves the list.
        {"an item SetItemAttr adds between, by its number", 10, aNote, 24,
         {{kAttrCode, -2}, {ByNumber(kAttrDots), 2}, {kAttrDuration, 24}, {kAttrDots, 0}}, 26},
        {"a full cell", 10, {}, kMaxCellItems, aNote},
    };
    // A cell's items as the store holds them, and whether it has a list.
    const auto cell = [](int column, int line) {
        std::vector<ScoreItem> items;
        for (int n = 1; n <= ItemCount(column, line); ++n) items.push_back(*CellItem(column, line, n));
        return std::make_pair(gCellGrid(column, line).listNumber != 0, items);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int column = c.column < 0 ? gEndColumn : c.column;
        // Line 0 written one by one, line 1 in one call, from the same start.
        for (const int line : {0, 1}) {
            for (int s = 0; s < c.otherSlots; ++s) SetItemAttr(column, line, 100 + s, kAttrCode, 1);
            for (const ItemAttrWrite& w : c.before) SetItemAttr(column, line, c.slot, w.code, w.value);
        }
        ASSERT_EQ(cell(column, 0), cell(column, 1));
        const uint64_t start = gItemChangeCount;
        for (const ItemAttrWrite& w : c.writes) SetItemAttr(column, 0, c.slot, w.code, static_cast<double>(w.value));
        const uint64_t oneByOne = gItemChangeCount - start;
        SetItemAttrs(column, 1, c.slot, std::span<const ItemAttrWrite>(c.writes));
        EXPECT_EQ(gItemChangeCount - start - oneByOne, oneByOne);
        EXPECT_EQ(cell(column, 0), cell(column, 1));
        ClearLineCells(0);
        ClearLineCells(1);
    }
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// Each listed reader finds the lines written since it last looked in a list of its own: one
// reader taking its list and marks leaves another's, a line listed once until its reader takes
// it, and a write after the take lists it again.
TEST(GridListedReadersTest, EachListedReaderKeepsItsOwnList) {
    GridTable<ScoreCell> grid;
    grid.Create(0, 9, 20);
    std::vector<int> lines;
    // A grid made anew: every line counts as written, for every listed reader.
    for (const int reader : {kFinalBarlineReader, kFirstSystemReachReader, kMeasureNumberReader}) {
        EXPECT_FALSE(grid.TakeTouchedLines(lines, reader)) << reader;
        for (int line = 0; line <= 20; ++line) grid.TakeTouched(line, reader);
    }
    grid(3, 5).itemCount = 1;
    grid(4, 5).itemCount = 1;
    grid(3, 12).itemCount = 1;
    ASSERT_TRUE(grid.TakeTouchedLines(lines, kMeasureNumberReader));
    EXPECT_EQ(lines, (std::vector<int>{5, 12}));
    grid.TakeTouched(5, kMeasureNumberReader);
    grid.TakeTouched(12, kMeasureNumberReader);
    // Written again after the numbering took it: listed again for it, and not twice for the
    // readers that did not take it yet.
    grid(2, 5).itemCount = 1;
    struct Expected {
        int reader;
        std::vector<int> lines;
    };
    const Expected expected[] = {{kFinalBarlineReader, {5, 12}},
                                 {kFirstSystemReachReader, {5, 12}},
                                 {kMeasureNumberReader, {5}}};
    for (const Expected& e : expected) {
        ASSERT_TRUE(grid.TakeTouchedLines(lines, e.reader)) << e.reader;
        EXPECT_EQ(lines, e.lines) << e.reader;
        // Taken once, the list is empty until the next write.
        ASSERT_TRUE(grid.TakeTouchedLines(lines, e.reader)) << e.reader;
        EXPECT_TRUE(lines.empty()) << e.reader;
    }
    // A cell written without a mark (its measure number) lists nothing; a resize lists every
    // line for everyone.
    grid.Unmarked(1, 7).measureIndex = 3;
    ASSERT_TRUE(grid.TakeTouchedLines(lines, kFinalBarlineReader));
    EXPECT_TRUE(lines.empty());
    grid.Resize(30);
    for (const int reader : {kFinalBarlineReader, kFirstSystemReachReader, kMeasureNumberReader})
        EXPECT_FALSE(grid.TakeTouchedLines(lines, reader)) << reader;
}

}  // namespace
}  // namespace notarion
