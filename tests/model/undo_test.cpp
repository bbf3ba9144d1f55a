#include "model/undo.h"

#include <algorithm>
#include <utility>

#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/score_texts.h"
#include "model/settings.h"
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

// Once the ring is full, a step joined to the one before it (the second click of an arc) or
// withdrawn (a command that gave up) frees the slot it opened: the oldest step that opening it
// put out of reach is back, and undo still goes back thirty steps.
TEST_F(UndoTest, AStepJoinedOrWithdrawnLeavesThirtyUndosOnceTheRingIsFull) {
    for (const bool join : {true, false}) {
        SCOPED_TRACE(join ? "joined" : "withdrawn");
        gSettingsFloats[kSettingUndoFloor] = 0;
        ResetUndoRings();
        for (int k = 1; k <= 31; ++k) Action(k);
        for (int round = 1; round <= 3; ++round) {
            const int32_t first = gUndoIndex;
            Action(40 + round);
            if (join) {
                Action(50 + round);
                ASSERT_TRUE(JoinPreviousUndoStep((first + 1) % kUndoRingSize));
            } else {
                ASSERT_TRUE(WithdrawUndoStep(gUndoIndex));
            }
        }
        int undos = 0;
        while (UndoEnabled() && undos <= kUndoRingSize) {
            UndoStep();
            ++undos;
        }
        EXPECT_EQ(undos, 30);
        // Thirty steps before the last of 1 .. 31, 51, 52, 53 (joined) or of 1 .. 31 (withdrawn).
        EXPECT_EQ(Pitch(), join ? 4 : 1);
    }
}

// A step whose command gave the score a title: undo takes the title back with the cells, redo
// gives it again, and a step taken back half-way leaves the title as the command found it.
TEST_F(UndoTest, AStepThatSetsTheTitleGivesItBack) {
    const auto titled = [](const std::u16string& title) {
        BeginUndoStep();
        RecordCellForUndo(10, 0);
        SetItemAttr(10, 0, 23, 2, -1);
        SetItemAttr(10, 0, 23, 3, 5);
        RecordTitleForUndo();
        gScoreTitle = title;
        RecordTitleForUndo();  // a second change keeps the title from before the first
        gScoreTitle = title + u"!";
    };
    gScoreTitle = u"Old";
    titled(u"New");
    Action(7);
    UndoStep();
    EXPECT_EQ(gScoreTitle, u"New!") << "a step that leaves the title alone leaves it";
    UndoStep();
    EXPECT_EQ(gScoreTitle, u"Old");
    EXPECT_EQ(GetItemCode(10, 0, 23, 2), 0);
    RedoStep();
    EXPECT_EQ(gScoreTitle, u"New!");
    EXPECT_EQ(Pitch(), 5);
    UndoStep();
    EXPECT_EQ(gScoreTitle, u"Old");

    titled(u"Taken back");
    EXPECT_TRUE(WithdrawUndoStep(gUndoIndex));
    EXPECT_EQ(gScoreTitle, u"Old");
    EXPECT_EQ(GetItemCode(10, 0, 23, 2), 0);
}

