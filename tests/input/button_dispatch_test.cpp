/*
 * Presses toolbar buttons by code through PressButton and checks the result in two places: the
 * global input, view and score state, and what the fixture's window W() reports about buttons,
 * dialogs, redraws and commands. Much of that state carries over from one press to the next, so
 * the order of presses inside a test matters. Tables drive the cases where one code gives
 * different results depending on the state before it.
 */
#include "input/button_dispatch.h"

#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "input_fixture.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class ButtonDispatchTest : public InputTest {};

// The steps form one running sequence. With -15 down, pressing -14 adds it and gives layer 5;
// pressing -14 again drops -15 and gives layer 1. Buttons -16 and -13 replace whatever was down.
TEST_F(ButtonDispatchTest, LayerButtonsCombineTheTwoMelodies) {
    const struct { int32_t code; int32_t layer; std::vector<int32_t> down; } steps[] = {
        {-15, 2, {-15}}, {-14, 5, {-14, -15}}, {-14, 1, {-14}}, {-15, 5, {-14, -15}},
        {-15, 2, {-15}}, {-16, 3, {-16}}, {-13, 0, {-13}}};
    const int32_t tool = gCurrentTool;
    for (const auto& s : steps) {
        PressButton(s.code);
        EXPECT_EQ(gInputLayer, s.layer) << s.code;
        // All four buttons are checked after each step, so one that should have been released is
        // caught too.
        for (int32_t c = -16; c <= -13; ++c) {
            const bool expected = std::find(s.down.begin(), s.down.end(), c) != s.down.end();
            EXPECT_EQ(W().Pressed(31, ButtonKey(c)), expected) << s.code << " " << c;
        }
        EXPECT_EQ(gCurrentTool, tool);
        EXPECT_EQ(gGlyphCode, 120);
    }
}

TEST_F(ButtonDispatchTest, DragModeTwiceRestoresGlyphAndDragFlag) {
    Score();
    PressButton(46);
    // Read before drag mode starts, because drag mode puts 120 in its place and the second press
    // must bring this value back.
    const int32_t glyph = gGlyphCode;
    PressButton(31);
    EXPECT_EQ(gInputLocked, 1);
    EXPECT_EQ(gDragMode, kDragModeOn);
    EXPECT_EQ(gGlyphCode, 120);
    // The drag button stays enabled while the others are locked, as the same button ends the mode.
    EXPECT_TRUE(W().Enabled(0, u"a31"));
    EXPECT_FALSE(W().Enabled(1, u"a46"));
    PressButton(31);
    EXPECT_EQ(gInputLocked, 0);
    EXPECT_EQ(gDragMode, 0);
    EXPECT_EQ(gGlyphCode, glyph);
    EXPECT_FALSE(W().Enabled(0, u"a7"));
    EXPECT_FALSE(W().Enabled(0, u"a8"));
    EXPECT_TRUE(W().Enabled(0, u"a5"));
    EXPECT_TRUE(W().Pressed(0, u"a31"));  // pressed by the radio set, on or off
    EXPECT_EQ(gCurrentTool, 31);
}

TEST_F(ButtonDispatchTest, ShowAllLinesKeepsTheFirstScoreLineOfThePage) {
    Score(2, kVoiceJianpu, 31);
    gLineLayouts[0].kind = 1;  // a hidden line before the page's first line
    Layout();
    gPageFirstLine = gLineToShownLine[6];
    ASSERT_EQ(gShownLineToLine[gPageFirstLine], 6);
    PressButton(71);
    EXPECT_EQ(gShowAllLines, 1);
    EXPECT_EQ(gShownLineToLine[gPageFirstLine], 6);
    EXPECT_EQ(W().pageScroll, gLineLayouts[6].page);
    PressButton(71);
    EXPECT_EQ(gShowAllLines, 0);
    EXPECT_EQ(gShownLineToLine[gPageFirstLine], 6);
}

// Mixes 1 and 5 open their dialog without asking, mix 10 asks first, and mix 0 opens nothing.
// Cancel has the same outcome as No: the staff dialog with clef 10.
TEST_F(ButtonDispatchTest, KeyChooserFollowsTheNotationMix) {
    const struct { int32_t mix; int answer; std::vector<InputDialog> dialogs; std::optional<int32_t> clef; } cases[] = {
        {1, 0, {InputDialog::JianpuKeyChooser}, std::nullopt},
        {5, 0, {InputDialog::StaffKeySignature}, 10},
        {10, kAnswerYes, {InputDialog::JianpuKeyChooser}, 0},
        {10, kAnswerNo, {InputDialog::StaffKeySignature}, 10},
        {10, kAnswerCancel, {InputDialog::StaffKeySignature}, 10},
        {0, 0, {}, std::nullopt}};
    for (const auto& c : cases) {
        W().dialogs.clear();
        // Cleared for each case so that an empty clef choice means this press left it unset.
        gStaffKeyChoice = StaffKeyChoice{};
        gScoreNotationMix = c.mix;
        boxes.boxes.shown.clear();
        if (c.answer != 0) boxes.boxes.QueueAnswer(c.answer);
        PressButton(39);
        EXPECT_EQ(W().dialogs, c.dialogs) << c.mix << " " << c.answer;
        EXPECT_EQ(gStaffKeyChoice.chosenClefButton, c.clef) << c.mix << " " << c.answer;
        if (c.mix == 10) {
            ASSERT_EQ(boxes.boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.boxes.shown[0].text, gMsgChooseKeyKind);
            EXPECT_EQ(boxes.boxes.shown[0].title, gTitleMixedKeyChoice);
        }
    }
}

