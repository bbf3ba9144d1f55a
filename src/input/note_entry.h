#pragma once
// Writing a note where the page was clicked: a numbered note (code -1) on a numbered line, a
// staff note or rest (code 5) on a staff line, chords stacked in the slots of one column, with
// the first sound of the note. Also the dot tool and the accidental tools, which act on the
// note next to the click. Positions are (column, line, slot); the entry may rewrite line and
// slot to the place it used.
#include <cstdint>
#include <optional>
#include <string_view>

namespace notarion {

// 1 numbered family, 0 staff family: whether a line takes numbered notes.
bool IsJianpuFamilyLine(int32_t line);
// The measure check of the line's notation for the changed note; every cell it regroups goes
// into the open undo step as it was before the check.
void CheckMeasureOfLine(int32_t column, int32_t line, int32_t slot);

// Where a numbered note of `duration` typed or clicked into a cell is written: that cell where
// its dashes stand within the row, else the first column without a barline of its voice's next
// row; none where that row does not exist or already holds a note there.
struct NoteCell {
    int32_t column = 0;
    int32_t line = 0;
};
std::optional<NoteCell> LongNoteRowStart(int32_t column, int32_t line, int32_t duration);
// The status bar's word that a long note had no room: not in its row, nor at the next row's start.
void SayLongNoteHasNoRoom();
// The status bar's word why an edit given by hand moved nothing or was not made: the row has no
// room left for what its sign, dot or note wants.
void SayNoRoom(std::u16string_view message);

// -1 when a note was written and sounded, else 0. A long note whose dashes do not fit the rest
// of its row is written at the start of the voice's next row (LongNoteRowStart), the cursor and
// the entry line following it; where it has none, nothing is written and the status bar says so.
int32_t EnterJianpuNote(int32_t& column, int32_t& line, int32_t& slot);
int32_t EnterStaffNote(int32_t& column, int32_t& line, int32_t& slot);
// The numbered-note tools do nothing on a staff line, the staff tools nothing on a numbered one.
void EnterJianpuNoteIfJianpuLine(int32_t& column, int32_t& line, int32_t& slot);
void EnterStaffNoteIfStaffLine(int32_t& column, int32_t& line, int32_t& slot);

// The chord rules of a numbered column after the note at `slot` was written or erased: a tone
// the column already has puts the clicked cell back as it was before the click (outside a
// click, as NormalizeWrittenChord, its later copy goes, and nothing is undone); the tones of
// the slot's layer share its duration (a slot left empty gives none); the tones are ordered by
// pitch, highest at the smallest slot, empty chord slots gathered at the top.
void NormalizeChordColumn(int32_t column, int32_t line, int32_t slot);
// The same rules for a chord written outside a click (the MIDI file converter): a tone the
// column has twice (same degree, octave and accidental) keeps its first copy (in the slot
// nearest 23) and the later one is cleared, with nothing undone; then the tones are ordered as
// above.
void NormalizeWrittenChord(int32_t column, int32_t line, int32_t slot);
// The last two rules alone: one duration per layer, the tones ordered by pitch.
void OrderChordTones(int32_t column, int32_t line, int32_t slot);

// The slot of a new staff note: rests sit at fixed heights.
int32_t StaffRestSlotRule(int32_t kind, int32_t ticks, int32_t slot);

// Tool 19: a dot for the note at the clicked height in the column before, the clicked column
// or two columns before.
void AddDotToPreviousNote(int32_t column, int32_t line, int32_t slot);

// The accidental tools (58 sharp, 59 flat, 89 double sharp, 90 double flat, 91 natural): the
// value of attribute 5, or none for another tool.
bool AccidentalOfTool(int32_t tool, int32_t& value);
// Sets the accidental of the note nearest the click; without one near, shows the message that
// the accidental only stands as a symbol.
void SetAccidentalAtClick(int32_t column, int32_t line, int32_t slot, int32_t value);
void SetNoteAccidentalStaff(int32_t column, int32_t line, int32_t slot, int32_t value);
void SetNoteAccidentalJianpu(int32_t column, int32_t line, int32_t slot, int32_t value);

}  // namespace notarion
