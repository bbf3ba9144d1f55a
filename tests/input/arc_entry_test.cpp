// Two-click arc entry through the page click dispatch: the texts and codes both clicks leave,
// the adjustment dialog, the prompt label and the undo steps.
#include "input/arc_entry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "arcs/arc_options.h"
#include "arcs/arc_entry_view.h"
#include "arcs/bezier_dialog.h"
#include "click_fixture.h"
#include "layout/page_coords.h"
#include "model/arc_marks.h"
#include "model/line_tables.h"
#include "platform/screen.h"
#include "model/score_helpers.h"
#include "platform/msgbox.h"
#include "files/score_file.h"
#include "texts/global_texts.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace notarion {
namespace {

constexpr int kTie = 51, kSlur = 52, kTuplet = 53, kOldArc = 30, kVolta = 24, kSpan = 27;
constexpr std::u16string_view kZeroSlurHead = u"~圆滑头~0001~U~-0.00~0.00~-0.00~0.00";

std::u16string Text(int column, int line, int slot) {
    return GetItemText(column, line, slot, kAttrText);
}
int Code(int column, int line, int slot) { return GetItemCode(column, line, slot, kAttrCode); }

std::u16string ShapedMarker(std::u16string_view kind, int id) {
    const BezierDialogModel& d = CurrentBezierDialog();
    std::u16string direction;
    return BuildArcMarker(kind, id, direction, d.a1(), d.r1(), d.a2(), d.r2());
}

class StaffArcTest : public ClickTest {
protected:
    void SetUp() override {
        ClickTest::SetUp();
        Build(kVoiceStaff);
        StaffNote(10, 0, 20, 12);
        StaffNote(12, 0, 22, 12);
        StaffNote(10, 1, 20, 12);
        ResetUndoRings();
    }
    ScopedArcEntryView view;
    ScopedMessageBoxes boxes;
};

TEST_F(StaffArcTest, SlurLeftToRightHeadKeepsZeroShapeTailTakesTheDialogShape) {
    PressButton(kSlur);
    ClickCell(10, 0, 20);
    EXPECT_EQ(Text(10, 0, 20), kZeroSlurHead);
    EXPECT_EQ(gTwoClickStep, 1);
    EXPECT_EQ(gSlurEntryState, 1);
    const int redraws = Window().redraws;
    ClickCell(12, 0, 22);
    ASSERT_EQ(view.view.dialogs.size(), 1u);
    // Mean slot 21: the dialog starts with the curve above.
    EXPECT_FLOAT_EQ(view.view.dialogs[0].a1, 5.95f);
    // The same direction, up to whole turns (the chord slopes down by two slots).
    EXPECT_NEAR(std::remainder(CurrentBezierDialog().a1() - 5.95, 6.2831852), 0, 0.05);
    EXPECT_EQ(Text(10, 0, 20), kZeroSlurHead);
    EXPECT_EQ(Text(12, 0, 22), ShapedMarker(kSlurTailKind, 1));
    EXPECT_EQ(Code(10, 0, 20), kCodeStaffNote);
    EXPECT_EQ(Code(12, 0, 22), kCodeStaffNote);
    // The tool is armed for the next head and the page redrawn.
    EXPECT_EQ(gSlurEntryState, 2);
    EXPECT_EQ(gTwoClickStep, 2);
    EXPECT_GT(Window().redraws, redraws);
}

TEST_F(StaffArcTest, SlurRightToLeftPutsTheHeadOnTheSecondClick) {
    view.view.script = [](BezierDialogModel& d) {  // the user drags P1 before closing
        const BezierPoint p1 = d.geometry().points[1];
        d.LeftPress(p1.x, p1.y);
        d.LeftRelease(p1.x + 5, p1.y - 20);
    };
    PressButton(kSlur);
    ClickCell(12, 0, 22);
    ClickCell(10, 0, 20);
    ASSERT_EQ(view.view.dialogs.size(), 1u);
    EXPECT_EQ(Text(10, 0, 20), ShapedMarker(kSlurHeadKind, 1));
    EXPECT_EQ(Text(12, 0, 22), ShapedMarker(kSlurTailKind, 1));
    EXPECT_NE(Text(12, 0, 22).substr(10), std::u16string(kSlurAboveShapeTail));
}

TEST_F(StaffArcTest, TieOpensNoDialogAndCarriesTheZeroShape) {
    StaffNote(12, 0, 20, 12);
    PressButton(kTie);
    ClickCell(10, 0, 20);
    ClickCell(12, 0, 20);
    EXPECT_TRUE(view.view.dialogs.empty());
    EXPECT_EQ(Text(10, 0, 20), u"~延音头~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Text(12, 0, 20), u"~延音尾~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(gTieEntryState, 2);
}

TEST_F(StaffArcTest, TupletAndEndsOnEmptySlotsBecomeAnchors) {
    PressButton(kTuplet);
    ClickCell(10, 0, 15);
    ClickCell(12, 0, 15);
    EXPECT_EQ(Code(10, 0, 15), 30);
    EXPECT_EQ(Code(12, 0, 15), 31);
    EXPECT_EQ(Text(10, 0, 15), u"~连音头~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Text(12, 0, 15), u"~连音尾~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(gTupletEntryState, 2);
}

TEST_F(StaffArcTest, AnEndNeverTakesOverAnotherItem) {
    // A note that already ends an arc, and a slot holding a non-note item.
    SetItemAttr(12, 0, 22, kAttrText, u"~圆滑尾~0007~U~-0.00~0.00~-0.00~0.00");
    SetItemAttr(10, 0, 18, kAttrCode, kCodeBarline);
    PressButton(kTuplet);
    ClickCell(10, 0, 18);
    ClickCell(12, 0, 22);
    EXPECT_EQ(Code(10, 0, 18), kCodeBarline);
    EXPECT_EQ(Text(12, 0, 22), u"~圆滑尾~0007~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Code(10, 0, 17), 30);  // the nearest free slot, one up
    EXPECT_EQ(Code(12, 0, 21), 31);
}

class StaffArcVoicesTest : public ClickTest {
protected:
    ScopedArcEntryView view;
    ScopedMessageBoxes boxes;
};

TEST_F(StaffArcVoicesTest, TwoVoicesOfOneSystemAreJoinedAndAnotherSystemIsRefused) {
    struct Case { int secondLine; bool accepted; };
    for (const Case& c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.secondLine);
        Build(kVoiceStaff, 2);
        boxes.boxes.shown.clear();
        ResetUndoRings();
        {  // an earlier edit: the note the second click lands on
            ScopedUndoStep step;
            RecordCellForUndo(12, c.secondLine);
            StaffNote(12, c.secondLine, 20, 12);
        }
        const int32_t stepBefore = gUndoIndex;
        PressButton(kTie);
        ClickCell(10, 0, 20);  // an empty slot: a head anchor
        ClickCell(12, c.secondLine, 20);
        if (c.accepted) {
            EXPECT_EQ(GetBit(GetItemAttr(10, 0, 20, kAttrFlags), 0), 1);
            EXPECT_EQ(GetBit(GetItemAttr(12, 1, 20, kAttrFlags), 0), 1);
            EXPECT_TRUE(boxes.boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.boxes.shown[0].text, gMsgInputError);
            // Exactly what the first click wrote is gone: the anchor and its marker.
            EXPECT_EQ(FindItemBySlot(10, 0, 20), 0);
            EXPECT_EQ(Text(12, c.secondLine, 20), u"");
            EXPECT_EQ(gTieEntryState, 2);
            EXPECT_EQ(gTwoClickStep, 2);
            // The refused pair leaves no step: one Undo takes back the earlier edit.
            EXPECT_EQ(gUndoIndex, stepBefore);
            UndoStep();
            EXPECT_EQ(FindItemBySlot(12, c.secondLine, 20), 0);
        }
    }
}

TEST_F(StaffArcTest, SlurAcrossRowsAsksAndNoMovesTheTailOntoTheHeadsRow) {
    for (int answer : {kAnswerYes, kAnswerNo}) {
        SCOPED_TRACE(answer);
        boxes.boxes.shown.clear();
        boxes.boxes.QueueAnswer(answer);
        PressButton(kSlur);
        ClickCell(10, 0, 20);
        ClickCell(12, 1, 10);  // within the head row's reach of slots -3 to 43
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].title, u"请选择弧线的类型");
        const int id = gArcIdCounter;
        if (answer == kAnswerYes) {
            EXPECT_EQ(ArcIdInItemText(12, 1, 10), id);
        } else {
            EXPECT_EQ(FindItemBySlot(12, 1, 10), 0);
            int found = 0;
            for (int slot = -3; slot <= 46; ++slot)
                if (ArcIdInItemText(12, 0, slot) == id) found = slot;
            EXPECT_GT(found, 22);  // below the head's row: a slot past the staff
        }
        UndoStep();
    }
}

// The curve dialog starts from the end that becomes the head, whichever way the slur was
// clicked, so the page draws its first handle where the dialog showed it.
TEST_F(StaffArcTest, TheCurveDialogStartsFromTheHead) {
    struct Case {
        const char* name;
        int firstColumn, firstLine, firstSlot, secondColumn, secondLine, secondSlot;
        int answer;  // to the cross-row question, when it is asked
        int headColumn, headLine, headSlot;
    };
    const Case cases[] = {
        {"left to right", 10, 0, 20, 12, 0, 22, 0, 10, 0, 20},
        {"right to left", 12, 0, 22, 10, 0, 20, 0, 10, 0, 20},
        {"onto the next row, kept there", 10, 0, 20, 12, 1, 10, kAnswerYes, 10, 0, 20},
        {"onto the next row, moved back", 10, 0, 20, 12, 1, 10, kAnswerNo, 10, 0, 20},
        {"leftwards onto the next row", 12, 0, 22, 10, 1, 10, 0, 12, 0, 22},
        {"leftwards onto the row above", 12, 1, 10, 10, 0, 20, 0, 10, 0, 20},
    };
    StaffNote(12, 1, 10, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.view.dialogs.clear();
        if (c.answer != 0) boxes.boxes.QueueAnswer(c.answer);
        PressButton(kSlur);
        ClickCell(c.firstColumn, c.firstLine, c.firstSlot);
        // The head's point as the page stands when the dialog opens: the slur the first click
        // began runs on to its row's end until the second click ends it, and the rows make room
        // for it, and for the finished slur, as for any ink.
        const double tpp = gScreenTwipsPerPixel;
        const double headX = ColumnToX(c.headColumn, c.secondLine) / tpp;
        const double headY = LineSlotToY(c.headSlot, gLineToShownLine[c.headLine]) / tpp;
        ClickCell(c.secondColumn, c.secondLine, c.secondSlot);
        ASSERT_EQ(view.view.dialogs.size(), 1u);
        EXPECT_NEAR(view.view.dialogs[0].x1, headX, 1.0);
        EXPECT_NEAR(view.view.dialogs[0].y1, headY, 1.0);
        EXPECT_EQ(ArcIdInItemText(c.headColumn, c.headLine, c.headSlot), gArcIdCounter);
        EXPECT_EQ(Text(c.headColumn, c.headLine, c.headSlot).substr(0, 4), kSlurHeadKind);
        UndoStep();
    }
}

TEST_F(StaffArcTest, OneUndoAfterTheSecondClickGivesBackTheScoreBeforeTheFirst) {
    const UndoCellSnapshot head = TakeCellSnapshot(10, 0);
    const UndoCellSnapshot tail = TakeCellSnapshot(12, 0);
    PressButton(kSlur);
    ClickCell(10, 0, 15);
    ClickCell(12, 0, 22);
    UndoStep();
    EXPECT_TRUE(CellMatchesSnapshot(head));
    EXPECT_TRUE(CellMatchesSnapshot(tail));
}

TEST_F(StaffArcTest, AnotherToolTakesBackTheHalfEnteredHead) {
    const UndoCellSnapshot head = TakeCellSnapshot(10, 0);
    PressButton(kSlur);
    ClickCell(10, 0, 15);
    ASSERT_EQ(Code(10, 0, 15), 30);
    PressButton(-3);
    EXPECT_TRUE(CellMatchesSnapshot(head));
    EXPECT_EQ(gSlurEntryState, 0);
    RedoStep();  // nothing to bring the half arc back
    EXPECT_TRUE(CellMatchesSnapshot(head));
}

TEST_F(StaffArcTest, AnUndoBetweenTheClicksLeavesNoArcState) {
    const UndoCellSnapshot tail = TakeCellSnapshot(12, 0);
    PressButton(kSlur);
    ClickCell(10, 0, 20);
    UndoStep();
    EXPECT_EQ(Text(10, 0, 20), u"");
    ClickCell(12, 0, 22);  // a new first point, not a tail
    EXPECT_EQ(gTwoClickStep, 1);
    EXPECT_EQ(Text(12, 0, 22).substr(0, 4), kSlurHeadKind);
    EXPECT_EQ(Text(10, 0, 20), u"");
    UndoStep();
    EXPECT_TRUE(CellMatchesSnapshot(tail));
}

// --- numbered rows ----------------------------------------------------------------------------

class JianpuArcTest : public ClickTest {
protected:
    void SetUp() override {
        ClickTest::SetUp();
        Build(kVoiceJianpu);
        Note(10, 0, 1);
        Note(12, 0, 3);
        ResetUndoRings();
    }
    ScopedArcEntryView view;
    ScopedMessageBoxes boxes;
};

TEST_F(JianpuArcTest, SlurMarksBothNotesAndShowsThePrompt) {
    PressButton(kSlur);
    ClickCell(10, 0, 23);
    EXPECT_EQ(Text(10, 0, 23), u"");  // nothing written before the pair is complete
    ClickCell(12, 0, 23);
    EXPECT_EQ(Text(10, 0, 23), u"~YT0000~AA0000~SS0000");
    EXPECT_EQ(Text(12, 0, 23), u"~YW0000~AA0000~SS0000");
    EXPECT_EQ(view.view.prompts, (std::vector<std::u16string>{u"v 请输入圆滑尾", u"v"}));
    EXPECT_EQ(gTwoClickStep, 2);
    EXPECT_EQ(gSlurEntryState, 2);
    UndoStep();
    EXPECT_EQ(Text(10, 0, 23), u"");
    EXPECT_EQ(Text(12, 0, 23), u"");
}

TEST_F(JianpuArcTest, TieInOrderAndReversedOnAChord) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Note(10, 0, 5, 12, 17);
        Note(12, 0, 5, 12, 17);
        for (int slot : {23, 17}) {
            SetItemAttr(10, 0, slot, kAttrText, u"");
            SetItemAttr(12, 0, slot, kAttrText, u"");
        }
        PressButton(kTie);
        ClickCell(reversed ? 12 : 10, 0, 23);
        ClickCell(reversed ? 10 : 12, 0, 23);
        EXPECT_EQ(Text(10, 0, 23), u"~YY0000~AT0000~SS0000");
        EXPECT_EQ(Text(12, 0, 23), u"~YY0000~AW0000~SS0000");
        // Reversed entry spreads the marks over the chord's numbered notes only.
        EXPECT_EQ(Text(10, 0, 17), reversed ? u"~YY0000~AT0000~SS0000" : u"");
        EXPECT_EQ(Text(12, 0, 17), reversed ? u"~YY0000~AW0000~SS0000" : u"");
    }
}

