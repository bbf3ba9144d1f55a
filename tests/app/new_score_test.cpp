
/*
 * Tests for starting a new score and for putting options back to their defaults. The cases share
 * one pattern: they write unusual values into the program's global state, call a reset or default
 * routine, and then check which globals went back and which kept the disturbed value. Those
 * globals outlive a single test object, so some cases end by putting values back themselves.
 * Expected numbers are written out literally, so changing a default means changing it here too.
 */
#include "app_fixture.h"
#include "app/main_window.h"
#include "texts/language.h"
#include "app/options.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/barline_commands.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "render/staff_beams.h"

namespace notarion {
namespace {

// Adds nothing to the base fixture; the separate type gives these tests a suite name of their own.
class NewScoreTest : public AppTest {};

TEST_F(NewScoreTest, ResetLeavesTheNewEmptyScore) {
    // Disturb what the reset must put back.
    gVoiceCount = 4;
    // Each value set here differs from the one expected after the reset, so a check cannot pass
    // merely because the global was never touched.
    gSettingsFloats[kSettingLastLine] = 40;
    gSettingsFloats[299] = 63;
    gZoom = 1.5f;
    gStaffLineWidthFactor = 1.4f;
    gSavedLineWidths[13] = 9;
    // Unlike entry 13, this one must survive: the table below expects 7 at index 20, while index
    // 13 goes from 9 to 2.
    gSavedLineWidths[20] = 7;
    gVoiceVolume[32] = 5;
    gScoreTitle = u"old";
    // Puts an item in cell (5, 2) so that the listNumber check below shows the grid contents were
    // cleared.
    SetItemAttr(5, 2, 23, 2, -1.0);
    gStemOffsetUp = 90;  // measured for the old score
    ResetDocument();

    EXPECT_EQ(gCellGrid.LastLine(), 48);
    EXPECT_EQ(gCellGrid.FirstColumn(), gFirstColumn - 2);
    EXPECT_EQ(gCellGrid.LastColumn(), gEndColumn + 2);
    EXPECT_EQ(gCellGrid(5, 2).listNumber, 0);
    EXPECT_EQ(gVoiceCount, 1);
    EXPECT_EQ(gSettingsFloats[kSettingLastLine], 8);
    EXPECT_EQ(gSettingsFloats[299], 100);
    EXPECT_EQ(gSettingsFloats[412], 4);
    EXPECT_EQ(gSettingsFloats[413], 4);
    EXPECT_EQ(gZoom, 1.0f);
    EXPECT_EQ(Form1.Combo1Text, u"100%");
    EXPECT_TRUE(gScoreTitle.empty());
    EXPECT_EQ(gStemOffsetUp, 0);  // the beams measure the new score's heads anew
    // Line widths: 2.4 and 1.3 rounded, entry 20 kept.
    const int32_t widths[32] = {1, 1, 2, 4, 1, 1, 2, 2, 2, 2, 1, 2, 1, 2, 1, 1,
                                1, 1, 2, 1, 7, 1, 2, 2, 2, 2, 2, 1, 1, 2, 1, 1};
    // Streaming the index names the entry that failed, since the loop carries on after a mismatch.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(gSavedLineWidths[i], widths[i]) << i;
    EXPECT_EQ(gStaffLineWidthFactor, 1.0f);
    EXPECT_EQ(gJianpuBeamGapFactor, 1.0f);
    // 55 columns: 18.33, 13.75, 11, 9.17.
    EXPECT_EQ(gMeasureWidthByBars[3], 18);
    EXPECT_EQ(gMeasureWidthByBars[4], 14);
    EXPECT_EQ(gMeasureWidthByBars[5], 11);
    EXPECT_EQ(gMeasureWidthByBars[6], 9);
    EXPECT_EQ(gBeatVelocity[0], 120);
    EXPECT_EQ(gBeatVelocity[3], 90);
    EXPECT_EQ(gBeatVelocity[4], 116);
    EXPECT_EQ(gVoiceVolume[32], 110);  // the reset covers voice 32
    EXPECT_EQ(gSettingsFloats[2531], 64);
    EXPECT_EQ(gPageOptions[13], 1);
    EXPECT_EQ(gPageOptions[11], 1);
    EXPECT_EQ(gPageOptions[21], 195);
    // Measure-state record 0 from the settings just set, drum map included.
    const MeasureState& m = gMeasureStates[0];
    EXPECT_EQ(m.changeFlag, 1);
    EXPECT_EQ(m.tempo, 100);
    EXPECT_EQ(m.meterNumerator, 4);
    EXPECT_EQ(m.beatVelocity[1], 100);
    EXPECT_EQ(m.voiceVolume[0], 110);
    EXPECT_EQ(m.DrumMap(26, 0), 36);
    EXPECT_EQ(m.DrumMap(-3, 16), 35);
    EXPECT_EQ(Form1.Caption, gAppTitleText + u"-新曲(存盘取名)");
}

// The values a score file brings go with the score; the user's options stay.
TEST_F(NewScoreTest, ResetForgetsWhatThePreviousScoreFileBrought) {
    // The first three assignments must be undone by the reset; the arc style and background
    // picture after them must come through unchanged.
    gFontZoom = 1.25f;
    gSettingsFloats[229] = 0.5f;
    gSavedPaperName = u"大32K";
    gArcStyle = 2;
    gBackgroundPicture = u"/pictures/sky.png";
    ResetDocument();
    EXPECT_EQ(gFontZoom, 1.0f);
    EXPECT_EQ(gSettingsFloats[229], 0);
    EXPECT_TRUE(gSavedPaperName.empty());
    EXPECT_TRUE(gZoomedPaperName.empty());
    EXPECT_EQ(gArcStyle, 2);
    EXPECT_EQ(gBackgroundPicture, u"/pictures/sky.png");
}

// Every counted barline gets a cell-data record; a new score numbers them from 1 again and
// returns the pool to its first size.
TEST_F(NewScoreTest, ResetStartsTheCellDataRecordsAgain) {
    // Repeating the cycle exposes leftovers: if the count were not cleared, the second round would
    // end above 3 records.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int c : {10, 20, 30}) SetItemAttr(c, 0, kSlotBarline, 2, kCodeBarline);
        RenumberMeasures();
        EXPECT_EQ(gCellDataCount, 3);
        // Column 30 holds the third barline, so its record is 3. Numbering starts at 1, which
        // leaves 0 to mean that a cell has no record, as checked after the reset.
        EXPECT_EQ(gCellDataIndex(30, 0).record, 3);
        ResetDocument();
        EXPECT_EQ(gCellDataCount, 0);
        EXPECT_EQ(gCellDataIndex(30, 0).record, 0);
        // The pool keeps one element even with a count of 0, so its size is not the number of
        // records in use.
        EXPECT_EQ(gCellData.size(), 1u);
    }
}

TEST_F(NewScoreTest, ResetKeepsTheFilePathInTheCaption) {
    gScoreFilePath = u"/home/u/song.mjp";
    ResetDocument();
    // The caption takes the file name without folder or extension: "/home/u/song.mjp" gives
    // "song".
    EXPECT_EQ(Form1.Caption, gAppTitleText + u"-song");
    // The path survives a reset, so it is cleared by hand; otherwise a later caption check for an
    // untitled score would see "song".
    gScoreFilePath.clear();
}

TEST_F(NewScoreTest, RestoreDefaultOptionsLeavesVoice32AndTheRunState) {
    gVoiceVolume[32] = 7;
    gVoiceVolume[3] = 7;
    gBeatVelocity[20] = 1;
    gAutosaveOff = 1;
    gDesktopColour = 5;
    gBarsPerRowMode = 3;
    gStaccatoSlider = 1;
    RestoreDefaultOptions();
    EXPECT_EQ(gVoiceVolume[3], 110);
    // Voice 3 returns to 110 but voice 32 keeps its 7, whereas ResetDocument sets voice 32 to 110
    // as well.
    EXPECT_EQ(gVoiceVolume[32], 7);
    EXPECT_EQ(gBeatVelocity[20], 116);
    EXPECT_EQ(gBeatVelocity[2], 110);
    EXPECT_EQ(gAutosaveOff, 1);
    EXPECT_EQ(gDesktopColour, 16777215);
    EXPECT_EQ(gBarsPerRowMode, 1);
    EXPECT_EQ(gStaccatoSlider, 3);
    EXPECT_FLOAT_EQ(gStaccatoFactor, 0.375f);
    EXPECT_EQ(gNormalGateEighths, 1);
    EXPECT_EQ(gSeZiClassValue, 12632256);
    EXPECT_EQ(gJianpuKeyInput, 1);
    // RestoreDefaultOptions leaves these two alone, so the test has to put them back itself.
    gAutosaveOff = 0;
    gVoiceVolume[32] = 110;
}

TEST_F(NewScoreTest, MeasureWidthsRoundHalfToEven) {
    // A width of 50 makes the four-bar case an exact tie: 50 / 4 = 12.5 goes to the even 12, where
    // rounding half up would give 13. The three-bar case, 16.67, still rounds up to 17.
    gEndColumn = gFirstColumn + 50;  // 16.67, 12.5, 10, 8.33
    SetMeasureWidthsFromRow();
    EXPECT_EQ(gMeasureWidthByBars[3], 17);
    EXPECT_EQ(gMeasureWidthByBars[4], 12);
    EXPECT_EQ(gMeasureWidthByBars[5], 10);
    EXPECT_EQ(gMeasureWidthByBars[6], 8);
    SetCompactMeasureWidths();
    EXPECT_EQ(gMeasureWidthByBars[6], 11);
    // Recomputes the shared width table, which the compact widths have just overwritten.
    ResetDocument();
}

TEST_F(NewScoreTest, DefaultInputToolFollowsTheFirstVoice) {
    gVoiceInfo[0].notationType = 5;
    SelectDefaultInputTool();
    EXPECT_EQ(gCurrentTool, -3);
    EXPECT_EQ(gLastButton, -3);
    // The key is the letter a followed by the tool number, sign included, so tool -3 gives "a-3"
    // and tool 46 gives "a46".
    EXPECT_EQ(gPressedButtonKey, u"a-3");
    EXPECT_EQ(gStaffInputTicks, 12);
    EXPECT_EQ(gGlyphCode, 120);
    // Switching type without a reset in between shows that the second call replaces the tool and
    // glyph chosen by the first.
    gVoiceInfo[0].notationType = 1;
    SelectDefaultInputTool();
    EXPECT_EQ(gCurrentTool, 46);
    EXPECT_EQ(gInputDegree, 4);
    EXPECT_EQ(gButtonKeyText, u"a46");
    EXPECT_EQ(gGlyphCode, 37);
}

}  // namespace
}  // namespace notarion
