#include "model/undo.h"

#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/voices.h"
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

// A step over the score's whole tables, as a dialog makes it: what the dialog's own commands
// recorded meanwhile, or a ring reset by one of them, gives way to the one step; Undo gives back
// the score as it was at the opening and leaves the edit before it next in line; Redo brings the
// dialog's result back.
TEST_F(UndoTest, AWholeScoreStepTakesInTheStepsMadeWhileItWasOpen) {
    struct Case {
        const char* name;
        bool innerStep;   // a command inside records a cell step of its own
        bool ringReset;   // a command inside resets the rings
        int pitchAfterSecondUndo;  // 0: the second undo does nothing
    } cases[] = {
        {"line record only", false, false, 1},
        {"with a cell step inside", true, false, 1},
        {"with a ring reset inside", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetUndoRings();
        SetItemAttr(10, 0, 23, 3, 1);
        gLineLayouts[3] = LineLayout{};
        gVoiceInfo[0].staffLineCount = 5;
        Action(2);
        ScoreStateUndoStep dialog;
        gLineLayouts[3].spacingOffset = 450;
        gLineLayouts[3].text = u"Flute";
        gVoiceInfo[0].staffLineCount = 3;
        if (c.innerStep) Action(4);
        if (c.ringReset) ResetUndoRings();
        ASSERT_TRUE(dialog.Commit());

        ASSERT_TRUE(UndoEnabled());
        EXPECT_TRUE(UndoStep());
        EXPECT_EQ(Pitch(), 2);
        EXPECT_EQ(gLineLayouts[3].spacingOffset, 0);
        EXPECT_EQ(gLineLayouts[3].text, u"");
        EXPECT_EQ(gVoiceInfo[0].staffLineCount, 5);
        EXPECT_EQ(UndoEnabled(), !c.ringReset);
        EXPECT_FALSE(UndoStep());
        EXPECT_EQ(Pitch(), c.pitchAfterSecondUndo);
        if (!c.ringReset) {
            EXPECT_FALSE(RedoStep());  // the cell step comes back first
            EXPECT_EQ(Pitch(), 2);
        }
        EXPECT_TRUE(RedoStep());
        EXPECT_EQ(Pitch(), c.innerStep ? 4 : 2);
        EXPECT_EQ(gLineLayouts[3].spacingOffset, 450);
        EXPECT_EQ(gLineLayouts[3].text, u"Flute");
        EXPECT_EQ(gVoiceInfo[0].staffLineCount, 3);
        EXPECT_FALSE(RedoEnabled());
    }
    gLineLayouts[3] = LineLayout{};
}

// Opened and closed without a change: no step, and the edit before stays next in line.
TEST_F(UndoTest, AWholeScoreStepWithoutAChangeIsNoStep) {
    Action(2);
    ScoreStateUndoStep dialog;
    gLineLayouts[3].height += 100;  // computed by the layout, not a change of the score
    EXPECT_FALSE(dialog.Commit());
    UndoStep();
    EXPECT_EQ(Pitch(), 0);
    gLineLayouts[3] = LineLayout{};
}

// The byte budget of the rings, put back when the test ends.
class ScopedUndoBudget {
public:
    explicit ScopedUndoBudget(size_t bytes) : before_(SetUndoByteBudget(bytes)) {}
    ~ScopedUndoBudget() { SetUndoByteBudget(before_); }
    ScopedUndoBudget(const ScopedUndoBudget&) = delete;
    ScopedUndoBudget& operator=(const ScopedUndoBudget&) = delete;

private:
    size_t before_;
};

class UndoBudgetTest : public UndoTest {
protected:
    // One action that records ten cells of line 0 (columns 10 to 19) and writes `pitch` into
    // the note of cell (10, 0): every such step holds the same number of bytes.
    static void WideAction(int pitch) {
        BeginUndoStep();
        for (int c = 10; c < 20; ++c) RecordCellForUndo(c, 0);
        SetItemAttr(10, 0, 23, 2, -1);
        SetItemAttr(10, 0, 23, 3, pitch);
    }
    // The bytes of one such step (the note cell already holding its note).
    static size_t StepBytes() {
        WideAction(0);
        WideAction(0);
        const size_t bytes = gUndoRing[static_cast<size_t>(gUndoIndex)].Bytes();
        ResetUndoRings();
        return bytes;
    }
};

// Three and a half steps fit: recording the sixth leaves the newest three. Undoing makes redo
// steps, which count as well: the first undo drops the oldest undo step left, the second the
// farthest redo, so that redo stops before a step that is gone.
TEST_F(UndoBudgetTest, AStepPastTheBudgetDropsTheOldestStepsFirst) {
    const size_t step = StepBytes();
    ASSERT_GT(step, 0u);
    const size_t budget = 3 * step + step / 2;
    ScopedUndoBudget scoped(budget);
    for (int k = 1; k <= 6; ++k) WideAction(k);
    EXPECT_LE(UndoRingBytes(), budget);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(gUndoRing[static_cast<size_t>(k)].Empty(), k <= 3) << k;

    UndoStep();
    EXPECT_EQ(Pitch(), 5);
    UndoStep();
    EXPECT_EQ(Pitch(), 4);
    EXPECT_LE(UndoRingBytes(), budget);
    EXPECT_FALSE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 4);
    ASSERT_TRUE(RedoEnabled());
    RedoStep();
    EXPECT_EQ(Pitch(), 5);
    EXPECT_FALSE(RedoEnabled());
    ASSERT_TRUE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 4);
}