TEST_F(JianpuArcTest, TieBetweenDifferentPitchesWarnsUnlessArcKindCheckIsOff) {
    // Notes 1 and 3 differ: the warning shows while the arc-kind check is on; the tie is
    // entered either way.
    for (int32_t off : {0, 1}) {
        SCOPED_TRACE(off);
        gArcKindAutoOff = off;
        boxes.boxes.shown.clear();
        SetItemAttr(10, 0, 23, kAttrText, u"");
        SetItemAttr(12, 0, 23, kAttrText, u"");
        PressButton(kTie);
        ClickCell(10, 0, 23);
        ClickCell(12, 0, 23);
        EXPECT_EQ(Text(12, 0, 23), u"~YY0000~AW0000~SS0000");
        ASSERT_EQ(boxes.boxes.shown.size(), off == 0 ? 1u : 0u);
        if (off == 0) {
            EXPECT_EQ(boxes.boxes.shown[0].text, gMsgTieDifferentPitches);
        }
    }
}

TEST_F(JianpuArcTest, TieStartedOffTheChordSlotsIsIgnored) {
    PressButton(kTie);
    ClickCell(10, 0, 20);
    EXPECT_EQ(gTwoClickStep, 2);
    EXPECT_TRUE(view.view.prompts.empty());
}

