// The eraser (tool 38) and the connecting-line tool (tool 9), each click one undo step.
#include "input/erase.h"

#include "click_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

// Tests place notes, barlines and marks straight into the cells, which records no undo step, then
// click and read item codes back, where 0 means an empty slot. EraseAndCheckUndo compares
// snapshots around one Undo and one Redo. It ends on the redone state, so checks that follow it
// see the score after the erasure.
constexpr int kEraser = 38;

class EraseTest : public ClickTest {
protected:
    // The two lines form one system, which lets the barline and volta tests check that a click on
    // one line also clears the other.
    void SetUp() override {
        ClickTest::SetUp();
        Build(kVoiceJianpu, 2);
    }
    // Erases at the place and checks that one Undo gives the score back and Redo the erase.
    void EraseAndCheckUndo(int column, int line, int slot) {
        const auto before = TakeSnapshot(7);
        ASSERT_TRUE(Click(kEraser, column, line, slot));
        const auto after = TakeSnapshot(7);
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before);
        RedoStep();
        EXPECT_EQ(TakeSnapshot(7), after);
    }
};

// The click lands on slot 20 while the barline's code is read at slot 45, so the eraser must find
// a barline by its column and not by the slot clicked.
TEST_F(EraseTest, ABarlineBesideNothingGoesFromTheWholeSystem) {
    Bar(10, 0);
    Bar(10, 1);
    EraseAndCheckUndo(10, 0, 20);
    EXPECT_EQ(Attr(10, 0, 45, kAttrCode), 0);
    EXPECT_EQ(Attr(10, 1, 45, kAttrCode), 0);
}

TEST_F(EraseTest, ABarlineStaysForAClickAtSlot34OrBelow) {
    Bar(10, 0);
    Bar(10, 1);
    EXPECT_FALSE(Click(kEraser, 10, 0, 34));
    EXPECT_TRUE(IsBar(10, 0));
    EXPECT_TRUE(IsBar(10, 1));
}

TEST_F(EraseTest, AMainNoteGoesWithItsGraceAnchorAndGraceNotes) {
    Note(8, 0, 4);
    SetItemAttr(8, 0, 20, kAttrCode, kCodeGraceBefore);
    for (int s : {21, 22, 24, 25}) Note(8, 0, 1, 24, s);
    EraseAndCheckUndo(8, 0, 23);
    for (int s : {20, 21, 22, 23, 24, 25}) EXPECT_EQ(Attr(8, 0, s, kAttrCode), 0) << s;
    EXPECT_EQ(gUndoIndex, 1);  // one click, one step
}

TEST_F(EraseTest, AGraceNoteInSlot21GoesAloneAfterTheHint) {
    Note(8, 0, 4);
    SetItemAttr(8, 0, 20, kAttrCode, kCodeGraceBefore);
    Note(8, 0, 1, 24, 21);
    Note(8, 0, 2, 24, 22);
    EraseAndCheckUndo(8, 0, 21);
    // A count of one also shows that the Undo and Redo inside the helper bring up no further hint.
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgGraceNoteEraseHint);
    EXPECT_EQ(Attr(8, 0, 21, kAttrCode), 0);
    EXPECT_EQ(Attr(8, 0, 22, kAttrCode), kCodeJianpuNote);
    EXPECT_EQ(Attr(8, 0, 23, kAttrCode), kCodeJianpuNote);
    EXPECT_EQ(Attr(8, 0, 20, kAttrCode), kCodeGraceBefore);
}

// An empty column beside a note stands for the sign next to it: column 9 clears the dot of the
// note in column 8, and column 11 the accidental of the note in column 12.
TEST_F(EraseTest, TheDotsOfTheNoteBeforeAndTheAccidentalOfTheNoteAfter) {
    Note(8, 0, 4);
    SetItemAttr(8, 0, 23, kAttrDots, 1);
    EraseAndCheckUndo(9, 0, 23);
    EXPECT_EQ(Attr(8, 0, 23, kAttrDots), 0);
    EXPECT_EQ(Attr(8, 0, 23, kAttrCode), kCodeJianpuNote);

    Note(12, 0, 4);
    SetItemAttr(12, 0, 23, kAttrAccidental, -1);
    EraseAndCheckUndo(11, 0, 23);
    EXPECT_EQ(Attr(12, 0, 23, kAttrAccidental), 0);
    EXPECT_EQ(Attr(12, 0, 23, kAttrCode), kCodeJianpuNote);
}

TEST_F(EraseTest, AVoltaGoesFromTheWholeSystem) {
    for (int line : {0, 1}) SetItemAttr(10, line, 16, kAttrCode, kCodeVoltaStart);
    EraseAndCheckUndo(10, 1, 16);
    EXPECT_EQ(Attr(10, 0, 16, kAttrCode), 0);
    EXPECT_EQ(Attr(10, 1, 16, kAttrCode), 0);
}

TEST_F(EraseTest, ClefsAddedByHandKeepNotesButBarlinesStillGo) {
    gClefAddManual = 1;
    Note(8, 0, 4);
    Bar(10, 0);
    Bar(10, 1);
    EXPECT_FALSE(Click(kEraser, 8, 0, 23));
    EXPECT_EQ(Degree(8, 0), 4);
    EXPECT_TRUE(Click(kEraser, 10, 0, 20));
    EXPECT_FALSE(IsBar(10, 0));
    // The flag is a global, so it is put back for the tests that follow.
    gClefAddManual = 0;
}

// The remaining tones of a chord gather down to slot 23 and keep their duration.
TEST_F(EraseTest, TheRemainingChordTonesKeepTheirDuration) {
    // The tones sit in slots 23, 17 and 11. Erasing the one in 23 moves pitch 4 from 17 to 23 and
    // pitch 16 from 11 to 17.
    Note(8, 0, 1, 24);
    Note(8, 0, 4, 24, 17);
    Note(8, 0, 16, 24, 11);
    EraseAndCheckUndo(8, 0, 23);
    EXPECT_EQ(Attr(8, 0, 23, kAttrPitch), 4);
    EXPECT_EQ(Attr(8, 0, 17, kAttrPitch), 16);
    EXPECT_EQ(Attr(8, 0, 23, kAttrDuration), 24);
    EXPECT_EQ(Attr(8, 0, 17, kAttrDuration), 24);
}

TEST_F(EraseTest, ToolNineKeepsANoteWithoutItsArcMarksAndRemovesASymbol) {
    Note(8, 0, 4);
    SetItemAttr(8, 0, 23, kAttrText, std::u16string_view(u"圆滑头"));
    SetItemAttr(8, 0, 16, kAttrCode, kCodeAccent);
    EXPECT_TRUE(Click(9, 8, 0, 23));
    EXPECT_EQ(Degree(8, 0), 4);
    EXPECT_EQ(GetItemText(8, 0, 23, kAttrText), u"");
    EXPECT_TRUE(Click(9, 8, 0, 16));
    EXPECT_EQ(Attr(8, 0, 16, kAttrCode), 0);
    // One Undo reverts only the latest click, the one on the accent in slot 16.
    UndoStep();
    EXPECT_EQ(Attr(8, 0, 16, kAttrCode), kCodeAccent);
}

TEST_F(EraseTest, AnEmptySpotChangesNothingAndLeavesNoStep) {
    EXPECT_FALSE(Click(kEraser, 20, 0, 23));
    EXPECT_EQ(gUndoIndex, 0);
    EXPECT_EQ(gScoreModified, 0);
}

}  // namespace
}  // namespace notarion
