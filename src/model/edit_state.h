#pragma once
// State of the editing session that the score's editing operations read and set: the current
// tool, the move and lyric-line modes, the selected range, the width of the insert and delete
// commands, and the flags a redraw consumes. A new score resets them.
#include <cstdint>
#include <string>

#include "model/line_tables.h"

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
// 1 when the last click on the page entered something.
extern int32_t gClickPending;
extern int32_t gLyricEntryView;  // 1 while the lyric entry view is open
// Not 0 while lyrics follow the notes.
extern int16_t gLyricAutoAlign;

// The range of notes handed to the grouping (the manual grouping tool uses the same range).
extern int32_t gRangeStartColumn, gRangeStartLine, gRangeStartSlot;
extern int32_t gRangeEndColumn, gRangeEndLine, gRangeEndSlot;

// Width in columns of the insert and delete commands: 1 to 10, or gEndColumn - gFirstColumn for
// a whole row. A program option: "deza.ini" keeps it.
extern int32_t gInsertDeleteCount;
// Columns per measure for 3, 4, 5 and 6 measures per line (entries 3 to 6), filled by the
// layout set-up from the line width.
extern int32_t gMeasureWidthByBars[7];

// The volta dialog's result text (`跳转rt`).
extern std::u16string VoltaNumberText;

// 1 while the barline drawing shows its error marks.
extern int32_t gErrorCheckOn;
// 1 after the block editor changed or marked cells: the next redraw rebuilds every lyric text
// from the cells and clears it.
extern int32_t gGridRebuildPending;
// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;
// Per score line (from -1): the key code in force for numbered-notation pitches of the line.
// Entry 0 is read by auditioning and MIDI-keyboard entry; the play-order compiler and the
// key-change tool write it.
extern GrowableTable<int32_t, -1> gLineClefOffset;

// The note-input tool in force: the last button, the degree and length of the next note, the
// glyph the tool enters and the toolbar button shown pressed ("a46", "a-3") with its toolbar.
extern int32_t gLastButton;
extern int32_t gInputDegree;
extern int32_t gStaffInputTicks;
extern int32_t gGlyphCode;
extern std::u16string gButtonKeyText;
extern std::u16string gPressedButtonKey;
extern int32_t gPressedToolbar;

}  // namespace notarion