TEST_F(JianpuArcTest, TupletTailOnAnEmptyCellIsAnchor17) {
    PressButton(kTuplet);
    ClickCell(10, 0, 23);
    ClickCell(14, 0, 23);
    EXPECT_EQ(Text(10, 0, 23), u"~YY0000~AA0000~ST0000");
    EXPECT_EQ(Code(14, 0, 23), 17);
    EXPECT_EQ(view.view.prompts.front(), u"v 请输入连音尾");
}

TEST_F(JianpuArcTest, AClickBesideTheNotesMovesTheArcOntoSlot23) {
    PressButton(kSlur);
    ClickCell(10, 0, 20);
    ClickCell(12, 0, 20);
    EXPECT_EQ(Text(10, 0, 23), u"~YT0000~AA0000~SS0000");
    EXPECT_EQ(Text(12, 0, 23), u"~YW0000~AA0000~SS0000");
    EXPECT_EQ(FindItemBySlot(10, 0, 20), 0);
}

TEST_F(JianpuArcTest, OlderArcTextAndAnchors) {
    PressButton(kOldArc);
    ClickCell(10, 0, 23);
    EXPECT_EQ(Text(10, 0, 23), u"弧线头");
    ClickCell(14, 0, 23);
    EXPECT_EQ(Code(14, 0, 23), 29);
    // Reversed: the older head on an empty slot, the first point's note becomes the tail.
    SetItemAttr(12, 0, 23, kAttrText, u"");
    ClickCell(12, 0, 23);
    ClickCell(8, 0, 23);
    EXPECT_EQ(Code(8, 0, 23), 28);
    EXPECT_EQ(Text(12, 0, 23), u"弧线尾");
}

