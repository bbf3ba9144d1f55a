// The tool reset puts back everything a chosen tool leaves: after buttons of every kind were
// clicked in the real window, ResetToolState gives the values a fresh window starts with, so that
// each button's click changes its value again (the control walk starts every row from there).
#include <string>

#include "input/tool_state.h"
#include "main_window_fixture.h"
#include "model/edit_state.h"

namespace notarion {
namespace {

class ToolResetWindowTest : public MainWindowTest {};

TEST_F(ToolResetWindowTest, ResetAfterChosenToolsGivesTheStartValuesAgain) {
    struct Chosen {
        int32_t button;
        int32_t* value;
        int32_t chosen;  // what the click leaves
        int32_t start;   // what the reset gives
    };
    const Chosen chosen[] = {
        {43, &gInputDegree, 128, 0},    // the rest
        {11, &gInputOctave, 7, 0},      // the lowest octave
        {72, &gInputTicks, 192, 12},    // a sixty-fourth note
        {-1, &gStaffInputTicks, 3, 0},  // a whole staff note
        {63, &gLastButton, 63, 0},      // a button of no tool category
    };
    for (const Chosen& c : chosen) {
        SCOPED_TRACE(c.button);
        Click(c.button);
        SettleEventLoop();
        EXPECT_EQ(*c.value, c.chosen);
    }
    // A palette symbol leaves its glyph.
    Click(101);
    SettleEventLoop();
    EXPECT_NE(gGlyphCode, 0);

    ResetToolState();
    for (const Chosen& c : chosen) EXPECT_EQ(*c.value, c.start) << "button " << c.button;
    EXPECT_EQ(gGlyphCode, 0);
    EXPECT_EQ(gStaffNoteKind, 1);
    EXPECT_EQ(gInputLayer, 0);
    EXPECT_EQ(gTwoClickStep, 0);
    EXPECT_EQ(gRangeClickStep, 0);
    EXPECT_EQ(gInsertModeOn, 0);
    EXPECT_EQ(gInputLocked, 0);

    // From there the rest button chooses the rest again, as the walk's row expects.
    Click(43);
    SettleEventLoop();
    EXPECT_EQ(gInputDegree, 128);
}

}  // namespace
}  // namespace notarion
