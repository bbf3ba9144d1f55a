#include "input/toolbar_state.h"

#include <cstdlib>

#include "input/button_dispatch.h"
#include "input/input_window.h"
#include "input/arc_click.h"
#include "input/arc_entry.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "base/numeric.h"
#include "model/edit_state.h"
#include "model/settings.h"
#include "model/undo.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gPaletteOpen[100] = {};
int32_t gButtonGroupState = 1;

namespace {

constexpr int32_t kFirstPalette = 96;
constexpr int32_t kCommonPalette = 100;
constexpr int32_t kRecorderButton = 92;
constexpr int32_t kInsertModeButton = 95;

bool In(int32_t code, std::initializer_list<int32_t> codes) {
    for (int32_t c : codes)
        if (c == code) return true;
    return false;
}

int32_t& PaletteFlag(int32_t code) {
    return code == kCommonPalette ? gButtonGroupState : gPaletteOpen[code];
}

struct PaletteRows {
    int32_t a, b, c;
};
PaletteRows RowsOfPalette(int32_t code) {
    switch (code) {
        case 96: return {13, 14, 0};
        case 97: return {11, 12, 0};
        case 98: return {8, 9, 10};
        case 99: return {6, 7, 0};
        default: return {3, 4, 5};
    }
}

void Press(int32_t code, bool pressed) {
    CurrentInputWindow().SetButtonPressed(ToolbarOfCode(code), ButtonKey(code), pressed);
}

void EnableCode(int32_t code, bool enabled) {
    CurrentInputWindow().SetButtonEnabled(ToolbarOfCode(code), ButtonKey(code), enabled);
}

constexpr int32_t kPauseButton = 7;  // the play commands' pause / continue
constexpr int32_t kBackButton = 8;   // and back to the last snapshot
constexpr int32_t kUndoButton = 69;  // undo and redo, whose states the undo rings set
constexpr int32_t kRedoButton = 70;

// Whether undo and redo have a step to act on: the conditions on which the rings enable their
// buttons.
bool UndoStepAvailable() {
    const int32_t floor = RoundToLong(gSettingsFloats[kSettingUndoFloor]);
    return gUndoIndex != floor && !gUndoRing[static_cast<size_t>(gUndoIndex)].Empty();
}
bool RedoStepAvailable() {
    return !gRedoRing[static_cast<size_t>(gRedoIndex)].Empty() && gUndoIndex != gUndoNewest;
}

constexpr const char16_t* kLockedMenus[] = {u"m1", u"m3", u"M4", u"XXSZ", u"xtxx", u"nxzh", u"AXBZ"};

}  // namespace

std::optional<int32_t> ToolbarIndexOfCode(int32_t code) {
    if (code >= 1 && code <= 32) return 0;
    if (code >= 33 && code <= 63) return 1;
    if (code >= 64 && code <= 95) return 2;
    if (code >= -9 && code <= 0) return kDurationToolbar;
    if (code >= -19 && code <= -10) return 31;
    if (code >= 101 && code <= 340) return 3 + (code - 101) / 20;
    return std::nullopt;
}

int32_t ToolbarOfCode(int32_t code) {
    // The palette buttons 96 .. 100 sit on Toolbar1(2), where their callers address them.
    if (code >= 96 && code <= 100) return 2;
    return ToolbarIndexOfCode(code).value_or(0);
}

int32_t ButtonGroupOfCode(int32_t code) {
    if (In(code, {1, 2, -11, -12, 10, 57, 88, 69, 70})) return 1;
    if (code >= -16 && code <= -13) return 4;
    if (code == 3 || code == 4) return 2;
    if (In(code, {32, 5, 6, 7, 8, 40, 61})) return 3;
    if (In(code, {26, 62, 31, 38, 39, 95, 71, 23, 9, 19, 20, 21, 22, 28, 29, 18, 89, 90, 91, 58,
                  59, 41, 33, 34, 36, 37, 64, 65, 66, 67, 68, 35, 54, 80, 81, 83, 82, 84, 85,
                  86, 87, 55, 56, 51, 52, 30, 53, 24, 25, 27, 60}))
        return 6;
    if (code >= 11 && code <= 17) return 7;
    if (code >= 72 && code <= 79) return 8;
    if (code >= -7 && code <= -1) return 9;
    if (code >= 42 && code <= 50) return 10;
    if (In(code, {96, 92, 97, 98, 99, 100})) return 5;
    if (code > 100) return 12;
    return 0;
}

bool IsRadioGroup(int32_t group) { return group == 6 || group == 9 || group == 10 || group == 12; }

void ShowOnlyToolPressed(int32_t code) {
    if (!IsRadioGroup(ButtonGroupOfCode(code))) return;
    auto release = [](int32_t i) {
        if (IsRadioGroup(ButtonGroupOfCode(i)) && i != kInsertModeButton) Press(i, false);
    };
    for (int32_t i = -19; i <= 91; ++i) release(i);
    for (int32_t i = 101; i <= 340; ++i) release(i);
    Press(code, true);
}