TEST_F(JianpuArcTest, VoltaBothWaysThroughTheSystem) {
    VoltaNumberText = u"1.";
    PressButton(kVolta);
    ClickCell(10, 0, 30);
    EXPECT_EQ(Code(10, 0, 16), 34);
    EXPECT_EQ(Text(10, 0, 16), u"1.");
    ClickCell(14, 0, 30);
    EXPECT_EQ(Code(14, 0, 16), 35);
    EXPECT_FALSE(Window().ToolbarButtonPressed(u"a24"));
    // The button came up: clicks write nothing until it is pressed again, with its number.
    ClickCell(20, 0, 16);
    ClickCell(18, 0, 16);
    EXPECT_EQ(Code(18, 0, 16), 0);
    EXPECT_EQ(Code(20, 0, 16), 0);
    VoltaNumberText = u"2.";
    PressButton(kVolta);
    ClickCell(20, 0, 16);
    ClickCell(18, 0, 16);
    EXPECT_EQ(Code(18, 0, 16), 34);
    EXPECT_EQ(Code(20, 0, 16), 35);
    EXPECT_EQ(Text(18, 0, 16), u"2.");
}

TEST_F(JianpuArcTest, VoltaOnAnOccupiedSlot16IsRefused) {
    SetItemAttr(10, 0, 16, kAttrCode, kCodeBarline);
    PressButton(kVolta);
    ClickCell(10, 0, 30);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(Code(10, 0, 16), kCodeBarline);
    EXPECT_EQ(gTwoClickStep, 2);
}

