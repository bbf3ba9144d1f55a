#include "model/undo.h"

#include "model/cell_predicates.h"
#include "model_fixture.h"

namespace notarion {
namespace {

class UndoTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        gSettingsFloats[kSettingUndoFloor] = 0;
        ResetUndoRings();
    }
    bool UndoEnabled() {
        EXPECT_EQ(Window().ToolbarButtonEnabled(u"a69"), Window().undofh.Enabled);
        return Window().undofh.Enabled;
    }
    bool RedoEnabled() {
        EXPECT_EQ(Window().ToolbarButtonEnabled(u"a70"), Window().redofh.Enabled);
        return Window().redofh.Enabled;
    }
    // One user action: writes `pitch` into the note of cell (10, 0).
    static void Action(int pitch) {
        BeginUndoStep();
        RecordCellForUndo(10, 0);
        SetItemAttr(10, 0, 23, 2, -1);
        SetItemAttr(10, 0, 23, 3, pitch);
    }
    static int Pitch() { return GetItemAttr(10, 0, 23, 3); }
    static std::vector<ScoreItem> Items(int column, int line) {
        std::vector<ScoreItem> items;
        for (int n = 1; n <= gCellGrid(column, line).itemCount; ++n) items.push_back(*CellItem(column, line, n));
        return items;
    }
};

TEST_F(UndoTest, ThirtyOneActionsAllowThirtyUndos) {
    for (int k = 1; k <= 31; ++k) Action(k);
    for (int k = 1; k <= 30; ++k) {
        ASSERT_TRUE(UndoEnabled()) << k;
        UndoStep();
    }
    EXPECT_EQ(Pitch(), 1);  // the state after the first action
    EXPECT_FALSE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 1);
    for (int k = 1; k <= 30; ++k) {
        ASSERT_TRUE(RedoEnabled()) << k;
        RedoStep();
    }
    EXPECT_EQ(Pitch(), 31);
    EXPECT_FALSE(RedoEnabled());
    RedoStep();
    EXPECT_EQ(Pitch(), 31);
}

TEST_F(UndoTest, CellRecordedTwiceInOneStep) {
    Action(2);
    BeginUndoStep();
    RecordCellForUndo(10, 0);
    SetItemAttr(10, 0, 23, 3, 8);
    RecordCellForUndo(10, 0);
    SetItemAttr(10, 0, 23, 3, 16);
    SetItemAttr(10, 0, 17, 2, -1);
    UndoStep();
    EXPECT_EQ(Pitch(), 2);
    EXPECT_EQ(gCellGrid(10, 0).itemCount, 1);
    RedoStep();
    EXPECT_EQ(Pitch(), 16);
    EXPECT_EQ(gCellGrid(10, 0).itemCount, 2);
}

TEST_F(UndoTest, RedoIsRefusedAfterANewAction) {
    Action(2);
    Action(4);
    UndoStep();
    EXPECT_TRUE(RedoEnabled());
    Action(8);
    EXPECT_FALSE(RedoEnabled());
    RedoStep();
    EXPECT_EQ(Pitch(), 8);
    UndoStep();
    EXPECT_EQ(Pitch(), 2);
}

TEST_F(UndoTest, EmptyCellComesBackEmpty) {
    Action(2);
    ASSERT_NE(gCellGrid(10, 0).listNumber, 0);
    UndoStep();
    EXPECT_EQ(gCellGrid(10, 0).listNumber, 0);
    EXPECT_EQ(gCellGrid(10, 0).itemCount, 0);
    EXPECT_EQ(GetItemCode(10, 0, 23, 2), 0);
    RedoStep();
    EXPECT_EQ(Pitch(), 2);
}

TEST_F(UndoTest, WholeItemsAndSlotsComeBack) {
    // A chord entered top note first, with colour, offsets and a lyric of the tenth verse.
    SetItemAttr(12, 1, 23, 2, -1);
    SetItemAttr(12, 1, 23, 3, 4);
    SetItemAttr(12, 1, 23, 15, 255);
    SetItemAttr(12, 1, 23, 16, -3);
    SetItemAttr(12, 1, 17, 2, -1);
    SetItemAttr(12, 1, 17, 12, 1);
    SetItemAttr(12, 1, 17, 13, 7);
    SetItemAttr(12, 1, 57, 2, 89);
    SetItemAttr(12, 1, 57, 4, u"歌");
    SetItemAttr(12, 1, 17, 14, 1);
    const std::vector<ScoreItem> before = Items(12, 1);

    BeginUndoStep();
    RecordCellForUndo(12, 1);
    SortCellNotesBySlot(12, 1);
    ASSERT_EQ(GetItemSlot(12, 1, 1), 17);
    SetItemAttr(12, 1, 17, 15, 99);
    SetItemAttr(12, 1, 57, 4, u"词");
    SetItemAttr(12, 1, 23, 16, 5);
    UndoStep();
    EXPECT_EQ(Items(12, 1), before);
    EXPECT_EQ(GetItemText(12, 1, 57, 4), u"歌");
}

TEST_F(UndoTest, UndoIsDisabledOnAnEmptyStep) {
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
    Action(2);
    EXPECT_TRUE(UndoEnabled());
    BeginUndoStep();  // an action that records nothing
    EXPECT_FALSE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 2);
    RecordCellForUndo(10, 0);
    EXPECT_TRUE(UndoEnabled());
}

TEST_F(UndoTest, ResetEmptiesTheRings) {
    Action(2);
    Action(3);
    ResetUndoRings();
    EXPECT_EQ(gUndoIndex, 0);
    EXPECT_FALSE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 3);
}

TEST_F(UndoTest, UndoShowsThePageOfTheNewestChange) {
    gPageFirstLine = 0;
    Window().VScroll1.Value = 3;
    BeginUndoStep();
    RecordCellForUndo(10, 2);  // two lines below the page's first line: the view stays
    SetItemAttr(10, 2, 23, 2, -1);
    UndoStep();
    EXPECT_EQ(Window().VScroll1.Value, 3);
    BeginUndoStep();
    RecordCellForUndo(10, 9);
    SetItemAttr(10, 9, 23, 2, -1);
    UndoStep();
    EXPECT_EQ(Window().VScroll1.Value, PageOfLine(9));
}

}  // namespace
}  // namespace notarion
