#pragma once
// Values and routines of note input that the page layout and the score model read or call.
#include <cstdint>
#include <string>

#include "layout/line_tables.h"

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

// The lyric text of each score line (from line -10), its verses separated by CR LF. Voice removal
// and the lyric-line block commands move the texts with their lines.
extern GrowableTable<std::u16string, -10> gLyricTexts;

// The choice of the numbered key chooser `Form8`: the key code (semitones of the major tonic
// above C, -2 to 9) and the spelling flag (1 when "1=bC" or "1=#F" was chosen rather than its
// enharmonic twin).
extern int32_t gChosenKeyCode;
extern int32_t gChosenKeySpelling;
// What a choice in `Form8` does: sets both values from a key text "1=C" .. "1=bC". A text that
// is not one of the chooser's keys changes nothing and answers false.
bool Form8ChooseKey(const std::u16string& keyText);

}  // namespace notarion