// A step larger than the whole budget stays, alone, and can be undone and redone.
TEST_F(UndoBudgetTest, AStepLargerThanTheBudgetIsKeptAlone) {
    const size_t step = StepBytes();
    ScopedUndoBudget scoped(step / 2);
    for (int k = 1; k <= 3; ++k) WideAction(k);
    EXPECT_EQ(UndoRingBytes(), gUndoRing[static_cast<size_t>(gUndoIndex)].Bytes());
    ASSERT_TRUE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 2);
    EXPECT_FALSE(UndoEnabled());
    ASSERT_TRUE(RedoEnabled());
    RedoStep();
    EXPECT_EQ(Pitch(), 3);
}

// Snapshots put in front of a step (a click's cells as they were before it) are restored after
// the step's own, the one put in front last winning; a step taken in from an earlier command
// wins over all of them.
TEST_F(UndoTest, SnapshotsPutInFrontAreRestoredLastInTheirOrder) {
    struct Case {
        const char* name;
        bool secondFirst;      // the snapshot of pitch 2 is put in front before the one of 1
        bool joinEarlierStep;  // an earlier step (from pitch 7) is taken in afterwards
        int pitchAfterUndo;
    } cases[] = {
        {"pitch 1 put in front last", true, false, 1},
        {"pitch 2 put in front last", false, false, 2},
        {"an earlier step taken in", false, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetUndoRings();
        SetItemAttr(10, 0, 23, 2, -1);
        SetItemAttr(10, 0, 23, 3, 7);
        Action(1);
        const int32_t earlier = gUndoIndex;
        const UndoCellSnapshot one = TakeCellSnapshot(10, 0);
        BeginUndoStep();
        RecordCellForUndo(10, 0);
        SetItemAttr(10, 0, 23, 3, 2);
        const UndoCellSnapshot two = TakeCellSnapshot(10, 0);
        SetItemAttr(10, 0, 23, 3, 3);
        RecordCellSnapshotForUndo(c.secondFirst ? two : one);
        RecordCellSnapshotForUndo(c.secondFirst ? one : two);
        if (c.joinEarlierStep) {
            ASSERT_TRUE(JoinPreviousUndoStep(earlier));
            RecordCellSnapshotForUndo(TakeCellSnapshot(10, 0));  // put in front after the join
        }
        EXPECT_EQ(OpenUndoStep().count, c.joinEarlierStep ? 5 : 3);
        UndoStep();
        EXPECT_EQ(Pitch(), c.pitchAfterUndo);
        RedoStep();
        EXPECT_EQ(Pitch(), 3);
    }
}

}  // namespace
}  // namespace notarion
