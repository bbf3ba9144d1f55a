/*
 * Turns a button code into either a command that runs at once or the tool, glyph and input values
 * that the next page click reads from shared globals. PressButton updates the button group,
 * records the code, takes back a half-entered arc and only then lets CategoryOfTool choose the
 * branch. Drag mode and the lyric entry view are toggles that save what they overwrite on the way
 * in and put it back on the way out, so both halves of each must stay in step. What the user sees
 * changes through CurrentInputWindow.
 */
#include "input/button_dispatch.h"

#include <algorithm>
#include <cstdlib>

#include "input/input_window.h"
#include "input/arc_click.h"
#include "input/arc_entry.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "layout/key_change.h"
#include "layout/line_dialog.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/barline_commands.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "platform/msgbox.h"
#include "render/barlines.h"
#include "render/ext_symbols.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

int32_t gDragMode = 0;
int32_t gSavedToolState[3] = {};
int32_t gLyricViewSavedWidth = 0;
int32_t gLyricViewSavedIndent = 0;
int32_t gCursorStepKind = 0;
int32_t gBlockPairFlags[2] = {};

namespace {

constexpr int32_t kSlideDefault = 20;
constexpr int32_t kGlyphPlain = 120;
constexpr int32_t kInsertModeButton = 95;

// Fills in the default only when the mode is 0; any other value is kept, so calling this again
// changes nothing.
void SlideDefault() {
    if (gSlideInputMode == 0) gSlideInputMode = kSlideDefault;
}

void PressKey(int32_t toolbar, int32_t code, bool pressed) {
    CurrentInputWindow().SetButtonPressed(toolbar, ButtonKey(code), pressed);
}

void RedrawWhole() { CurrentInputWindow().RedrawPage(false); }

void ShowHintText(const char16_t* text) {
    if (gInfoWindowOff == 0) CurrentInputWindow().ShowHint(text);
}

// Category 1.
void MeterPreset(int32_t numerator, std::initializer_list<int32_t> velocities) {
    // The meter is held in several places that must agree: the settings, measure record 0 and the
    // voice dialog. A score without measure records gets only the settings, the dialog and the
    // beat velocities.
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(numerator);
    gSettingsFloats[kSettingMeterDenominator] = 4.0f;
    if (!gMeasureStates.empty()) {
        gMeasureStates[0].meterNumerator = numerator;
        gMeasureStates[0].meterDenominator = 4;
    }
    CurrentInputWindow().SetVoiceDialogMeter(numerator, 4);
    int32_t i = 0;
    for (int32_t v : velocities) {
        // Only as many beats as the list holds are written: the 3/4 preset sets entries 0 to 2 to
        // 120, 105 and 90 and leaves entry 3 as it was.
        gBeatVelocity[i] = v;
        if (!gMeasureStates.empty()) gMeasureStates[0].beatVelocity[static_cast<size_t>(i)] = v;
        ++i;
    }
    // Measure record 0 is stored with the score, so a new meter is an unsaved change: closing or
    // replacing the score must ask before it is lost. It is no undo step.
    MarkScoreModified();
    RedrawWhole();
}

// The score lines from the page's first shown row to the one after its last, both included.
void ForEachLineOfPage(void (*action)(int32_t)) {
    const int32_t first = gPageFirstLine;
    // With first row 4 and a count of 3 this runs over rows 4 to 7, row 7 being the one after the
    // page. On the last page the list's last index cuts it short.
    const int32_t last = std::min(first + CurrentPageLineCount(), gShownLineToLine.LastIndex());
    for (int32_t shown = std::max(first, gShownLineToLine.FirstIndex()); shown <= last; ++shown)
        action(gShownLineToLine[shown]);
}

// Both directions of the toggle live here, and abs(x - 1) swaps 0 and 1. What the first branch
// saves, the second restores, so a setting newly changed on entry needs its counterpart on exit.
void LyricEntryView() {
    InputWindow& w = CurrentInputWindow();
    gLyricEntryView = std::abs(gLyricEntryView - 1);
    const bool smallPaper = gZoomedPaperName == u"大32K" || gZoomedPaperName == u"32K";
    if (gLyricEntryView == 1) {
        // The small papers are shown larger while lyrics are typed beside the rows.
        if (smallPaper) w.SetZoomIndex(5);
        else if (gZoomedPaperName == u"64K") w.SetZoomIndex(8);
        // Width and indent are saved before the indent is zeroed and the page is redrawn with a
        // fixed column width; saved any later, the indent would come back as 0.
        gLyricViewSavedWidth = gZoomedTypeAreaWidth;
        gLyricViewSavedIndent = gFirstLineIndent;
        gFixedColumnWidth = 1;
        gFirstLineIndent = 0;
        // Slot 2 belongs to this view alone. DragModeToggle uses slots 0 and 1, so neither mode
        // overwrites what the other saved.
        gSavedToolState[2] = w.PicWidth();
        RedrawWhole();
        LockEditingUi();
        w.SetButtonPressed(1, u"a62", true);
        // Comes after LockEditingUi so that this button stays usable: pressing it again is what
        // leads to the other branch and out of the view.
        w.SetButtonEnabled(1, u"a62", true);
        // A verse typed while lyrics did not follow the notes is kept and goes into the cells.
        if (gLyricAutoAlign != 0) ForEachLineOfPage(CollectLyricsKeepingTypedVerse);
        w.ShowLyricBoxes(true);
        w.SetKeyPreview(false);
        w.SetPageScrollEnabled(false);
    } else {
        w.SetPicWidth(gSavedToolState[2]);
        if (smallPaper || gZoomedPaperName == u"64K") w.SetZoomIndex(3);
        gFixedColumnWidth = 0;
        gZoomedTypeAreaWidth = gLyricViewSavedWidth;
        gFirstLineIndent = gLyricViewSavedIndent;
        w.SetButtonPressed(1, u"a62", false);
        w.SetButtonEnabled(0, u"a5", true);
        w.SetButtonEnabled(0, u"a6", true);
        w.ShowLyricBoxes(false);
        // A row whose text was left as it was keeps its cells as they are.
        if (gLyricAutoAlign != 0) ForEachLineOfPage(DistributeLyricsUnlessInCells);
        UnlockEditingUi();
        // Drawn after the indent, the width and the lyric cells are back in place, so the page
        // shows the restored layout and the verses just distributed.
        RedrawWhole();
        w.SetPageScrollEnabled(true);
    }
}

void PageFormatCommands(int32_t code) {
    InputWindow& w = CurrentInputWindow();
    // gPageFirstLine counts shown rows, while the shift commands below take a score line, hence
    // the translation through gShownLineToLine.
    int32_t firstLine = gShownLineToLine[gPageFirstLine];
    switch (code) {
        case 1: w.SaveScore(); break;
        case 2: w.OpenScore(); break;
        case 10:
            w.DeleteBlock();
            RedrawWhole();
            ReleaseInsertModeButton();
            break;
        case 69:
            // The layout is redone only when a step was really taken; with nothing to undo the
            // page stays as it is. Redo follows the same rule.
            if (UndoStep()) LayOutAfterWholeScoreRestore();
            break;
        case 70:
            if (RedoStep()) LayOutAfterWholeScoreRestore();
            break;
        case -11: ShiftStaffItemsUpOnPage(firstLine); break;
        case -12: w.ShiftStaffItemsDownOnPage(firstLine); break;
        case 57: MeterPreset(3, {120, 105, 90}); break;
        case 88: MeterPreset(4, {120, 100, 110, 90}); break;
        case 62: LyricEntryView(); break;
        default: break;
    }
}

// Entering saves the glyph and drag mode before overwriting them with 120 and kDragModeOn; leaving
// puts the saved pair back. The save must stay ahead of the two assignments, or leaving would
// restore the drag values themselves.
void DragModeToggle() {
    InputWindow& w = CurrentInputWindow();
    gInputLocked = std::abs(gInputLocked - 1);
    if (gInputLocked == 1) {
        LockEditingUi();
        // Button 31 is enabled again after the lock because it is also the way out of drag mode.
        w.SetButtonEnabled(0, u"a31", true);
        gSavedToolState[0] = gGlyphCode;
        gSavedToolState[1] = gDragMode;
        gGlyphCode = kGlyphPlain;
        gDragMode = kDragModeOn;
    } else {
        UnlockEditingUi();
        w.SetButtonEnabled(0, u"a5", true);
        w.SetButtonEnabled(0, u"a6", true);
        w.SetButtonEnabled(0, u"a7", false);
        w.SetButtonEnabled(0, u"a8", false);
        gGlyphCode = gSavedToolState[0];
        gDragMode = gSavedToolState[1];
    }
}

// The notation mix picks the dialog: 1 opens the numbered key chooser, 5 the staff key signature,
// and 10 asks the user first. Where chosenClefButton is set, that happens before ShowDialog so
// that the value is already there when the dialog opens.
void KeyChooser() {
    InputWindow& w = CurrentInputWindow();
    gToolSubState = 0;
    gGlyphCode = kGlyphPlain;
    switch (gScoreNotationMix) {
        case 1: w.ShowDialog(InputDialog::JianpuKeyChooser); break;
        case 5:
            gStaffKeyChoice.chosenClefButton = 10;
            w.ShowDialog(InputDialog::StaffKeySignature);
            break;
        case 10:
            if (AskYesNoCancel(gMsgChooseKeyKind, gTitleMixedKeyChoice) == kAnswerYes) {
                gStaffKeyChoice.chosenClefButton = 0;
                w.ShowDialog(InputDialog::JianpuKeyChooser);
            } else {
                gStaffKeyChoice.chosenClefButton = 10;
                w.ShowDialog(InputDialog::StaffKeySignature);
            }
            break;
        default: break;
    }
}

void CategoryTwoButtons(int32_t code) {
    switch (code) {
        case 9:
            gToolSubState = 0;
            gGlyphCode = 119;
            RedrawWhole();
            break;
        case 19:
            gToolSubState = 0;
            gGlyphCode = 96;
            break;
        case 23: gToolSubState = 0; gGlyphCode = kGlyphPlain; break;
        // Unlike its neighbours this button leaves gToolSubState alone and changes only the glyph.
        case 26: gGlyphCode = kGlyphPlain; break;
        case 31: DragModeToggle(); break;
        case 38: gToolSubState = 0; gGlyphCode = 119; break;
        case 39: KeyChooser(); break;
        case 60:
            // Sub-state 9 marks the range tool, and the click step starts at 2 on every press, so
            // a range begun earlier does not carry over.
            gToolSubState = 9;
            gRangeClickStep = 2;
            gGlyphCode = kGlyphPlain;
            break;
        default: break;
    }
}

void ShowAllLinesToggle() {
    InputWindow& w = CurrentInputWindow();
    gShowAllLines = std::abs(gShowAllLines - 1);
    w.SetButtonPressed(2, u"a71", gShowAllLines != 0);
    if (gShowAllLines == 0) gRepeatDrawCarry = -1;
    const int32_t line = gShownLineToLine[gPageFirstLine];
    BuildShownLineList();
    ComputeLineHeights(0);
    gPageFirstLine = gLineToShownLine[line];
    // gLineLayouts is indexed by score line, not by shown row, so `line` is used here and not
    // gPageFirstLine.
    w.SetPageScroll(gLineLayouts[line].page);
    RedrawWhole();
}

void ToggleButtons(int32_t code) {
    InputWindow& w = CurrentInputWindow();
    switch (code) {
        case 95:
            gInsertModeOn = std::abs(gInsertModeOn - 1);
            w.SetButtonPressed(2, u"a95", gInsertModeOn == 1);
            break;
        case 61: gExtSymbols.处理中西按钮(); break;
        case 40:
            gNoRecomputeAfterDot = std::abs(gNoRecomputeAfterDot - 1);
            w.SetButtonPressed(1, u"a40", gNoRecomputeAfterDot == 1);
            break;
        case 71: ShowAllLinesToggle(); break;
        case 32: ToggleVoltaTool(); break;
        default: break;
    }
}

// Each button maps to one pointer glyph. A code not listed keeps the glyph of the tool before it,
// so a new symbol button needs its own case.
void SelectSymbolTool(int32_t code) {
    switch (code) {
        case 18: gGlyphCode = 56; break;
        case 20: gGlyphCode = 88; break;
        case 21: gGlyphCode = 90; break;
        case 22: gGlyphCode = 87; break;
        case 28: gGlyphCode = 82; break;
        case 29: gGlyphCode = 97; break;
        case 41: gGlyphCode = 109; break;
        case 58: gGlyphCode = 51; break;
        case 59: gGlyphCode = 53; break;
        case 89: gGlyphCode = 55; break;
        case 90: gGlyphCode = 54; break;
        case 91: gGlyphCode = 52; break;
        default: break;
    }
}

// Sorts the codes by range. Octave buttons 11 to 17 and step buttons 72 to 79 only adjust input
// values and keep the current tool; the other ranges also select the tool and its glyph.
void SelectNoteValueTool(int32_t code) {
    if (code >= 11 && code <= 17) {
        // Indexed from code 11, so button 14 in the middle gives 0, button 13 gives 9 and button
        // 15 gives 11.
        static const int32_t octaves[] = {7, 8, 9, 0, 11, 12, 13};
        gInputOctave = octaves[code - 11];
        SetDurationButtons(11, code);
    } else if (code == 42) {
        SlideDefault();
        gCurrentTool = 42;
        gInputDegree = 1;
        gGlyphCode = kGlyphPlain;
    } else if (code == 43) {
        gCurrentTool = 43;
        gInputDegree = 128;
        gGlyphCode = 34;
    } else if (code >= 44 && code <= 50) {
        gCurrentTool = code;
        // One bit per degree: button 44 gives 1, 45 gives 2 and 50 gives 64, with button 43 above
        // taking the next bit, 128. The glyph runs alongside, from 35 for button 44 to 41 for
        // button 50.
        gInputDegree = 1 << (code - 44);
        gGlyphCode = code - 9;
    } else if (code >= 72 && code <= 79) {
        // Button 72 becomes kind 1 and 79 kind 8, which TicksOfStaffValue then turns into 192 down
        // to 3 ticks.
        gCursorStepKind = code - 71;
        SetDurationButtons(72, code);
        TicksOfStaffValue(gCursorStepKind);
    } else if (code >= -7 && code <= -1) {
        gCurrentTool = code;
        gGlyphCode = kGlyphPlain;
        // Each step away from -1 doubles the value: -1 gives 3 ticks, -2 gives 6 and -7 gives 3 *
        // 64 = 192.
        gStaffInputTicks = 3 * (1 << (-code - 1));
    }
}

void ArmArcTool(int32_t code) {
    if (code == 24) CurrentInputWindow().ShowDialog(InputDialog::VoltaNumber);
    gGlyphCode = kGlyphPlain;
}

// Layer buttons -13 .. -16 of Toolbar1(31).
void CategoryElevenButtons(int32_t code) {
    gToolSubState = 0;
    gGlyphCode = kGlyphPlain;
    // The old layer decides whether a press combines: with layer 2 active, -14 gives 5, which
    // stands for 1 and 2 together. From 5, pressing -14 again gives 1 alone, and -15 gives 2
    // alone.
    const int32_t old = gInputLayer;
    switch (code) {
        case -13: gInputLayer = 0; break;
        case -14: gInputLayer = old == 2 ? 5 : 1; break;
        case -15: gInputLayer = old == 1 ? 5 : 2; break;
        case -16: gInputLayer = 3; break;
        default: return;
    }
    // All four buttons are set on each press, so the picture follows gInputLayer: one is down, or
    // both -14 and -15 for layer 5.
    for (int32_t c = -16; c <= -13; ++c) {
        bool down = c == code;
        if (gInputLayer == 5 && (c == -14 || c == -15)) down = true;
        PressKey(31, c, down);
    }
}

}  // namespace

