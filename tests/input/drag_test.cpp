#include "input/drag.h"

#include "input/button_dispatch.h"
#include "input/page_mouse.h"
#include "input_fixture.h"
#include "model/cell_predicates.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/undo.h"

namespace notarion {
namespace {

class DragTest : public InputTest {
protected:
    // A press in drag mode at (column, line, slot), then the drop at the target.
    void Drag(int column, int line, int slot, double toX, double toY) {
        OnPageMouseDown(kLeftButton, 0, X(column, line), Y(slot, line));
        gLeftButtonDown = 0;
        OnPageDragDrop(toX, toY);
    }
};

TEST_F(DragTest, NumberedNotesSnapToTheChordSlots) {
    Score();
    PressButton(31);
    const struct { int32_t dropSlot; int32_t landed; } cases[] = {
        {-3, -1}, {0, -1}, {3, 5}, {6, 5}, {7, 11}, {12, 11}, {13, 17}, {18, 17}, {19, 23}, {30, 23}};
    int column = 10;
    for (const auto& c : cases) {
        testworld::Note(column, 0, 4);
        SCOPED_TRACE(c.dropSlot);
        Drag(column, 0, 23, X(column + 1, 0), Y(c.dropSlot, 0));
        EXPECT_EQ(GetItemAttr(column + 1, 0, c.landed, 2), kCodeJianpuNote) << c.dropSlot;
        EXPECT_EQ(GetItemAttr(column, 0, 23, 2), 0) << c.dropSlot;
        column += 2;
    }
}

TEST_F(DragTest, ABarlineMovesThroughTheWholeSystem) {
    Score(3, kVoiceJianpu, 11);
    for (int line = 3; line <= 5; ++line) Bar(20, line);
    PressButton(31);
    testworld::Note(20, 4, 2);  // the pressed slot holds a note: the barline still wins
    Drag(20, 4, 23, X(24, 4), Y(23, 4));
    for (int line = 3; line <= 5; ++line) {
        EXPECT_FALSE(IsBar(20, line)) << line;
        EXPECT_TRUE(IsBar(24, line)) << line;
    }
    EXPECT_EQ(Degree(20, 4), 2);
    EXPECT_FALSE(IsBar(24, 0));
    EXPECT_EQ(gScoreModified, 1);
    UndoStep();
    for (int line = 3; line <= 5; ++line) {
        EXPECT_TRUE(IsBar(20, line)) << line;
        EXPECT_FALSE(IsBar(24, line)) << line;
    }
}

TEST_F(DragTest, ADropOnItsOwnPlaceChangesNothing) {
    Score();
    testworld::Note(10, 0, 4);
    PressButton(31);
    const int32_t undoIndex = gUndoIndex;
    Drag(10, 0, 23, X(10, 0), Y(20, 0));  // snaps back to slot 23
    EXPECT_EQ(Degree(10, 0), 4);
    EXPECT_EQ(gUndoIndex, undoIndex);
    EXPECT_EQ(gScoreModified, 0);
}

TEST_F(DragTest, OnlyADropEndingADragOnTheItemMovesIt) {
    Score();
    testworld::Note(10, 0, 4);
    PressButton(31);
    Drag(10, 0, 23, X(14, 0), Y(23, 0));
    EXPECT_EQ(Degree(14, 0), 4);
    testworld::Note(10, 0, 8);  // something new at the old place
    OnPageDragDrop(X(16, 0), Y(23, 0));  // a second drop without a new grab
    EXPECT_EQ(Degree(10, 0), 8);
    EXPECT_EQ(Degree(16, 0), 0);
    // A press on an empty slot of a column without a barline starts no drag.
    OnPageMouseDown(kLeftButton, 0, X(30, 0), Y(23, 0));
    EXPECT_EQ(gNoteDragArmed, 0);
    EXPECT_EQ(W().drags, 1);
}

TEST_F(DragTest, RowDragAddsTheDistanceToTheSpacingOffset) {
    Score();
    gLineLayouts[2].spacingOffset = 30;
    BeginRowDrag(2, 500, 1000);
    DragRowTo(500, 1000);  // no movement: nothing, the drag goes on
    EXPECT_EQ(gLineLayouts[2].spacingOffset, 30);
    EXPECT_EQ(gRowDragStart[0], 500);
    DragRowTo(510, 1240.4);
    EXPECT_EQ(gLineLayouts[2].spacingOffset, 270);
    EXPECT_EQ(gLineLayouts[2].customised, 1);
    EXPECT_EQ(gRowDragStart[0], 0);
    EXPECT_EQ(gScoreModified, 1);
    DragRowTo(0, 0);  // no row drag under way
    EXPECT_EQ(gLineLayouts[2].spacingOffset, 270);
}

}  // namespace
}  // namespace notarion
