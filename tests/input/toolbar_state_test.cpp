#include "input/toolbar_state.h"

#include "input/button_dispatch.h"
#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input_fixture.h"
#include "model/settings.h"
#include "model/undo.h"

namespace notarion {
namespace {

class ToolbarStateTest : public InputTest {};

TEST_F(ToolbarStateTest, ToolbarIndexOfEveryRange) {
    const struct { int32_t code; std::optional<int32_t> toolbar; } cases[] = {
        {1, 0}, {32, 0}, {33, 1}, {63, 1}, {64, 2}, {95, 2}, {96, std::nullopt},
        {100, std::nullopt}, {0, 30}, {-9, 30}, {-10, 31}, {-19, 31}, {-20, std::nullopt},
        {101, 3}, {120, 3}, {121, 4}, {340, 14}, {341, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ToolbarIndexOfCode(c.code), c.toolbar) << c.code;
}

TEST_F(ToolbarStateTest, ButtonGroupsFirstMatchWins) {
    const struct { int32_t code; int32_t group; } cases[] = {
        {1, 1}, {-12, 1}, {70, 1}, {-13, 4}, {-16, 4}, {3, 2}, {4, 2}, {32, 3}, {61, 3},
        {26, 6}, {62, 6}, {95, 6}, {60, 6}, {11, 7}, {17, 7}, {18, 6}, {72, 8}, {79, 8},
        {-1, 9}, {-7, 9}, {42, 10}, {50, 10}, {92, 5}, {100, 5}, {101, 12}, {340, 12},
        {0, 0}, {-8, 0}, {-10, 0}, {63, 0}, {93, 0}};
    for (const auto& c : cases) EXPECT_EQ(ButtonGroupOfCode(c.code), c.group) << c.code;
}

// The radio set (groups 6, 9, 10 and 12): the pressed button is the only one down, apart from
// "a95" while insert mode is on; other buttons leave the set as it was.
TEST_F(ToolbarStateTest, RadioSetKeepsOneButtonDownAndNeverTouchesInsertMode) {
    Score();
    PressButton(95);  // insert mode on
    for (int32_t code : {46, -3, 20, 150, 54, 33}) {
        PressButton(code);
        int down = 0;
        for (int32_t i = -19; i <= 340; ++i)
            if (IsRadioGroup(ButtonGroupOfCode(i)) && i != 95 && W().Pressed(ToolbarOfCode(i), ButtonKey(i))) ++down;
        EXPECT_EQ(down, 1) << code;
        EXPECT_TRUE(W().Pressed(ToolbarOfCode(code), ButtonKey(code))) << code;
        // The block tool 33 switches insert mode off; the others keep it.
        EXPECT_EQ(W().Pressed(2, u"a95"), code != 33) << code;
    }
    PressButton(15);  // an octave button leaves the set as it was
    EXPECT_TRUE(W().Pressed(1, u"a33"));
    PressButton(-14);  // so does a layer button
    EXPECT_TRUE(W().Pressed(1, u"a33"));
}

TEST_F(ToolbarStateTest, TogglesOfTheSetEndInTheirOwnState) {
    Score();
    PressButton(46);
    PressButton(62);  // lyric entry view on: "a62" down, the tool button released
    EXPECT_TRUE(W().Pressed(1, u"a62"));
    EXPECT_FALSE(W().Pressed(1, u"a46"));
    EXPECT_EQ(gCurrentTool, 46);
    PressButton(62);  // off: none down
    EXPECT_FALSE(W().Pressed(1, u"a62"));
    for (int32_t code : {71, 95}) {
        PressButton(code);
        EXPECT_TRUE(W().Pressed(2, ButtonKey(code))) << code;
        PressButton(code);
        EXPECT_FALSE(W().Pressed(2, ButtonKey(code))) << code;
    }
    // "a95" is released only by its own press, the block tools and the block delete.
    PressButton(95);
    PressButton(10);
    EXPECT_FALSE(W().Pressed(2, u"a95"));
    EXPECT_EQ(gInsertModeOn, 0);
}

// An arc state left on without a first click of its own (the half-entered arc itself is taken
// back by the arc entry) turns off, and the newest edit, which is not the arc's, stays.
TEST_F(ToolbarStateTest, ChoosingAToolTurnsArcStatesOffWithoutUndoingAnOlderEdit) {
    Score();
    BeginUndoStep();
    RecordCellForUndo(5, 0);
    testworld::Note(5, 0, 4);
    gSlurEntryState = 1;
    PressButton(46);
    EXPECT_EQ(Degree(5, 0), 4);
    EXPECT_EQ(gSlurEntryState, 0);
}

TEST_F(ToolbarStateTest, PalettesOpenOneAtATimeAndCloseOnTheirOwnPress) {
    PressButton(98);
    EXPECT_EQ(gPaletteOpen[98], 1);
    EXPECT_EQ(gButtonGroupState, 0);  // the common palette, open at start, is closed
    for (int32_t row = 3; row <= 14; ++row) EXPECT_EQ(W().ToolbarVisible(row), row >= 8 && row <= 10) << row;
    EXPECT_TRUE(W().Pressed(2, u"a98"));
    EXPECT_FALSE(W().Pressed(2, u"a100"));
    PressButton(96);
    EXPECT_EQ(gPaletteOpen[98], 0);
    for (int32_t row = 3; row <= 14; ++row) EXPECT_EQ(W().ToolbarVisible(row), row >= 13) << row;
    PressButton(96);
    EXPECT_EQ(gPaletteOpen[96], 0);
    EXPECT_FALSE(W().ToolbarVisible(13));
    EXPECT_FALSE(W().ToolbarVisible(14));
    PressButton(92);
    ASSERT_EQ(W().dialogs.size(), 1u);
    EXPECT_EQ(W().dialogs[0], InputDialog::Recorder);
}

TEST_F(ToolbarStateTest, LockAndUnlockWithThePauseCase) {
    Score();
    gSettingsFloats[kSettingLockPaletteFirst] = 1.0f;  // the common palette toggles at lock
    LockEditingUi();
    for (int32_t code : {-19, 1, 5, 46, 91}) EXPECT_FALSE(W().Enabled(ToolbarOfCode(code), ButtonKey(code))) << code;
    EXPECT_TRUE(W().Enabled(2, u"a96"));
    EXPECT_TRUE(W().Enabled(3, u"a101"));
    EXPECT_FALSE(W().Enabled(kToolbar4, u"a3"));
    EXPECT_FALSE(W().MenuEnabled(u"m1"));
    EXPECT_EQ(gButtonGroupState, 0);
    const int redraws = W().redraws;
    UnlockEditingUi(true);  // the pause: buttons back, six menus stay locked, no redraw
    EXPECT_TRUE(W().Enabled(1, u"a46"));
    EXPECT_TRUE(W().Enabled(kToolbar4, u"a3"));
    EXPECT_TRUE(W().MenuEnabled(u"M4"));
    EXPECT_FALSE(W().MenuEnabled(u"m1"));
    EXPECT_EQ(W().redraws, redraws);
    UnlockEditingUi();
    EXPECT_TRUE(W().MenuEnabled(u"m1"));
    EXPECT_TRUE(W().MenuEnabled(u"AXBZ"));
    EXPECT_EQ(W().redraws, redraws + 1);
    EXPECT_EQ(W().panels[1], u"系统信息:欢迎使用");
}

// Pause and back act on a run: unlocking enables them only while a run plays or is paused, and
// leaves them disabled whichever mode unlocks while nothing plays.
TEST_F(ToolbarStateTest, UnlockEnablesPauseAndBackOnlyWhileARunIsActive) {
    Score();
    for (const bool runActive : {false, true}) {
        SCOPED_TRACE(runActive ? "a run plays or is paused" : "nothing plays");
        W().playRunActive = runActive;
        for (const bool keepMenus : {false, true}) {
            LockEditingUi();
            UnlockEditingUi(keepMenus);
            EXPECT_EQ(W().Enabled(0, u"a7"), runActive);
            EXPECT_EQ(W().Enabled(0, u"a8"), runActive);
            for (int32_t code : {-19, 1, 5, 6, 9, 46, 91})
                EXPECT_TRUE(W().Enabled(ToolbarOfCode(code), ButtonKey(code))) << code;
        }
    }
}

TEST_F(ToolbarStateTest, NoteHeadToolbarShowsRestImagesForTheRestHead) {
    OnToolbar4ButtonClick(u"a2");
    EXPECT_EQ(gStaffNoteKind, 2);
    for (int32_t i = 0; i <= 9; ++i) EXPECT_EQ(W().Pressed(kToolbar4, ButtonKey(i)), i == 2) << i;
    for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(W().State(30, ButtonKey(-i)).image, 24 + i) << i;
    OnToolbar4ButtonClick(u"a5");
    EXPECT_EQ(gStaffNoteKind, 5);
    for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(W().State(30, ButtonKey(-i)).image, i) << i;
}

}  // namespace
}  // namespace notarion
