#pragma once
// Note-input values and routines that the score files and the new-score reset use: the current
// tool and its toolbar state, the volta text and the system-wide code writer.
#include <cstdint>
#include <string>

#include "layout/line_tables.h"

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

namespace notarion {

// --- Values of note input read by the block editor and the measure check.

// The current tool code: the block editor tests 33 and 34 (copy marks) and 67 (delete stops at
// the barline).
// 1 while the Space key inserts, 2 while the Delete or Backspace key deletes, otherwise 0.
extern int32_t gMoveMode;
// Sub-state of the tool buttons and the armed flags of the lyric-line moves: the block editor
// moves lyric texts only while gToolSubState is 9 and the matching flag is 1.
extern int32_t gToolSubState;
extern int32_t gLyricDeleteArmed;
extern int32_t gLyricInsertArmed;

// The text of a line in gLyricTexts, the table growing as needed (lines from -10).
std::u16string& LyricTextOfLine(int32_t line);
// Spreads the line's lyric text over its note columns as syllable items.
void DistributeLyrics(int32_t line);
// Every line's text from its syllables while lyrics follow the notes.
void CollectAllLyricsFromCells();

// The range of notes handed to the grouping (the manual grouping tool uses the same range).
extern int32_t gRangeStartColumn, gRangeStartLine, gRangeStartSlot;
extern int32_t gRangeEndColumn, gRangeEndLine, gRangeEndSlot;

}  // namespace notarion