const char16_t* NoteValueHint() {
    return gLanguage == 0
               ? u"点击音符，音符变为灰色，则处于滑动输入音符状态，此时再点击音符，音符变为白色，则处于点击输入音符状态，需要在按钮栏选择好音符后输入在页面相应位置。"
               : u"點擊音符，音符變為灰色，則處於滑動輸入音符狀態，此時再點擊音符，音符變為白色，則處於點擊輸入音符狀態，需要在按鈕欄選擇好音符後輸入在頁面相應位置。";
}

const char16_t* ArcToolHint() {
    return gLanguage == 0
               ? u"简谱输入弧线时，若直接点击在音符的中心，则弧线附属于音符，如果音符上没有任何弧线，系统会帮您自动调整到音符上，简谱升级后同一音符上可以有不同的连线，可以同时有圆滑线，三连音和延音线，但一个音符上不能有两个相同的连线。若音符上已经有弧线也可以点击在空白的地方，则此连线不附属于音符。"
               : u"簡譜輸入弧線時，若直接點擊在音符的中心，則弧線附屬於音符，如果音符上沒有任何弧線，系統會幫您自動調整到音符上，簡譜升級後同一音符上可以有不同的連線，可以同時有圓滑線，三連音和延音線，但一個音符上不能有兩個相同的連線。若音符上已經有弧線也可以點擊在空白的地方，則此連線不附屬於音符。";
}

