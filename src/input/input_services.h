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

// --- Values of note input read by the block editor and the measure check.
#include <string>
#include <vector>

namespace notarion {

// The current tool code: the block editor tests 33 and 34 (copy marks) and 67 (delete stops at
// the barline).
extern int32_t gCurrentTool;
// 1 while the Space key inserts, 2 while the Delete or Backspace key deletes, otherwise 0.
extern int32_t gMoveMode;
// Sub-state of the tool buttons and the armed flags of the lyric-line moves: the block editor
// moves lyric texts only while gToolSubState is 9 and the matching flag is 1.
extern int32_t gToolSubState;
extern int32_t gLyricDeleteArmed;
extern int32_t gLyricInsertArmed;

// The lyric text of line l is gLyricTexts[l + 10]; verses are separated by CR LF.
extern std::vector<std::u16string> gLyricTexts;
// The text of a line, the table growing as needed (lines from -10).
std::u16string& LyricTextOfLine(int32_t line);
// Spreads the line's lyric text over its note columns as syllable items.
void DistributeLyrics(int32_t line);
// Every line's text from its syllables while lyrics follow the notes.
void CollectAllLyricsFromCells();

// The range of notes handed to the grouping (the manual grouping tool uses the same range).
extern int32_t gRangeStartColumn, gRangeStartLine, gRangeStartSlot;
extern int32_t gRangeEndColumn, gRangeEndLine, gRangeEndSlot;

}  // namespace notarion
