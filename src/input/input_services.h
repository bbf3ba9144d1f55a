#pragma once
// Note-input values and routines that the score files and the new-score reset use: the current
// tool and its toolbar state, the volta text and the system-wide code writer.
#include <cstdint>
#include <string>

namespace notarion {

extern int32_t gLastButton;
extern int32_t gCurrentTool;
extern int32_t gInputDegree;
extern int32_t gStaffInputTicks;
extern int32_t gGlyphCode;
extern std::u16string gButtonKeyText;
// The toolbar button shown pressed by the last tool selection ("a46", "a-3") and its toolbar.
extern std::u16string gPressedButtonKey;
extern int32_t gPressedToolbar;
extern int32_t gLyricEntryView;  // 1 while the lyric entry view is open

// The volta dialog's result text (`跳转rt`).
extern std::u16string VoltaNumberText;

// Writes an element code into one column of every line of the system of `line`: into `slot`
// for the volta codes 34 and 35 (with the volta text in slot 16), else into slot 45.
void WriteCodeThroughSystem(int32_t code, int32_t column, int32_t slot, int32_t line);

// Values and routines of note input that the page layout and the score model read or call.

// Non-zero while the fixed-width input view is on.
extern int32_t gFixedColumnWidth;
// 0 click input, 1 slide input (20 and 21 while switching).
extern int32_t gSlideInputMode;

// The slots at the height of the cursor in the shown lines above and below it, written by
// FindNeighbourLineSlots and read by the keyboard cursor movement between lines. A valid flag
// is -1 when its slot is usable, 0 when not; the lines are shown indexes.
extern int16_t gProbeAboveValid, gProbeBelowValid;
extern int32_t gProbeAboveSlot, gProbeBelowSlot;
extern int32_t gProbeAboveLine, gProbeBelowLine;

// Not 0 while lyrics follow the notes.
extern int16_t gLyricAutoAlign;
// 1 when the last click on the page entered something.
extern int32_t gClickPending;
// Rebuilds a line's lyric text from the syllables in its cells.
void CollectLyricsFromCells(int32_t line);

}  // namespace notarion
