#pragma once
// Values and routines of note input that the page layout and the score model read or call.
#include <cstdint>

namespace notarion {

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