// The volta goes into slot 16 of every line of the system: an item there in any line refuses
// the click with a message, and nothing is written. A refused second click keeps the first
// point, so the next click on a free column finishes the volta as one undo step.
TEST_F(JianpuArcTest, AVoltaIsRefusedWhereAnyLineOfTheSystemHoldsAnItemAtSlot16) {
    Build(kVoiceJianpu, 2);
    SetItemAttr(10, 1, 16, kAttrCode, kCodeAccent);
    SetItemAttr(14, 1, 16, kAttrCode, kCodeAccent);
    ResetUndoRings();
    VoltaNumberText = u"2.";
    const Snapshot before = TakeSnapshot(1);
    PressButton(kVolta);
    ClickCell(10, 0, 30);  // the first point over the accent of line 1
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgInputError);
    EXPECT_EQ(TakeSnapshot(1), before);
    EXPECT_EQ(gTwoClickStep, 2);
    ClickCell(12, 0, 30);
    EXPECT_EQ(gTwoClickStep, 1);
    const Snapshot firstPoint = TakeSnapshot(1);
    ClickCell(14, 0, 30);  // the second point over the other accent
    ASSERT_EQ(boxes.boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.boxes.shown[1].text, gMsgInputError);
    EXPECT_EQ(TakeSnapshot(1), firstPoint);
    EXPECT_EQ(Code(14, 1, 16), kCodeAccent);
    EXPECT_EQ(gTwoClickStep, 1);
    ClickCell(16, 0, 30);
    EXPECT_EQ(gTwoClickStep, 0) << "the volta entered, its button comes up";
    for (int line : {0, 1}) {
        EXPECT_EQ(Code(12, line, 16), 34);
        EXPECT_EQ(Code(16, line, 16), 35);
        EXPECT_EQ(Text(16, line, 16), u"2.");
    }
    UndoStep();
    EXPECT_EQ(TakeSnapshot(1), before);
}