// A step whose command changed measure-settings records and settings floats: undo gives them
// back with the cells, redo the changed ones; a step taken back half-way and two steps joined
// into one give back the values from before the first change.
TEST_F(UndoTest, AStepThatChangesMeasureRecordsAndSettingsGivesThemBack) {
    ClearMeasureStates();
    MeasureStateAt(0) = MeasureState{1, 4, 4, 100};
    gSettingsFloats[kSettingMeterNumerator] = 4;
    const auto meter = [](int32_t record) {
        return std::make_pair(MeasureStateAt(record).meterNumerator, MeasureStateAt(record).changeFlag);
    };
    const auto change = [](int32_t numerator) {
        BeginUndoStep();
        RecordCellForUndo(10, 0);
        SetItemAttr(10, 0, 23, 2, -1);
        SetItemAttr(10, 0, 23, 3, numerator);
        for (int32_t record : {0, 3}) {
            RecordMeasureStateForUndo(record);
            MeasureStateAt(record).changeFlag = 1;
            MeasureStateAt(record).meterNumerator = numerator;
            RecordMeasureStateForUndo(record);  // a second change keeps the record from before the first
            MeasureStateAt(record).meterNumerator = numerator + 10;
        }
        RecordSettingForUndo(kSettingMeterNumerator);
        gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(numerator);
    };
    change(3);
    Action(7);
    UndoStep();
    EXPECT_EQ(meter(0), std::make_pair(13, 1)) << "a step that leaves the records alone leaves them";
    UndoStep();
    EXPECT_EQ(meter(0), std::make_pair(4, 1));
    EXPECT_EQ(meter(3), std::make_pair(0, 0));
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 4);
    EXPECT_EQ(GetItemCode(10, 0, 23, 2), 0);
    EXPECT_FALSE(UndoEnabled());
    RedoStep();
    EXPECT_EQ(meter(3), std::make_pair(13, 1));
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 3);
    EXPECT_EQ(Pitch(), 3);
    UndoStep();

    change(6);
    EXPECT_TRUE(WithdrawUndoStep(gUndoIndex));
    EXPECT_EQ(meter(0), std::make_pair(4, 1));
    EXPECT_EQ(meter(3), std::make_pair(0, 0));
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 4);

    change(2);
    const int32_t first = gUndoIndex;
    change(5);
    ASSERT_TRUE(JoinPreviousUndoStep(first));
    UndoStep();
    EXPECT_EQ(meter(0), std::make_pair(4, 1));
    EXPECT_EQ(meter(3), std::make_pair(0, 0));
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 4);
    RedoStep();
    EXPECT_EQ(meter(3), std::make_pair(15, 1));
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 5);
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
// steps, which count as well: the first undo drops the oldest undo step left; the second finds
// nothing it may drop, since redo reaches every other step, and passes the budget by its redo
// step. Redo goes back to the newest edit, and the next edit brings the rings under the budget.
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
    EXPECT_LE(UndoRingBytes(), budget);
    UndoStep();
    EXPECT_EQ(Pitch(), 4);
    EXPECT_GT(UndoRingBytes(), budget);
    EXPECT_LE(UndoRingBytes(), budget + step);
    EXPECT_FALSE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 4);
    ASSERT_TRUE(RedoEnabled());
    RedoStep();
    EXPECT_EQ(Pitch(), 5);
    ASSERT_TRUE(RedoEnabled());
    RedoStep();
    EXPECT_EQ(Pitch(), 6);
    EXPECT_FALSE(RedoEnabled());
    ASSERT_TRUE(UndoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 5);
    UndoStep();
    EXPECT_EQ(Pitch(), 4);
    WideAction(7);
    EXPECT_LE(UndoRingBytes(), budget);
    EXPECT_FALSE(RedoEnabled());
    UndoStep();
    EXPECT_EQ(Pitch(), 4);
}

