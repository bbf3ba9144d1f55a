#include "input/page_mouse.h"

#include "input/button_dispatch.h"
#include "input/pointer_tracking.h"
#include "input/popup_menu.h"
#include "model/cell_predicates.h"
#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "input_fixture.h"
#include "layout/chord_tones.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/undo.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class PageMouseTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        SetPageClickHandler([this](int32_t& x, int32_t& y) {
            clicks.push_back({x, y});
            if (enterOnClick) {
                // A click that enters a note into the clicked cell, as the click entry does.
                const int32_t line = 0;
                const int32_t column = XToColumn(x, line);
                BeginUndoStep();
                RecordCellForUndo(column, line);
                testworld::Note(column, line, 16);
            }
        });
    }
    void TearDown() override {
        SetPageClickHandler(nullptr);
        InputTest::TearDown();
    }
    void Click(int32_t button, double x, double y) {
        OnPageMouseDown(button, 0, x, y);
        OnPageMouseUp(button, 0, x, y);
    }
    struct Point { int32_t x, y; };
    std::vector<Point> clicks;
    bool enterOnClick = false;
};

TEST_F(PageMouseTest, PressOnlyArmsAndTheLeftReleaseClicks) {
    Score();
    const double x = X(10, 0), y = Y(23, 0);
    OnPageMouseDown(kLeftButton, 0, x, y);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(gLeftButtonDown, 1);
    OnPageMouseUp(kLeftButton, 0, x + 0.4, y);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].x, static_cast<int32_t>(x));
    EXPECT_EQ(gClickY, static_cast<int32_t>(y));
    // A release without a press on the page (the one after a double click) edits nothing.
    OnPageMouseUp(kLeftButton, 0, x, y);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PageMouseTest, RightReleasesCycleTheNumberedValues) {
    Score();
    const char16_t* expected[] = {u"a76", u"a75", u"a74", u"a77", u"a76", u"a75"};
    for (const char16_t* key : expected) {
        Click(kRightButton, X(10, 0), Y(23, 0));
        for (int32_t code = 72; code <= 79; ++code)
            EXPECT_EQ(W().Pressed(2, ButtonKey(code)), ButtonKey(code) == key) << code;
        EXPECT_EQ(gScoreModified, 1);
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PageMouseTest, RightReleasesOnAStaffLinePressTheHalfNoteFirst) {
    Score(1, kVoiceStaff);
    const int32_t expected[] = {-2, -3, -4, -5, -2};
    for (int32_t code : expected) {
        W().log.clear();
        Click(kRightButton, X(10, 0), Y(23, 0));
        EXPECT_EQ(gCurrentTool, code);
        EXPECT_TRUE(W().Pressed(30, ButtonKey(code)));
    }
    // The chosen button already down: the tool ends as "a-2".
    PressButton(-3);
    Click(kRightButton, X(10, 0), Y(23, 0));  // the cycle picks "a-3"
    EXPECT_EQ(gCurrentTool, -2);
}

TEST_F(PageMouseTest, DoubleClickClearsTheChordSlotsAndIsOneStep) {
    Score();
    SetItemAttr(10, 0, 22, 2, 7.0);  // an item above the note
    SetItemAttr(10, 0, 24, 2, 8.0);  // and one below it
    testworld::Note(10, 0, 4);
    const double x = X(10, 0), y = Y(23, 0);
    Click(kLeftButton, x, y);  // the click enters nothing here
    OnPageDoubleClick();
    OnPageMouseUp(kLeftButton, 0, x, y);  // the release after the double click
    for (int32_t slot : {22, 23, 24}) EXPECT_EQ(GetItemAttr(10, 0, slot, 2), 0) << slot;
    EXPECT_EQ(gScoreModified, 1);
    EXPECT_EQ(clicks.size(), 1u);
    UndoStep();
    EXPECT_EQ(Degree(10, 0), 4);
    EXPECT_EQ(GetItemAttr(10, 0, 22, 2), 7);
    RedoStep();
    EXPECT_EQ(Degree(10, 0), 0);
}

// A chord whose two lower gaps each hold three high dots: the tones over them stand higher
// than their slots. Hovering over each tone where it is drawn finds that tone, and a double
// click on the top tone's digit clears that tone alone.
TEST_F(PageMouseTest, PointerFindsTheChordToneDrawnOverAGapGrownForThreeDots) {
    Score();
    const int32_t tones[] = {23, 17, 11};
    for (int32_t slot : tones) {
        SetItemAttr(10, 0, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(10, 0, slot, kAttrPitch, 4);
        SetItemAttr(10, 0, slot, kAttrDuration, kDurationQuarter);
    }
    SetItemAttr(10, 0, 23, kAttrOctave, 13);
    SetItemAttr(10, 0, 17, kAttrOctave, 13);
    ASSERT_GT(ChordToneLift(10, 0, 11), gLineUnit) << "the top tone stands over two grown gaps";
    const double x = X(10, 0);
    const auto drawnY = [&](int32_t slot) { return Y(slot, 0) - ChordToneLift(10, 0, slot); };
    gSlideInputMode = 1;  // no slide input here
    for (int32_t slot : tones) {
        OnPageMouseMove(0, 0, x, drawnY(slot));
        EXPECT_EQ(gHoverActive, -1) << slot;
        EXPECT_EQ(gHoverSlot, slot);
    }
    gSlideInputMode = 0;
    Click(kLeftButton, x, drawnY(11));
    OnPageDoubleClick();
    OnPageMouseUp(kLeftButton, 0, x, drawnY(11));
    EXPECT_EQ(GetItemCode(10, 0, 11, kAttrCode), 0) << "the top tone is cleared";
    EXPECT_EQ(GetItemCode(10, 0, 17, kAttrCode), kCodeJianpuNote);
    EXPECT_EQ(GetItemCode(10, 0, 23, kAttrCode), kCodeJianpuNote);
}

TEST_F(PageMouseTest, DoubleClickJoinsTheStepOfAClickThatEnteredTheCell) {
    Score();
    enterOnClick = true;
    const double x = X(12, 0), y = Y(23, 0);
    Click(kLeftButton, x, y);
    ASSERT_EQ(Degree(12, 0), 16);
    OnPageDoubleClick();
    EXPECT_EQ(Degree(12, 0), 0);
    UndoStep();  // one undo: the cell as it was before the first click
    EXPECT_EQ(Degree(12, 0), 0);
    EXPECT_FALSE(CellHasNote(12, 0));
}

TEST_F(PageMouseTest, DoubleClickAfterAClickWithoutAStepKeepsOlderSteps) {
    Score();
    testworld::Note(20, 0, 2);
    BeginUndoStep();  // an older, unrelated step
    RecordCellForUndo(30, 0);
    testworld::Note(30, 0, 8);
    const double x = X(20, 0), y = Y(23, 0);
    Click(kLeftButton, x, y);  // enters nothing
    OnPageDoubleClick();
    EXPECT_EQ(Degree(20, 0), 0);
    UndoStep();  // the double click's own step
    EXPECT_EQ(Degree(20, 0), 2);
    EXPECT_EQ(Degree(30, 0), 8);
    UndoStep();  // the older step, untouched
    EXPECT_EQ(Degree(30, 0), 0);
}

TEST_F(PageMouseTest, NothingHappensWhilePlaying) {
    Score();
    testworld::Note(10, 0, 4);
    W().playing = true;
    Click(kLeftButton, X(10, 0), Y(23, 0));
    Click(kRightButton, X(10, 0), Y(23, 0));
    OnPageDoubleClick();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(Degree(10, 0), 4);
    EXPECT_TRUE(W().popups.empty());
    EXPECT_EQ(gScoreModified, 0);
    // Not even the rows hint.
    Click(kLeftButton, X(10, 0), W().picHeight - 10);
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

TEST_F(PageMouseTest, AddLineQuestionOncePerPressWithMessageAndTitleRightWayRound) {
    Score(1, kVoiceJianpu, 1);  // two lines: the page ends early
    const double y = Y(44, 1) + 200;
    boxes.boxes.QueueAnswer(kAnswerYes);
    OnPageMouseDown(kLeftButton, 0, X(10, 1), y);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, AddLineQuestion());
    EXPECT_EQ(boxes.boxes.shown[0].title, AddLineTitle());
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(std::count(W().log.begin(), W().log.end(), "add line"), 1);
    // Moves with the button held do not repeat the press.
    OnPageMouseMove(kLeftButton, 0, X(11, 1), y + 30);
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
    // No or Cancel add nothing.
    boxes.boxes.QueueAnswer(kAnswerNo);
    OnPageMouseDown(kLeftButton, 0, X(10, 1), y);
    EXPECT_EQ(std::count(W().log.begin(), W().log.end(), "add line"), 1);
}

TEST_F(PageMouseTest, RowsHintAfterALeftReleaseInTheBottomBand) {
    Score();
    const double bottom = W().picHeight - 300;
    OnPageMouseDown(kRightButton, 0, X(10, 0), bottom);
    OnPageMouseUp(kRightButton, 0, X(10, 0), bottom);
    EXPECT_TRUE(boxes.boxes.shown.empty());
    boxes.boxes.defaultAnswer = kAnswerNo;
    Click(kLeftButton, X(10, 0), bottom);
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgRowsPagesHint);
}

TEST_F(PageMouseTest, SlideStyleSwitchesOnTheDegreeButtons) {
    gSlideInputMode = 0;
    OnToolbarButtonClick(u"a46");  // plain buttons: they become check buttons
    EXPECT_EQ(gSlideInputMode, 1);
    EXPECT_EQ(W().ButtonStyle(1, u"a44"), 1);
    EXPECT_EQ(W().ButtonStyle(1, u"a42"), 1);
    EXPECT_EQ(gCurrentTool, 46);
    OnToolbarButtonClick(u"a46");  // the pressed one again: plain, slide input runs again
    EXPECT_EQ(gSlideInputMode, 0);
    EXPECT_EQ(W().ButtonStyle(1, u"a46"), 0);
    OnToolbarButtonClick(u"a42");  // 42 never changes the style
    EXPECT_EQ(gSlideInputMode, 20);
    EXPECT_EQ(W().ButtonStyle(1, u"a46"), 0);
    OnToolbarButtonClick(u"a47");  // after a slide-default tool: back to 0
    EXPECT_EQ(gSlideInputMode, 0);
}

TEST_F(PageMouseTest, RightPressFillsThePopupAndOtherPressesClearItsFlag) {
    Score();
    testworld::Note(10, 0, 4);
    OnPageMouseDown(kRightButton, 0, X(10, 0), Y(23, 0));
    EXPECT_EQ(PopupMenuRef().PopupColumn, 10);
    EXPECT_EQ(PopupMenuRef().PopupSlot, 23);
    EXPECT_EQ(PopupMenuRef().PopupShown, 1);
    EXPECT_EQ(gRightButtonDown, 1);
    OnPageMouseDown(kLeftButton, 0, X(10, 0), Y(23, 0));
    EXPECT_EQ(PopupMenuRef().PopupShown, 0);
    EXPECT_EQ(gRightButtonDown, 0);
}

}  // namespace
}  // namespace notarion
