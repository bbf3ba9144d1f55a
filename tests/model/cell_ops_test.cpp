/*
 * Checks the operations on single grid cells: copy, move, detach, item removal, tidying, and
 * saving to and loading from the clip buffer. A cell holds a list number and an item count, while
 * the items live in a shared pool; number 0 means an empty cell. Many checks therefore look at
 * list numbers as well as items, to see whether two cells share a list or own separate ones. Fill
 * builds a cell in a given item order and Items reads it back for comparison.
 */
#include "model/cell_ops.h"

#include "model_fixture.h"

namespace notarion {
namespace {

class CellOpsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        InitClipBuffer();
    }
    // Item with a code, a slot and a text.
    static ScoreItem Item(int code, int slot, std::u16string text = u"") {
        // Fields not set here keep their defaults, so two calls with the same arguments give equal
        // items, which the duplicate tests rely on.
        ScoreItem item;
        item.code = static_cast<int16_t>(code);
        item.slot = static_cast<int16_t>(slot);
        item.text = std::move(text);
        return item;
    }
    // Fills a cell with the items, in this order, through the accessors.
    static void Fill(int column, int line, const std::vector<ScoreItem>& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            // With attribute 102 the third argument is the item's number, counted from 1, and not
            // its slot. That lets a cell receive several items with the same slot. The code
            // written here just creates the item, with 1 in place of 0; the assignment below then
            // stores the real content.
            SetItemAttr(column, line, n, 102, items[i].code == 0 ? 1 : items[i].code);
            ScoreItem* stored = CellItem(column, line, n);
            // A fatal failure here leaves Fill but not the calling test, which goes on with a
            // partly filled cell.
            ASSERT_NE(stored, nullptr);
            *stored = items[i];
        }
    }
    // Returns copies, so the result stays valid when the pool grows or the cell changes later.
    static std::vector<ScoreItem> Items(int column, int line) {
        std::vector<ScoreItem> items;
        for (int n = 1; n <= gCellGrid(column, line).itemCount; ++n) items.push_back(*CellItem(column, line, n));
        return items;
    }
};

TEST_F(CellOpsTest, CopyCellMakesIndependentLists) {
    Fill(10, 0, {Item(-1, 23, u"~延音头"), Item(89, 57, u"歌")});
    gCellGrid(20, 0).measureIndex = 7;
    // The destination comes first, then the source. The measure index belongs to the destination's
    // place in the grid, so it must still be 7 afterwards.
    CopyCell(20, 0, 10, 0);
    CopyCell(21, 0, 10, 0);
    const int32_t a = gCellGrid(20, 0).listNumber;
    const int32_t b = gCellGrid(21, 0).listNumber;
    EXPECT_NE(a, gCellGrid(10, 0).listNumber);
    EXPECT_NE(a, b);
    EXPECT_EQ(Items(20, 0), Items(10, 0));
    EXPECT_EQ(gCellGrid(20, 0).measureIndex, 7);
    // Changing one copy must reach neither the source nor the other copy, which would happen if
    // they shared a list.
    SetItemAttr(20, 0, 57, 4, u"词");
    EXPECT_EQ(GetItemText(10, 0, 57, 4), u"歌");
    EXPECT_EQ(GetItemText(21, 0, 57, 4), u"歌");
}

TEST_F(CellOpsTest, CopyOfAnEmptyCellEmptiesTheDestination) {
    Fill(20, 0, {Item(-1, 23)});
    const int32_t used = gItemListCount;
    CopyCell(20, 0, 10, 0);
    EXPECT_EQ(gCellGrid(20, 0).listNumber, 0);
    EXPECT_EQ(gCellGrid(20, 0).itemCount, 0);
    // Emptying the destination takes no new list, and the count does not go down for the list it
    // gave up either.
    EXPECT_EQ(gItemListCount, used);
}