bool IsArcInputActive() { return gLastButton == 9 || CategoryOfTool(gCurrentTool) == 5; }

void ReleaseInsertModeButton() {
    // Does nothing when insert mode is already off, so callers need not test it first.
    if (gInsertModeOn != 1) return;
    gInsertModeOn = 0;
    CurrentInputWindow().SetButtonPressed(2, ButtonKey(kInsertModeButton), false);
}

void TicksOfStaffValue(int32_t kind) {
    // Kinds 1 to 6 halve from 192 to 6, then 7 and 8 give 4 and 3. Kind 0 shares the 12 ticks of
    // kind 5.
    static const int32_t ticks[] = {12, 192, 96, 48, 24, 12, 6, 4, 3};
    if (kind >= 0 && kind <= 8) gInputTicks = ticks[kind];
}

void ToggleVoltaTool() { ToggleErrorCheck(); }

void PressButton(int32_t& code, int32_t& /*index*/) {
    RestoreButtonGroupStates(code);
    gLastButton = code;
    const bool wasArc = IsArcInputActive();
    // A tool button takes back a half-entered arc and turns every arc state off.
    CancelHalfEnteredArc();
    // By now the half-entered arc is gone, so a command such as save or undo works on a score
    // without the cells its first click wrote.
    switch (CategoryOfTool(code)) {
        case 1: PageFormatCommands(code); break;
        case 8: ButtonStateCommands(code); break;
        case 4:
            SlideDefault();
            gCurrentTool = code;
            SelectSymbolTool(code);
            break;
        case 9:
            // Slide input is left as it is for this category, apart from button 42, which fills in
            // the default itself. Category 10 runs the same selection but always applies the
            // default first.
            ShowHintText(NoteValueHint());
            SelectNoteValueTool(code);
            break;
        case 10:
            SlideDefault();
            SelectNoteValueTool(code);
            break;
        case 7:
            SlideDefault();
            gCurrentTool = code;
            gGlyphCode = code == 25 ? 78 : 114;
            break;
        case 6:
            SlideDefault();
            gCurrentTool = code;
            // Set on every press, so a two-click tool starts again from its first click even if
            // the same button was already chosen.
            gTwoClickStep = 2;
            gGlyphCode = kGlyphPlain;
            ReleaseInsertModeButton();
            break;
        case 5:
            ShowHintText(ArcToolHint());
            SlideDefault();
            gCurrentTool = code;
            gTwoClickStep = 2;
            ArmArcTool(code);
            break;
        case 2:
            SlideDefault();
            gCurrentTool = code;
            CategoryTwoButtons(code);
            break;
        case 11: CategoryElevenButtons(code); break;
        case 13: CurrentInputWindow().PlaybackButton(code); break;
        case 3: ToggleButtons(code); break;
        case 12:
            gGlyphCode = kGlyphPlain;
            SlideDefault();
            // The tool number comes from the symbol palette's own calculation, so gCurrentTool
            // need not equal the code kept in gLastButton.
            gCurrentTool = gExtSymbols.计算按钮偏移(code);
            break;
        default: break;
    }
    // Compared with the state before the switch, so moving from one arc tool to another costs no
    // extra redraw.
    if (IsArcInputActive() != wasArc) RedrawWhole();
}

void PressButton(int32_t code) {
    // The caller's value is copied into this function's parameter, so nothing done to the code by
    // reference reaches the caller.
    int32_t index = 0;
    PressButton(code, index);
}

// Clears the variables only. No window call is made and no saved layout is put back, so a reset
// does not replace leaving drag mode or the lyric entry view through their buttons.
void ResetButtonDispatch() {
    gDragMode = 0;
    for (int32_t& v : gSavedToolState) v = 0;
    gLyricViewSavedWidth = 0;
    gLyricViewSavedIndent = 0;
    gLyricEntryView = 0;
    gCursorStepKind = 0;
    gJianpuArcEntryStateB = 0;
    gBlockPairFlags[0] = gBlockPairFlags[1] = 0;
}

}  // namespace notarion
