#pragma once
// The room a column of a row wants, and the move that makes it.
//
// Every column of a row has one width, and a head fills most of it. A note or rest reaches as
// many columns to the next column of its voice as its length takes (a sixteenth one, a quarter
// four); beside a note or rest one column long a staff sign, a flag or a dot has no room, nor has
// a sign two columns after an eighth whose flag points up, and a repeat sign with dots on its
// right has none before a signed note or after a flag that points up. The MIDI import lays its rows out by these rules; a repeat sign or an accidental given by
// hand makes its room by them too, moving the later columns of its row right into the row's
// spare room (MakeRoomBefore), and so does a note written by hand beside a dotted one
// (MakeRoomBesideDots).
#include <cstdint>

namespace notarion {

// What a column of a line holds that needs room beside it.
// The degree flag of a numbered rest, which is drawn without a sign.
inline constexpr int32_t kJianpuRestDegree = 128;

struct ColumnMarks {
    bool sign = false;    // a staff note or numbered digit with an accidental of its own, left of it
    int32_t signColumns = 0;  // the columns a staff chord's signs stand in (model/staff_chord.h)
    bool headLeftOfStem = false;   // a staff chord's head stands left of its stem, its signs left of it
    bool headRightOfStem = false;  // a staff chord's head stands right of its stem, over the column after
    bool flag = false;    // an unbeamed staff note shorter than an eighth: its flag reaches over the next column
    bool flagUp = false;  // an unbeamed staff note of an eighth or shorter with its stem up: its flag reaches right
    bool dot = false;     // a dotted note or rest (staff or numbered), its dot right of it
};
ColumnMarks MarksOfColumn(int32_t column, int32_t line);

// The columns a note or rest of `duration` (a duration code) and `dots` reaches to the next
// column of its voice: four a quarter, one at least; one dot adds half of it (the import's
// lengths: a note of two dots takes the columns of its plain length).
int32_t PositionsOfLength(int32_t duration, int32_t dots);

// The empty columns a column wants before it where the column right before it holds a note or
// rest one column long of its line, in its measure. On a staff row (`staff`): one for its own
// accidental, one more for the flag of the note before (a dotted eighth's too where its flag
// points up, as its dot stands right of the flag's tip), one more for the dot of the note before
// (which stands right of its head, or right of its flag); a staff chord whose signs stand in
// several columns wants a column for each of them, one more where a head
// of it stands left of its stem, and one more where a head of the note before stands right of
// its stem. On a numbered row: one
// for its own accidental (a digit leaves no room for a sign in its column), one more for the dot
// of the note before.
int32_t RoomAfterOneColumn(const ColumnMarks& before, const ColumnMarks& here, bool staff);
// The empty columns a column wants before it where the column before it holds a note or rest of
// `positions` columns of its line, in its measure (RoomAfterOneColumn for one): on a staff row its
// own signs' columns (and the heads beside the stems of both, and after an eighth whose flag
// points up a column for the flag, RoomAfterTwoColumns) beyond the note's own empty columns, as
// stacked signs, a head beside its stem and a flag reach further than one column.
int32_t RoomAfterColumns(const ColumnMarks& before, const ColumnMarks& here, bool staff, int32_t positions);
// The empty columns a staff column right after a barline wants before the barline, where the
// column before the barline holds a note or rest of `positions` columns: the columns its signs
// (and a head left of its stem) want as after a note, less the barline's own column, which the
// barline leaves to the signs as it moves left into the empty columns before it, and less the
// note's own empty columns. 0 on a numbered row.
int32_t RoomAfterBarline(const ColumnMarks& here, bool staff, int32_t positions);
// The empty columns a staff column wants before it where the column before it, two columns away,
// holds a note two columns long of its line (an eighth), in its measure: one for its own
// accidental where the flag of that note points up, as the flag reaches over the next column.
int32_t RoomAfterTwoColumns(const ColumnMarks& before, const ColumnMarks& here);
// The columns the shortest note or rest of cell (column, line) reaches to the next column of its
// voice (PositionsOfLength); 0 where the cell holds none.
int32_t CellPositions(int32_t column, int32_t line);
// The empty columns a staff column wants between a repeat sign with dots on its right (a repeat
// start or a repeat end that starts the next) and itself: one for its own accidental, one more
// where the flag of the note right before the sign points up, so that the sign moves off it;
// stacked signs want more, as after a note.
int32_t RoomAfterRepeatSign(const ColumnMarks& beforeSign, const ColumnMarks& here);
// The empty column a barline wants after a note or rest one column long with a dot (or, on a
// staff row, a flag), which would lie on it.
int32_t RoomBeforeBarline(const ColumnMarks& before, bool staff);

// True where the barline slot of the cell holds a repeat start or a repeat end that starts the
// next, whose dots stand on its right.
bool HoldsRepeatSignDottedRight(int32_t column, int32_t line);

// True where no line of `line`'s system holds anything at `column`: no cell, or a cell whose
// items were all cleared (a double click clears an item and leaves its place in the cell).
bool SystemColumnEmpty(int32_t column, int32_t line);

// Moves the cells of `column` and of the row's columns after it, on every line of `line`'s
// system, `count` columns to the right, so that the voices stay in step: each column comes from
// the row's spare room after `column`, the empty columns beyond what the notes' lengths and
// their signs, flags and dots want by the rules above. The run with the most spare columns for
// its length gives first (the room after a barline or after the row's music, which no note's
// length holds, before any), so that notes of one length stay within a column of each other;
// where the row has no spare room, a note's own empty column that no sign wants gives, of the
// note that keeps the largest part of its columns (a quarter before an eighth). Whatever the
// lengths, no column is given that a line's marks want between its notes (a numbered note's dot
// and dashes and the sign after them, a staff note's dot, flag, signs and heads beside the stem,
// the room after a repeat sign), and no note, dash or barline goes past the row's end: the row
// keeps its end. Makes every column asked for, or none where the row cannot give them all
// (returns 0 then); every cell moved is recorded for undo.
int32_t MakeRoomBefore(int32_t column, int32_t line, int32_t count);
// What a move made for an edit at a column: how far it moved the edited note, and how many
// columns the edit wanted that the row could not give (nothing moved then).
struct RoomMade {
    int32_t moved = 0;
    int32_t missing = 0;
};

// A note or rest written by hand at `column` of `line` (clicked, typed at the cursor, entered from
// the MIDI keyboard, given a dot or a sign) and the dotted note or rest of its row's measure
// right before it, or the next one after it where it is dotted itself, stand as far apart as
// RoomAfterOneColumn wants for the dot, whatever their lengths: where they stand nearer, the
// later one moves right with the row's later columns, on every line of the system, by
// MakeRoomBefore (recorded for undo). Nothing moves where the row cannot give the room.
struct DotRoomMade {
    int32_t moved = 0;        // the columns the note or rest at `column` moved
    int32_t next = -1;        // the column the next one stood in, where it moved
    int32_t nextMoved = 0;    // the columns it moved
    int32_t missing = 0;      // the columns the dot before `column` wants that the row could not give
    int32_t nextMissing = 0;  // the columns the dot at `column` wants before the next one that it could not give
};
DotRoomMade MakeRoomBesideDots(int32_t column, int32_t line);

}  // namespace notarion