TEST_F(CellOpsTest, CopyGrowsThePool) {
    Fill(10, 0, {Item(-1, 23)});
    while (gItemListCount < gItemCapacity) NewItemList();
    // The pool is full now, so the copy needs the number just past its capacity. With a capacity
    // of 100, next is 101, the capacity becomes 6101 and the vector holds 6102 entries, as index 0
    // is not a list.
    const int32_t next = gItemCapacity + 1;
    CopyCell(20, 0, 10, 0);
    EXPECT_EQ(gCellGrid(20, 0).listNumber, next);
    EXPECT_EQ(gItemCapacity, next + 6000);
    EXPECT_EQ(static_cast<int32_t>(gItemLists.size()), next + 6001);
    EXPECT_EQ(Items(20, 0), Items(10, 0));
}

TEST_F(CellOpsTest, MoveAndDetach) {
    Fill(10, 0, {Item(-1, 23), Item(4, 45)});
    Fill(20, 0, {Item(90, 16)});
    const int32_t list = gCellGrid(10, 0).listNumber;
    const int32_t used = gItemListCount;
    // Moving hands over the list itself: the number goes along, the source becomes empty, the
    // destination's old item is replaced and no list is taken from the pool.
    MoveCell(20, 0, 10, 0);
    EXPECT_EQ(gCellGrid(20, 0).listNumber, list);
    EXPECT_EQ(gCellGrid(20, 0).itemCount, 2);
    EXPECT_EQ(gCellGrid(10, 0).listNumber, 0);
    EXPECT_EQ(gCellGrid(10, 0).itemCount, 0);
    EXPECT_EQ(gItemListCount, used);
    MoveCell(20, 0, 10, 0);  // from an empty cell
    EXPECT_EQ(gCellGrid(20, 0).listNumber, 0);
    Fill(30, 0, {Item(-1, 23)});
    DetachCellItems(30, 0);
    EXPECT_EQ(gCellGrid(30, 0).listNumber, 0);
    EXPECT_EQ(gCellGrid(30, 0).itemCount, 0);
}

TEST_F(CellOpsTest, ClipBufferSaveAndLoad) {
    Fill(10, 0, {Item(-1, 23)});
    Fill(11, 0, {Item(-1, 17), Item(89, 48, u"一")});
    Fill(13, 0, {Item(4, 45)});
    DimensionClipBuffer(4);
    gBufferListCount = 0;
    // Set after the dimensioning, which resets the header: the last check of this test finds the
    // copy kind back at 0.
    SetBufferHeader(3, 2);
    SaveCellToBuffer(10, 0, 1);
    SaveCellToBuffer(12, 0, 2);  // empty: no number used
    SaveCellToBuffer(11, 0, 3);
    SaveCellToBuffer(13, 0, 4);
    EXPECT_EQ(gBufferCells[1].listNumber, 1);
    EXPECT_EQ(gBufferCells[2].listNumber, 0);
    EXPECT_EQ(gBufferCells[3].listNumber, 2);
    EXPECT_EQ(gBufferCells[4].listNumber, 3);
    // Three cells with items take numbers 1 to 3, and index 0 is the fourth entry.
    EXPECT_EQ(gBufferItemLists.size(), 4u);
    EXPECT_EQ(BufferHeaderVoiceCount(), 3);
    EXPECT_EQ(BufferHeaderCopyKind(), 2);

    LoadCellFromBuffer(30, 1, 3);
    LoadCellFromBuffer(31, 1, 3);
    EXPECT_NE(gCellGrid(30, 1).listNumber, gCellGrid(31, 1).listNumber);
    EXPECT_EQ(Items(30, 1), Items(11, 0));
    SetItemAttr(30, 1, 48, 4, u"二");
    EXPECT_EQ(GetItemText(31, 1, 48, 4), u"一");
    Fill(32, 1, {Item(-1, 23)});
    // Loading an empty buffer cell must clear what the grid cell held, not leave it in place.
    LoadCellFromBuffer(32, 1, 2);
    EXPECT_EQ(gCellGrid(32, 1).listNumber, 0);

    // The next block starts numbering again and releases the earlier lists.
    DimensionClipBuffer(1);
    gBufferListCount = 0;
    SaveCellToBuffer(13, 0, 1);
    EXPECT_EQ(gBufferItemLists.size(), 2u);
    EXPECT_EQ(BufferHeaderCopyKind(), 0);
}