// The first points that write at the first click (older arc, volta, span arc) are taken back
// exactly by choosing another tool; after an Undo between the two clicks no arc state is left,
// and the next click is a new first point.
TEST_F(JianpuArcTest, AHalfEnteredFirstPointGoesWithAnotherToolOrAnUndo) {
    struct Case {
        const char* name;
        int tool, column, slot;
        int writtenSlot, code;
        std::u16string text;
    };
    const Case cases[] = {
        {"older arc on a note", kOldArc, 10, 23, 23, kCodeJianpuNote, u"弧线头"},
        {"older arc beside the notes", kOldArc, 14, 23, 23, 28, u""},
        {"volta", kVolta, 14, 30, 16, 34, u"1."},
        {"span arc", kSpan, 14, 20, 20, 36, u""},
    };
    for (bool byUndo : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (byUndo ? ", undone" : ", another tool"));
            VoltaNumberText = u"1.";
            const Snapshot before = TakeSnapshot(7);
            PressButton(c.tool);
            ClickCell(c.column, 0, c.slot);
            ASSERT_EQ(Code(c.column, 0, c.writtenSlot), c.code);
            ASSERT_EQ(Text(c.column, 0, c.writtenSlot), c.text);
            ASSERT_EQ(gTwoClickStep, 1);
            if (byUndo) {
                UndoStep();
                EXPECT_EQ(TakeSnapshot(7), before);
                ClickCell(c.column, 0, c.slot);  // a new first point, not a second
                EXPECT_EQ(gTwoClickStep, 1);
                EXPECT_EQ(Code(c.column, 0, c.writtenSlot), c.code);
            }
            PressButton(-3);
            EXPECT_EQ(TakeSnapshot(7), before);
            EXPECT_EQ(gSlurEntryState, 0);
            EXPECT_EQ(gJianpuArcEntryStateA, 0);
            EXPECT_EQ(gJianpuArcEntryStateB, 0);
            RedoStep();  // nothing brings the half arc back
            EXPECT_EQ(TakeSnapshot(7), before);
        }
    }
}