void RestoreButtonGroupStates(int32_t code) {
    if (!IsRadioGroup(ButtonGroupOfCode(code))) return;
    ShowOnlyToolPressed(code);
    gBlockPairFlags[0] = 0;
    gBlockPairFlags[1] = 0;
    gRangeClickStep = 0;
    gLyricInsertArmed = 0;
    gLyricDeleteArmed = 0;
    // Takes back exactly what a half-entered arc's first click wrote, never an older step.
    CancelHalfEnteredArc();
}

void SetDurationButtons(int32_t first, int32_t code) {
    for (int32_t i = 0; i <= 7; ++i) Press(first + i, first + i == code);
}

void ShowToolbarRows(int32_t a, int32_t b, int32_t c) {
    for (int32_t i = 3; i <= 14; ++i)
        CurrentInputWindow().SetToolbarVisible(i, i == a || i == b || i == c);
}

void ButtonStateCommands(int32_t code) {
    if (code >= kFirstPalette && code <= kCommonPalette) {
        int32_t& flag = PaletteFlag(code);
        flag = std::abs(flag - 1);
        const PaletteRows rows = RowsOfPalette(code);
        if (flag == 1) {
            Press(code, true);
            ShowToolbarRows(rows.a, rows.b, rows.c);
            for (int32_t other = kFirstPalette; other <= kCommonPalette; ++other) {
                if (other == code) continue;
                PaletteFlag(other) = 0;
                Press(other, false);
            }
        } else {
            Press(code, false);
            for (int32_t row : {rows.a, rows.b, rows.c})
                if (row != 0) CurrentInputWindow().SetToolbarVisible(row, false);
        }
        return;
    }
    if (code == kRecorderButton) CurrentInputWindow().ShowDialog(InputDialog::Recorder);
}

void LockEditingUi() {
    InputWindow& w = CurrentInputWindow();
    for (int32_t code : {1, 2, 5, 6}) w.SetButtonEnabled(0, ButtonKey(code), false);
    for (const char16_t* menu : kLockedMenus) w.SetMenuEnabled(menu, false);
    for (int32_t i = -19; i <= 91; ++i) EnableCode(i, false);
    for (int32_t k = 0; k <= 4; ++k) {
        if (gSettingsFloats[kSettingLockPaletteFirst + k] == 1.0f) {
            int32_t code = kCommonPalette - k, index = 2;
            PressButton(code, index);
        }
    }
    for (int32_t i = 0; i <= 9; ++i) w.SetButtonEnabled(kToolbar4, ButtonKey(i), false);
}

void UnlockEditingUi(bool keepMenusLocked) {
    InputWindow& w = CurrentInputWindow();
    w.SetStatusPanel(1, gTitleSystemInfo + u":" + gTextWelcome);
    w.SetButtonEnabled(0, u"a1", true);
    w.SetButtonEnabled(0, u"a2", true);
    w.SetMenuEnabled(u"M4", true);
    if (!keepMenusLocked) {
        for (const char16_t* menu : kLockedMenus)
            if (std::u16string_view(menu) != u"M4") w.SetMenuEnabled(menu, true);
        w.RedrawPage(false);
    }
    // Pause and back act on a run: while none plays or is paused they stay disabled, whichever
    // mode (lyric view, page text, drag mode, an entry mode) unlocks the editing. Undo and redo
    // come back as the rings left them: enabled only with a step to take back or do again.
    const bool runActive = w.PlayRunActive();
    for (int32_t i = -19; i <= 91; ++i) {
        bool enabled = true;
        if (i == kPauseButton || i == kBackButton) enabled = runActive;
        else if (i == kUndoButton) enabled = UndoStepAvailable();
        else if (i == kRedoButton) enabled = RedoStepAvailable();
        EnableCode(i, enabled);
    }
    for (int32_t i = 0; i <= 9; ++i) w.SetButtonEnabled(kToolbar4, ButtonKey(i), true);
}

void OnToolbar4ButtonClick(const std::u16string& key) {
    if (key.size() != 2 || key[0] != u'a' || key[1] < u'0' || key[1] > u'9') return;
    InputWindow& w = CurrentInputWindow();
    gStaffNoteKind = key[1] - u'0';
    for (int32_t i = 0; i <= 9; ++i) w.SetButtonPressed(kToolbar4, ButtonKey(i), false);
    w.SetButtonPressed(kToolbar4, key, true);
    const int32_t firstImage = key == u"a2" ? 25 : 1;  // rest symbols, else note symbols
    for (int32_t i = 1; i <= 7; ++i) w.SetButtonImage(30, ButtonKey(-i), firstImage + i - 1);
}

void ResetToolbarState() {
    for (int32_t& flag : gPaletteOpen) flag = 0;
    gButtonGroupState = 1;
}

}  // namespace notarion