TEST_F(CellOpsTest, RemoveCellItem) {
    const ScoreItem a = Item(-1, 23), b = Item(-1, 17), c = Item(90, 16, u"c");
    Fill(10, 0, {a, b, c});
    RemoveCellItem(10, 0, 1);
    // The last item fills the gap, so order is not kept: c takes number 1. A loop that removes
    // items by number has to look at the same number again.
    EXPECT_EQ(Items(10, 0), (std::vector<ScoreItem>{c, b}));
    Fill(11, 0, {a, b, c});
    RemoveCellItem(11, 0, 3);
    EXPECT_EQ(Items(11, 0), (std::vector<ScoreItem>{a, b}));
    // The only item goes too, leaving the cell empty.
    Fill(12, 0, {a});
    RemoveCellItem(12, 0, 1);
    EXPECT_EQ(gCellGrid(12, 0).listNumber, 0);
    EXPECT_EQ(gCellGrid(12, 0).itemCount, 0);
    EXPECT_EQ(GetItemCode(12, 0, 23, 2), 0);
}

TEST_F(CellOpsTest, TidyRemovesDuplicates) {
    const ScoreItem a = Item(-1, 23, u"t"), b = Item(-1, 17);
    ScoreItem aOtherSlot = a;
    aOtherSlot.slot = 11;
    ScoreItem aStem = a;
    aStem.stem = 1;
    ScoreItem aFlag = a;
    aFlag.attr1 = 2;
    struct Case {
        std::vector<ScoreItem> before, after;
    };
    // The first of equal items stays and the order of the rest is kept. The last case shows that a
    // different slot, stem or attr1 is enough to make an item no duplicate.
    const Case cases[] = {
        {{a, a, b}, {a, b}},
        {{a, b, a}, {a, b}},
        {{a, b, a, a}, {a, b}},
        {{a, a, a}, {a}},
        {{a, aOtherSlot, aStem, aFlag}, {a, aOtherSlot, aStem, aFlag}},
    };
    int column = 10;
    for (const Case& c : cases) {
        Fill(column, 0, c.before);
        TidyCellItems(column, 0);
        EXPECT_EQ(Items(column, 0), c.after) << column;
        // Each case gets its own column, because Fill overwrites items by number and would leave
        // extra ones from a longer case behind.
        ++column;
    }
}

TEST_F(CellOpsTest, TidyBarlineItems) {
    const ScoreItem note = Item(-1, 23), bar = Item(4, 20), barInPlace = Item(243, 45);
    ScoreItem moved = bar;
    moved.slot = 45;
    // A barline outside slot 45 is moved there, here from slot 20. If slot 45 already has a
    // barline, as in column 11, the misplaced one is dropped instead. Two different barlines that
    // both stand in slot 45 are left alone.
    Fill(10, 0, {note, bar});
    TidyCellItems(10, 0);
    EXPECT_EQ(Items(10, 0), (std::vector<ScoreItem>{note, moved}));
    Fill(11, 0, {note, bar, barInPlace});
    TidyCellItems(11, 0);
    EXPECT_EQ(Items(11, 0), (std::vector<ScoreItem>{note, barInPlace}));
    const ScoreItem other = Item(248, 45);
    Fill(12, 0, {barInPlace, other});
    TidyCellItems(12, 0);
    EXPECT_EQ(Items(12, 0), (std::vector<ScoreItem>{barInPlace, other}));
    TidyCellItems(13, 0);  // no items
    EXPECT_EQ(gCellGrid(13, 0).listNumber, 0);
}

}  // namespace
}  // namespace notarion
