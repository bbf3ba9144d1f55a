#pragma once
// The visible state of the main window's tool buttons kept in step with the input state: the
// toolbar of each code, the button groups, the radio set of the tool buttons, the value-button
// families, the symbol palettes, the editing lock and the note-head toolbar.
#include <cstdint>
#include <optional>
#include <string>

#include "input/tool_state.h"  // gStaffNoteKind

namespace notarion {

// Toolbar1 index of a code: 1 .. 32 -> 0, 33 .. 63 -> 1, 64 .. 95 -> 2, -9 .. 0 -> 30,
// -19 .. -10 -> 31, 101 .. 340 -> 3 + (code - 101) \ 20; none for any other code (used as an
// index, none selects Toolbar1(0)).
std::optional<int32_t> ToolbarIndexOfCode(int32_t code);
// The toolbar a button of `code` is addressed on (none gives 0).
int32_t ToolbarOfCode(int32_t code);
// Button group 1 .. 12 of a code, 0 for none. Groups 6, 9, 10 and 12 form the radio set.
int32_t ButtonGroupOfCode(int32_t code);
bool IsRadioGroup(int32_t group);

// First step of every press: a radio-set button is pressed and the rest of the set released
// (never "a95"), pending block and range corners are cleared, and a half-entered arc is taken
// back through one undo. Other codes leave the set alone.
void RestoreButtonGroupStates(int32_t code);
// The tool buttons as a click on the button of `code` (a tool of a radio group) leaves them: it
// pressed, every other tool of those groups released. Nothing else of the click is done.
void ShowOnlyToolPressed(int32_t code);
// Of the eight buttons first .. first + 7, only `code` is pressed.
void SetDurationButtons(int32_t first, int32_t code);
// The palette rows Toolbar1(3 .. 14): visible are a, b and c (0 names none).
void ShowToolbarRows(int32_t a, int32_t b, int32_t c);
// Category 8: the five palettes (96 .. 100) and the recorder (92).
void ButtonStateCommands(int32_t code);
// The editing lock of playback, the entry modes, drag mode and the lyric entry view. Unlocking
// with `keepMenusLocked` (the pause of playback) leaves six menus disabled and redraws nothing.
void LockEditingUi();
void UnlockEditingUi(bool keepMenusLocked = false);
// A click on the note-head toolbar Toolbar4 ("a0" .. "a9").
void OnToolbar4ButtonClick(const std::u16string& key);

// Open flags of the palettes 96 .. 99 (index = code); the flag of palette 100 is
// gButtonGroupState (1 at start-up).
extern int32_t gPaletteOpen[100];
extern int32_t gButtonGroupState;
// Settings #1238 .. #1242: 1 = the palette 100 - k is toggled when the editing lock begins.
inline constexpr int kSettingLockPaletteFirst = 1238;

void ResetToolbarState();

}  // namespace notarion
