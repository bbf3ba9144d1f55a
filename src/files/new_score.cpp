/*
 * Puts the globals that hold score, layout and view state back to start values. ResetDocument
 * drives it: it clears the old score's tables, texts and page state, then calls the smaller
 * setters here for fine-tune factors, measure widths, line widths, voice tables and meter. The
 * order matters, because the voice tables, meter, tempo, octave and drum map must all stand before
 * FillFirstMeasureState copies them into measure record 0. The line list, line heights and window
 * are refreshed last, from the finished values.
 */
#include "files/new_score.h"

#include "base/numeric.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/untouched_rows.h"
#include "model/voice_playback.h"
#include "texts/global_texts.h"

namespace notarion {

// The range includes lastVoice, so 32 fills 33 entries; there is no bounds check, and a negative
// value changes nothing.
void SetDefaultVoiceTables(int lastVoice) {
    for (int v = 0; v <= lastVoice; ++v) {
        gVoiceVolume[v] = 110;
        gBeatVelocity[v] = 116;
        gVoiceProgram[v] = 0;
        gVoicePercussion[v] = 0;
        gVoiceDrumKind[v] = 0;
        gSettingsFloats[kSettingVoiceGroupFirst + v] = 0;
    }
}

void SetDefaultMeterAndBeats() {
    gSettingsFloats[kSettingMeterNumerator] = 4;
    gSettingsFloats[kSettingMeterDenominator] = 4;
    // These four replace the 116 that SetDefaultVoiceTables puts in the same array, so this must
    // run after it.
    gBeatVelocity[0] = 120;
    gBeatVelocity[1] = 100;
    gBeatVelocity[2] = 110;
    gBeatVelocity[3] = 90;
}

// Measure-state record 0 from the settings in force.
void FillFirstMeasureState() {
    // Copies values rather than linking to them: a setting changed later does not reach record 0
    // until this runs again.
    MeasureState& m = gMeasureStates[0];
    m.changeFlag = 1;
    m.meterNumerator = RoundToLong(gSettingsFloats[kSettingMeterNumerator]);
    m.meterDenominator = RoundToLong(gSettingsFloats[kSettingMeterDenominator]);
    m.tempo = RoundToLong(gSettingsFloats[kSettingTempo]);
    m.octaveShift = gOctaveShift;
    for (int v = 0; v < kMeasureVoiceSlots; ++v) {
        // The index serves as beat number here: after a reset, entries 0 to 3 receive 120, 100,
        // 110 and 90, and later ones up to 32 receive 116.
        m.beatVelocity[v] = gBeatVelocity[v];
        m.voiceProgram[v] = gVoiceProgram[v];
        m.voiceDrumFlag[v] = gVoicePercussion[v];
        m.voiceDrumKind[v] = gVoiceDrumKind[v];
        m.voiceVolume[v] = gVoiceVolume[v];
        m.voiceSettingCopy[v] = RoundToLong(gSettingsFloats[kSettingVoiceGroupFirst + v]);
        // Positions run from -3 to 44, 48 for each voice; note that DrumMap takes the position
        // first and DrumMapKey the voice first.
        for (int p = -3; p <= 44; ++p) m.DrumMap(p, v) = DrumMapKey(v, p);
    }
}

void ResetDisplayFlags() {
    for (float* f : {&gJianpuNoteOffsetFactor, &gStaffLineWidthFactor, &gStaffLineSpacingFactor,
                     &gBarlineHeightFactor, &gBarlineWidthFactor, &gRepeatLineWidthFactor,
                     &gBraceLineWidthFactor, &gDotOffsetFactor, &gHighDotOffsetFactor,
                     &gLowDotOffsetFactor, &gJianpuArcOffsetFactor, &gStaffBeamWidthFactor,
                     &gJianpuBeamGapFactor})
        *f = 1.0f;
}

void ResetFineTuneFactors() { ResetDisplayFlags(); }

void ResetLayoutStyleFlags() {
    // Entries 13 and 29 are 2.4 and entry 27 is 1.3, rounded.
    static constexpr double kWidths[kLineWidthCount] = {
        1, 1, 2, 4, 1, 1, 2, 2, 2, 2, 1, 2, 1, 2.4, 1, 1,
        1, 1, 2, 1, 0, 1, 2, 2, 2, 2, 2, 1.3, 1, 2.4, 1, 1};
    // Entry 20 keeps its present width, so the 0 in its place in the table is never written.
    // Rounding makes 2.4 a 2 and 1.3 a 1.
    for (int i = 0; i < kLineWidthCount; ++i)
        if (i != 20) gSavedLineWidths[i] = RoundToLong(kWidths[i]);
}

// The index is the number of measures in a row: a span of 60 columns gives 20, 15, 12 and 10 for 3
// to 6 measures. Call it again when either end column changes, since the widths are not recomputed
// by themselves.
void SetMeasureWidthsFromRow() {
    const double n = gEndColumn - gFirstColumn;
    for (int bars = 3; bars <= 6; ++bars) gMeasureWidthByBars[bars] = RoundToLong(n / bars);
}

// Fixed widths that ignore the row's columns; they overwrite the same four entries as
// SetMeasureWidthsFromRow, so the later call wins.
void SetCompactMeasureWidths() {
    gMeasureWidthByBars[3] = 19;
    gMeasureWidthByBars[4] = 15;
    gMeasureWidthByBars[5] = 12;
    gMeasureWidthByBars[6] = 11;
}

// Row 0 alone decides between the two tools. Tool number, button key, toolbar and glyph code are
// set together in both branches so that they keep describing one button.
void SelectDefaultInputTool() {
    if (IsStaffVoiceRow(0)) {
        gLastButton = gCurrentTool = -3;
        gPressedButtonKey = u"a-3";
        gPressedToolbar = 30;
        gGlyphCode = 120;
        gButtonKeyText = u"a-3";
        gStaffInputTicks = 12;
    } else {
        gLastButton = gCurrentTool = 46;
        gInputDegree = 4;
        gPressedButtonKey = u"a46";
        gPressedToolbar = 1;
        gGlyphCode = 37;
        gButtonKeyText = u"a46";
        gSlideInputMode = 0;
    }
    CurrentScoreWindow().ShowScoreStart();
}

uint64_t gDocumentResetCount = 0;

// Reading a whole score file also runs this before filling the score in, so any per-score value
// left out here would carry over from the previous score wherever the file holds nothing.
void ResetDocument() {
    ++gDocumentResetCount;
    ForgetNewScoreRows();
    ResetDisplayFlags();
    gForceSync = 0;
    ScoreWindow& window = CurrentScoreWindow();
    window.SetMenuItemChecked(u"qztb", true);
    gPaperScale = 1.0f;
    gRowEditFirst = kNoFinalBarlineLine;
    gRowEditLast = gEndColumn - 1;
    SetMeasureWidthsFromRow();
    window.SetPageScrollValue(0);
    window.ResetPageView();
    InitLayoutZoom();
    // The heading of the score before is no more: the next redraw measures this one's.
    SetHeadingBoxes({});
    ForgetPaginatedRowBands();
    gScoreHeaderFlag = 0;
    gArcIdCounter = 0;
    ResetArcConversionState();
    gLyricBoxSlot = 27;
    CreateUndoRings();
    ClearLineLayouts();
    gPageTable.Clear();
    gPageOptions[21] = 195;
    gLayoutModeFlag = 0;
    SeZiWindow.清除老版面();
    window.ResetStemOffsets();
    gRepeatDrawStep = 8;
    SeZiWindow.显示前初始化();
    // Wipes every page option, including entry 21 set above; defaults other than 0 have to be
    // written after this line.
    gPageOptions.fill(0);
    gPageOptions[13] = 1;
    LoadUiFonts();
    SetDefaultPageGeometry();
    // The default geometry is no named paper: the previous score's paper name would not match it.
    gSavedPaperName.clear();
    SetDefaultLayoutMetrics();
    ResetLayoutStyleFlags();
    // The font zoom and setting 229 come with a score file; a new score starts from the
    // start-up values instead of the previous score's.
    gFontZoom = 1.0f;
    gSettingsFloats[229] = 0;
    ComputeZoomedLayout();
    gVoiceCount = 1;
    // Written again because the fill above zeroed it.
    gPageOptions[21] = 195;
    gZoomedNoteSpacingX = gSavedNoteSpacingX;
    gOrientation = kOrientationPortrait;
    gPageShiftX = 0;
    gMidiCopyrightText.clear();
    gMidiWriteValue.clear();
    gMidiWriteBuffer.clear();
    gVariantTable[30].clear();
    gVariantTable[31].clear();
    gVariantTable[32].clear();
    gPageNumberOffsetX = 0;
    gComposerText.clear();
    gLyricistText.clear();
    gHeaderLong.clear();
    gScoreTitle.clear();
    gShowTimbre = 0;
    gPageOptions[11] = 1;
    // Lines count from 0, so with one voice the empty score has nine lines, 0 to 8.
    gSettingsFloats[kSettingLastLine] = 8;
    gPageFirstLine = 0;
    gGroupBarlinesApart = 0;
    gLyricsOff = 0;
    window.SetPageScrollValue(0);
    window.SetPageScrollMax(gLastPageIndex);
    gFirstLineIndent = 0;
    for (auto& t : gTimbreMarkTexts) t.clear();
    gLineClefOffset.Clear();
    ClearLyricTexts();
    ClearMeasureStates();
    AllocateCellGrid(48);
    SetDefaultVoiceTables(32);
    InitDefaultDrumMap();
    SetDefaultMeterAndBeats();
    gSettingsFloats[kSettingTempo] = 100;
    gOctaveShift = 0;
    gSettingsDialogVoice = 0;
    for (int v = 0; v <= 31; ++v) gSettingsFloats[kSettingVoicePanFirst + v] = 64;
    gLineClefOffset.Clear();
    // Must follow the voice, drum map, meter, tempo and octave defaults above, or record 0 would
    // keep the previous score's values.
    FillFirstMeasureState();
    // The shown lines come before the heights, which are computed for the lines in this list.
    BuildShownLineList();
    ComputeLineHeights(0);
    window.UpdateCanvasOverlays();
    window.RebuildGlyphCache();
    window.SizePagePicture();
    // The score path is not cleared by the reset, so the caption names whatever file
    // gScoreFilePath holds at this moment.
    window.SetCaption(gAppTitleText + u"-" + FileTitleFromPath(gScoreFilePath));
}

}  // namespace notarion
