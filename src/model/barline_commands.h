#pragma once
// Score-wide commands on barlines and measures: default barlines for empty rows, removal of every
// barline, filling incomplete measures with rests, the error-check display, the staff shift of a
// page and the global tidy that evens out the measures of the whole score.
#include <cstdint>

#include "model/column_room.h"

namespace notarion {

// Measures per line: -1 none added automatically, 0 three, 1 four (the default), 2 six, 3 five.
extern int32_t gBarsPerRowMode;
// The measure width W in columns that the barline commands and the tidy work with.
extern int32_t gBarlineColumnThreshold;
// 1 while FillMeasuresWithRests runs the play-order compiler.
extern int32_t gFillRestsMode;

// Writes barlines (code 4) every W columns and at gEndColumn - 1 into every line of each
// system whose lines hold no barline yet. One undo step.
void AddBarlinesToEmptyRows();
// Clears every item of the barline slot of the whole score; drops the undo history.
void RemoveAllBarlines();
// 1 when the count is the current voice count; else asks: 2 for Yes, 0 for No.
int16_t ConfirmVoiceCountChange(int32_t newCount);
// Lets the play-order compiler complete every incomplete measure with rests. One undo step.
void FillMeasuresWithRests();
// Switches the error-check display and shows its state on the button "a32".
void ToggleErrorCheck();
// Moves the staff items (staff positions -3 to 44) of the staff lines of the line's page one
// position up (step -1) or down (step +1); barline, mark and lyric slots stay, and items at the
// edge of the staff positions stay where they are. One undo step.
void ShiftStaffItemsOnPage(int32_t line, int32_t step);
// The toolbar's "第一行上移": ShiftStaffItemsOnPage(line, -1).
void ShiftStaffItemsUpOnPage(int32_t line);
// True for a barline at `column` of `line` that begins its row's first measure with the barline
// before it: it stands left of the first column the measure numbering counts (at the row's first
// note place), and the measure before it holds nothing in any line of the system (walking back
// from the end of the row before, a barline comes before any note, rest or measure-repeat sign,
// or the score's start does). It ends no measure: the numbering does not count it, and playback
// and the export play no measure of silence there.
bool BeginsRowsFirstMeasure(int32_t column, int32_t line);
// The column a barline put at `column` of `line`'s row goes into. A barline put at the row's
// start (its first note column, the first column the measure numbering counts, or the cell of
// the row's first note wherever that stands, with nothing but barlines before it in the row)
// stands where it reads: where the measure before it holds
// nothing (the row before ends with its barline and nothing after it, or the score starts
// there), in the first note column, where it begins the row's first measure with the barline
// before it (the numbering does not count it, and it plays no measure of silence); where music
// runs on from the row before, in the first column the numbering counts, where it closes that
// measure (unless a note stands there). Any other column is kept.
int32_t RowStartBarlineColumn(int32_t column, int32_t line);
// The global tidy: the four steps below, then a redraw. One undo step.
void TidyScore();
void GlobalTidyStep1();
void GlobalTidyStep2();
void GlobalTidyStep3();
void GlobalTidyStep4();

// A staff note given an accidental a column after a note, a rest or a repeat start of its row
// leaves its sign no room (every column of a row has one width): the note's column moves right,
// the whole system's with the row's later columns, as far as the sign wants by the rules of
// model/column_room.h (a column, two after an unbeamed note with a flag, one more after a dot),
// into the row's spare room, so that the beats stay over each other and the columns it leaves
// stand empty for the sign. The empty columns take no time. A further sign of a chord, whose
// signs then stand in columns of their own, counts the empty columns already before the chord
// and moves it as far as the stacked signs want more. Where the row has no empty column left
// after the note, everything stays. A chord right after a plain or double barline, whose barline
// moves aside for one column of signs, moves right as far as two or three columns of signs want
// more than the barline leaves them (the empty columns before it that it moves into); right after
// a repeat end, which does not move aside, a column for each column of its signs. Where the row
// cannot give all of that room, nothing moves and the status bar says so. Returns the columns
// the note moved, or the columns wanted that the row could not give (then nothing moved).
RoomMade MakeRoomForStaffSign(int32_t column, int32_t line);
// The same for a numbered digit given an accidental after a digit or rest of its measure: the
// digit moves right until an empty column stands for its sign after the digit before, after its
// dot's column where it is dotted, after the columns of its dashes where it is a long note, so
// that the sign stands clear of all of them. Returns the columns the digit moved, or those the
// row could not give (then nothing moved).
RoomMade MakeRoomForJianpuSign(int32_t column, int32_t line);
// After a repeat start or a repeat end that starts the next repeat written at `column` of
// `line`'s system: the first staff note or rest after it moves right, with the row's later
// columns of every line of the system, as for a sign given with the accidental tools, until a
// column stands empty between the sign and a note with an accidental, and a column more where an
// unbeamed staff note right before the sign has a flag that points up (so that the sign moves
// off the flag into the room the note left). The empty columns take no time. Returns the columns
// the note moved, or those the row could not give.
RoomMade MakeRoomAfterRepeatSign(int32_t column, int32_t line);

// After a repeat end written at `column` of `line`'s system: where the first column after it that
// holds anything holds a staff note with an accidental, the note moves right with the row's later
// columns until its signs stand clear of the repeat end's thick stroke, as a chord's signs given
// after it do; where the row cannot give that, nothing moves and the status bar says so. Returns
// the columns the note moved.
int32_t MakeRoomAfterRepeatEnd(int32_t column, int32_t line);

}  // namespace notarion