TEST_F(JianpuArcTest, SpanArcsAcrossRowsStayOnTheHeadsRow) {
    struct Case { int headLine, secondColumn, secondLine, tailSlot, headCode, tailCode; };
    for (const Case& c : {Case{1, 14, 2, 17, 36, 37}, Case{1, 14, 0, 23, 36, 37},
                          Case{1, 8, 1, 20, 39, 38}}) {
        SCOPED_TRACE(c.secondColumn * 10 + c.secondLine);
        PressButton(kSpan);
        ClickCell(10, c.headLine, 20);
        EXPECT_EQ(Code(10, c.headLine, 20), 36);
        ClickCell(c.secondColumn, c.secondLine, 20);
        EXPECT_EQ(Code(c.secondColumn, c.headLine, c.tailSlot), c.tailCode);
        EXPECT_EQ(Code(10, c.headLine, 20), c.headCode);
        UndoStep();
        EXPECT_EQ(FindItemBySlot(10, c.headLine, 20), 0);
    }
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// A second tie through the middle note 12 of a tie joins the chain, whichever way each tie is
// entered: the chain keeps the id of the tie that stands, and one Undo takes the second tie back
// whole.
TEST_F(StaffArcTest, ATieThroughAChainNoteJoinsTheChainEnteredEitherWay) {
    struct Case {
        const char* name;
        int firstHead, firstTail, secondFrom, secondTo;
        std::u16string id;
    };
    const Case cases[] = {
        {"begun where a tie ends", 10, 12, 12, 14, u"0001"},
        {"ended where a tie begins", 12, 14, 10, 12, u"0002"},
        {"right to left, the earlier tie stands", 10, 12, 14, 12, u"0001"},
        {"right to left, the later tie stands", 12, 14, 12, 10, u"0002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(kVoiceStaff);
        for (int column : {10, 12, 14}) StaffNote(column, 0, 20, 12);
        ResetUndoRings();
        gArcIdCounter = 0;
        PressButton(kTie);
        ClickCell(c.firstHead, 0, 20);
        ClickCell(c.firstTail, 0, 20);
        const Snapshot before = TakeSnapshot(0);
        ClickCell(c.secondFrom, 0, 20);
        ClickCell(c.secondTo, 0, 20);
        EXPECT_EQ(Text(10, 0, 20), u"~延音头~" + c.id + u"~U~-0.00~0.00~-0.00~0.00");
        EXPECT_EQ(Text(12, 0, 20), u"");
        EXPECT_EQ(Text(14, 0, 20), u"~延音尾~" + c.id + u"~U~-0.00~0.00~-0.00~0.00");
        for (int column : {10, 12, 14}) EXPECT_EQ(Code(column, 0, 20), kCodeStaffNote) << column;
        UndoStep();
        EXPECT_EQ(TakeSnapshot(0), before);
    }
}

// A tie clicked right to left from the note where another tie ends, back past that tie's head,
// ends on that note instead of continuing the tie: it leaves what the same tie entered left to
// right leaves, and no two heads carry one id, also once the ids have run out.
TEST_F(StaffArcTest, ATieEndedWhereAnotherEndsTakesAnIdOfItsOwnEnteredEitherWay) {
    for (const int counter : {0, kMaxArcId}) {
        SCOPED_TRACE(counter);
        std::vector<std::u16string> texts[2];
        for (const bool rightToLeft : {false, true}) {
            Build(kVoiceStaff);
            for (int column : {10, 12, 14}) StaffNote(column, 0, 20, 12);
            ResetUndoRings();
            gArcIdCounter = counter;
            PressButton(kTie);
            ClickCell(12, 0, 20);
            ClickCell(14, 0, 20);
            ClickCell(rightToLeft ? 14 : 10, 0, 20);
            ClickCell(rightToLeft ? 10 : 14, 0, 20);
            for (int column : {10, 12, 14}) texts[rightToLeft].push_back(Text(column, 0, 20));
            EXPECT_NE(ArcIdInItemText(10, 0, 20), ArcIdInItemText(12, 0, 20)) << rightToLeft;
            EXPECT_EQ(ArcIdInItemText(10, 0, 20), ArcIdInItemText(14, 0, 20)) << rightToLeft;
        }
        EXPECT_EQ(texts[1], texts[0]);
    }
}

TEST_F(JianpuArcTest, TiesThroughAMiddleNoteBecomeOneChain) {
    Note(14, 0, 1);
    SetItemAttr(12, 0, 23, kAttrPitch, 1);
    PressButton(kTie);
    ClickCell(10, 0, 23);
    ClickCell(12, 0, 23);
    ClickCell(12, 0, 23);
    ClickCell(14, 0, 23);
    EXPECT_EQ(Text(10, 0, 23), u"~YY0000~AT0000~SS0000");
    EXPECT_EQ(Text(12, 0, 23), u"");
    EXPECT_EQ(Text(14, 0, 23), u"~YY0000~AW0000~SS0000");
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// Every item of the score that carries an arc end or the volta: cell, slot, code and text.
std::vector<std::tuple<int, int, int, int, std::u16string>> ArcEnds() {
    std::vector<std::tuple<int, int, int, int, std::u16string>> ends;
    for (int l = gCellGrid.kFirstLine; l <= gCellGrid.LastLine(); ++l)
        for (int c = gCellGrid.FirstColumn(); c <= gCellGrid.LastColumn(); ++c)
            for (int n = 1; n <= gCellGrid(c, l).itemCount; ++n) {
                const ScoreItem* item = CellItem(c, l, n);
                const bool anchor = (item->code >= 28 && item->code <= 39) || item->code == 16 ||
                                    item->code == 17;
                if (anchor || !item->text.empty())
                    ends.emplace_back(c, l, item->slot, item->code, item->text);
            }
    return ends;
}

void SaveAndReadBack(const char* name) {
    auto before = ArcEnds();
    ASSERT_FALSE(before.empty());
    const std::string path = std::string(NOTARION_TEST_OUTPUT_DIR) + "/" + name;
    std::u16string path16(path.begin(), path.end());
    ASSERT_TRUE(SaveScoreFile(path16));
    ASSERT_TRUE(OpenScoreFile(path16));
    auto after = ArcEnds();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(StaffArcTest, ScriptedStaffArcsSurviveSavingAndReading) {
    view.view.script = [](BezierDialogModel& d) {  // the first slur is reshaped
        const BezierPoint p1 = d.geometry().points[1];
        d.LeftPress(p1.x, p1.y);
        d.LeftRelease(p1.x + 10, p1.y - 30);
    };
    for (int c = 14; c <= 20; c += 2) StaffNote(c, 0, 21, 12);
    PressButton(kSlur);
    ClickCell(10, 0, 20);
    ClickCell(14, 0, 21);
    view.view.script = nullptr;
    ClickCell(16, 0, 21);
    ClickCell(20, 0, 21);
    PressButton(kTie);  // a tie chain 14-16-18
    ClickCell(14, 0, 21);
    ClickCell(16, 0, 21);
    ClickCell(16, 0, 21);
    ClickCell(18, 0, 21);
    PressButton(kTuplet);
    ClickCell(10, 0, 20);
    ClickCell(14, 0, 21);
    // The tie on the slur's last note moved the slur's tail beside the note, onto an anchor.
    EXPECT_EQ(ArcIdInItemText(14, 0, 20), 1);
    EXPECT_EQ(GetItemCode(14, 0, 20, kAttrCode), 31);
    SaveAndReadBack("arcs_staff.mjp");
    EXPECT_GE(gArcIdCounter, 4);
}

TEST_F(JianpuArcTest, ScriptedNumberedArcsSurviveSavingAndReading) {
    for (int c = 14; c <= 20; c += 2) Note(c, 0, 5);
    PressButton(kSlur);
    ClickCell(10, 0, 23);
    ClickCell(12, 0, 23);
    PressButton(kTie);
    ClickCell(14, 0, 23);
    ClickCell(16, 0, 23);
    ClickCell(16, 0, 23);
    ClickCell(18, 0, 23);
    PressButton(kTuplet);
    ClickCell(14, 0, 23);
    ClickCell(18, 0, 23);
    VoltaNumberText = u"1.";
    PressButton(kVolta);
    ClickCell(12, 0, 30);
    ClickCell(20, 0, 30);
    SaveAndReadBack("arcs_jianpu.mjp");
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// Once the ids have run out, a staff arc takes the smallest id no marker carries, and the
// counter stays at the last id: the next arc looks the ids up again instead of taking the one
// after the reused id, which a tie of the score (id 2 here) still carries.
TEST_F(StaffArcTest, ArcsAfterTheIdsRanOutTakeIdsNoOtherArcCarries) {
    Build(kVoiceStaff);
    for (int column : {10, 12, 14, 16, 18, 20}) StaffNote(column, 0, 20, 12);
    SetItemAttr(18, 0, 20, kAttrText, u"~延音头~0002~U~-0.00~0.00~-0.00~0.00");
    SetItemAttr(20, 0, 20, kAttrText, u"~延音尾~0002~U~-0.00~0.00~-0.00~0.00");
    ResetUndoRings();
    gArcIdCounter = kMaxArcId;
    PressButton(kTie);
    ClickCell(10, 0, 20);
    ClickCell(12, 0, 20);
    ClickCell(14, 0, 20);
    ClickCell(16, 0, 20);
    EXPECT_EQ(Text(10, 0, 20), u"~延音头~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Text(14, 0, 20), u"~延音头~0003~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Text(16, 0, 20), u"~延音尾~0003~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Text(18, 0, 20), u"~延音头~0002~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(gArcIdCounter, kMaxArcId);
}

}  // namespace
}  // namespace notarion