// Steps as large, against the budget, as the insert steps of a long score (about 41 MB and
// 16.5 MB) against 128 MB. After 40 edits, undo until it stops and redo until it stops: every
// enabled undo and redo changes the score, redo ends at the score of the 40 edits, the rings
// pass the budget by one step at most, and a step of S bytes leaves ceil(K / 2) undos of the K
// steps the budget holds.
TEST_F(UndoBudgetTest, RedoGoesBackToTheNewestEditWhateverTheStepSize) {
    struct Case {
        const char* name;
        double stepMegabytes;
        int undos;
    } cases[] = {
        {"41 MB steps", 41.0, 2},
        {"16.5 MB steps", 16.5, 4},
        {"steps larger than the budget", 200.0, 1},
        {"small steps", 0.01, 30},
    };
    const size_t step = StepBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetUndoRings();
        const auto budget = static_cast<size_t>(static_cast<double>(step) * 128.0 / c.stepMegabytes);
        ScopedUndoBudget scoped(budget);
        for (int k = 1; k <= 40; ++k) WideAction(k);
        const std::vector<ScoreItem> edited = Items(10, 0);
        EXPECT_LE(UndoRingBytes(), std::max(budget, step));

        int undos = 0;
        while (UndoEnabled() && undos <= 40) {
            const int before = Pitch();
            UndoStep();
            EXPECT_EQ(Pitch(), before - 1) << "undo " << undos + 1;
            EXPECT_LE(UndoRingBytes(), std::max(budget, step) + step);
            ++undos;
        }
        EXPECT_EQ(undos, c.undos);
        const int undone = Pitch();
        UndoStep();
        EXPECT_EQ(Pitch(), undone);

        int redos = 0;
        while (RedoEnabled() && redos <= 40) {
            const int before = Pitch();
            RedoStep();
            EXPECT_EQ(Pitch(), before + 1) << "redo " << redos + 1;
            ++redos;
        }
        EXPECT_EQ(redos, undos);
        EXPECT_EQ(Items(10, 0), edited);
        RedoStep();
        EXPECT_EQ(Items(10, 0), edited);
    }
}

// An edit that records cells but changes nothing is taken back whole. When its cells took the
// rings past the budget, the budget dropped undone steps it could no longer reach: afterwards
// redo goes only as far as the steps still held whole, each redo is taken back by the undo after
// it, and no enabled command does nothing.
TEST_F(UndoBudgetTest, ATakenBackEditOffersRedoOnlyOfStepsStillHeld) {
    struct Case {
        const char* name;
        int cellsRecorded;      // by the edit that changes nothing
        double budgetInSteps;
        bool nearBudget;        // the budget leaves half a cell of room for the edit
        int redos;
    } cases[] = {
        {"a 20-cell edit, budget of 5.5 steps", 20, 5.5, false, 1},
        {"a 1-cell edit near the budget", 1, 10, true, 1},
        {"a 1-cell edit well within the budget", 1, 10, false, 2},
    };
    const size_t step = StepBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetUndoRings();
        ScopedUndoBudget scoped(static_cast<size_t>(static_cast<double>(step) * c.budgetInSteps));
        for (int k = 1; k <= 3; ++k) WideAction(k);
        UndoStep();
        UndoStep();
        ASSERT_EQ(Pitch(), 1);
        if (c.nearBudget)  // the new step takes the slot of the first undone one
            SetUndoByteBudget(UndoRingBytes() - gUndoRing[static_cast<size_t>((gUndoIndex + 1) % kUndoRingSize)].Bytes() +
                              SnapshotBytes(TakeCellSnapshot(10, 0)) / 2);

        UndoCheckpoint checkpoint;
        BeginUndoStep();
        for (int n = 0; n < c.cellsRecorded; ++n) RecordCellForUndo(10 + n % 10, n / 10);
        checkpoint.Discard();

        int redos = 0;
        while (RedoEnabled() && redos <= 3) {
            const int before = Pitch();
            RedoStep();
            EXPECT_EQ(Pitch(), before + 1) << "redo " << redos + 1;
            ASSERT_TRUE(UndoEnabled());
            UndoStep();
            EXPECT_EQ(Pitch(), before) << "undo after redo " << redos + 1;
            ASSERT_TRUE(RedoEnabled());
            RedoStep();
            ++redos;
        }
        EXPECT_EQ(redos, c.redos);
        const int redone = Pitch();
        RedoStep();
        EXPECT_EQ(Pitch(), redone);
        while (UndoEnabled() && Pitch() > 0) {
            const int before = Pitch();
            UndoStep();
            EXPECT_EQ(Pitch(), before - 1);
        }
        EXPECT_EQ(Pitch(), 0);
    }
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
