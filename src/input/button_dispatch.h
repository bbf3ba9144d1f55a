#pragma once
// The button command dispatcher: every toolbar button and every key that stands for one ends in
// PressButton(code, index). It keeps the button groups right, remembers the code and either runs
// a command at once (save, undo, meter presets, palettes, playback) or selects the tool and the
// input values that the next click on the page uses.
#include <cstdint>

namespace notarion {

// `index` is what the caller passes along (toolbar index, or 0 .. 2); it is not used.
void PressButton(int32_t& code, int32_t& index);
void PressButton(int32_t code);

// True while the arc hint letters show: the last button was 9 or the tool is an arc tool.
bool IsArcInputActive();
// Switches insert mode off and releases "a95".
void ReleaseInsertModeButton();
// gInputTicks from a step kind 0 .. 8 (1 -> 192 .. 8 -> 3, 0 -> 12); other kinds change nothing.
void TicksOfStaffValue(int32_t kind);
// The volta / duration check toggle of button 32.
void ToggleVoltaTool();

// 89 while drag mode (button 31) is on: a left press on the page grabs the item under it.
inline constexpr int32_t kDragModeOn = 89;
extern int32_t gDragMode;
// Saved on entering a mode: 0 the pointer glyph and 1 gDragMode before drag mode, 2 the width
// of the page picture before the lyric entry view.
extern int32_t gSavedToolState[3];
extern int32_t gLyricViewSavedWidth, gLyricViewSavedIndent;
// The second numbered-arc entry state: 1 when the first point of such an arc is placed.
extern int32_t gJianpuArcEntryStateB;
// 1 .. 8 from the buttons 72 .. 79 (the step of keyboard entry).
extern int32_t gCursorStepKind;
// The pending corners of the block commands, cleared when a tool of the radio set is chosen.
extern int32_t gBlockPairFlags[2];

// The hints shown when a note value (A) or an arc tool (B) is chosen, in the current script.
const char16_t* NoteValueHint();
const char16_t* ArcToolHint();

void ResetButtonDispatch();

}  // namespace notarion