// A redraw is expected only when arc input switches on or off: the count goes 0, 1, stays 1
// between two arc tools, then reaches 2.
TEST_F(ButtonDispatchTest, ArcHintsAppearWithOneRedraw) {
    PressButton(46);
    W().redraws = 0;
    PressButton(52);  // the slur tool: hints appear
    EXPECT_EQ(W().redraws, 1);
    EXPECT_TRUE(IsArcInputActive());
    PressButton(51);  // another arc tool: no redraw
    EXPECT_EQ(W().redraws, 1);
    PressButton(46);  // hints go
    EXPECT_EQ(W().redraws, 2);
    PressButton(-10);  // no category: only the last button
    EXPECT_EQ(gLastButton, -10);
    EXPECT_EQ(gCurrentTool, 46);
}

// A button may turn mode 0 into 20 but must leave a mode already chosen: code 42 takes 0 to 20,
// yet 1 stays 1. Codes 46, 43 and 15 leave even 0 alone.
TEST_F(ButtonDispatchTest, SlideDefaultOnlyFromZero) {
    const struct { int32_t start; int32_t code; int32_t after; } cases[] = {
        {0, 20, 20}, {1, 20, 1}, {0, 46, 0}, {0, 43, 0}, {0, 42, 20}, {1, 42, 1},
        {0, -3, 20}, {0, 54, 20}, {0, 33, 20}, {0, 26, 20}, {0, 150, 20}, {0, 15, 0}};
    for (const auto& c : cases) {
        gSlideInputMode = c.start;
        PressButton(c.code);
        EXPECT_EQ(gSlideInputMode, c.after) << c.start << " " << c.code;
    }
}

TEST_F(ButtonDispatchTest, MeterPresetsSetMeterAndBeatVelocities) {
    Score();
    PressButton(57);
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 3.0f);
    EXPECT_EQ(gSettingsFloats[kSettingMeterDenominator], 4.0f);
    // The meter has to reach the first measure as well as the settings.
    EXPECT_EQ(gMeasureStates[0].meterNumerator, 3);
    EXPECT_EQ(gBeatVelocity[1], 105);
    PressButton(88);
    EXPECT_EQ(gMeasureStates[0].meterNumerator, 4);
    EXPECT_EQ(gMeasureStates[0].beatVelocity[2], 110);
    EXPECT_EQ(gBeatVelocity[3], 90);
    EXPECT_EQ(W().log.back(), "redraw");
}

TEST_F(ButtonDispatchTest, CommandButtonsReachTheirCommands) {
    Score();
    for (int32_t code : {1, 2, 5, 92, -12}) PressButton(code);
    const std::vector<std::string> expected = {"save", "open", "playback 5", "dialog 录音Frm", "shift down 0"};
    std::vector<std::string> got;
    // Redraw entries are dropped so that the comparison covers just the commands and their order.
    for (const std::string& e : W().log)
        if (e != "redraw") got.push_back(e);
    EXPECT_EQ(got, expected);
}

TEST_F(ButtonDispatchTest, LyricEntryViewLocksAndRestoresWhatItChanged) {
    Score();
    gZoomedPaperName = u"32K";
    gFirstLineIndent = 20;
    const int32_t width = gZoomedTypeAreaWidth;
    // The width on entry is what leaving must restore; it is set to 15000 while the view is open
    // to prove that.
    W().picWidth = 9000;
    PressButton(62);
    EXPECT_EQ(gLyricEntryView, 1);
    EXPECT_EQ(W().zoomIndex, 5);
    EXPECT_EQ(gFixedColumnWidth, 1);
    EXPECT_EQ(gFirstLineIndent, 0);
    EXPECT_FALSE(W().pageScrollEnabled);
    EXPECT_FALSE(W().keyPreview);
    EXPECT_FALSE(W().Enabled(1, u"a46"));
    // Button 62 stays usable during the lock because it is also the way out.
    EXPECT_TRUE(W().Enabled(1, u"a62"));
    EXPECT_TRUE(W().Pressed(1, u"a62"));
    W().picWidth = 15000;
    PressButton(62);
    EXPECT_EQ(gLyricEntryView, 0);
    EXPECT_EQ(W().picWidth, 9000);
    EXPECT_EQ(W().zoomIndex, 3);
    EXPECT_EQ(gFixedColumnWidth, 0);
    EXPECT_EQ(gFirstLineIndent, 20);
    EXPECT_EQ(gZoomedTypeAreaWidth, width);
    EXPECT_TRUE(W().pageScrollEnabled);
    EXPECT_TRUE(W().Enabled(1, u"a46"));
    EXPECT_FALSE(W().Pressed(1, u"a62"));
}

// Kinds 1 to 6 halve from 192 down to 6, then 7 and 8 give 4 and 3. Kind 0 gives 12, the same as
// kind 5.
TEST_F(ButtonDispatchTest, StepKindsGiveTheirDurations) {
    const int32_t ticks[] = {12, 192, 96, 48, 24, 12, 6, 4, 3};
    for (int32_t kind = 0; kind <= 8; ++kind) {
        // An impossible value first, so a kind that sets nothing cannot pass on the previous
        // result.
        gInputTicks = -1;
        TicksOfStaffValue(kind);
        EXPECT_EQ(gInputTicks, ticks[kind]) << kind;
    }
    // Kind 9 is past the table; the 3 expected here is what kind 8 left behind.
    TicksOfStaffValue(9);
    EXPECT_EQ(gInputTicks, 3);
}

}  // namespace
}  // namespace notarion
