#pragma once
// Given-time entry: writes one note (or rest) of a given length at an entry cursor, in a
// numbered or a staff line, the way real-time keyboard entry writes a finished chord: the cursor
// steps over barline cells, the score grows by 16 lines when the cursor runs past its last
// line, and the cursor moves on by the note's length. The length is written exactly as given;
// quantising a played length is the caller's business. Every cell is recorded for undo before
// it changes, so a caller that opened an undo step can take the whole entry back.
#include <cstdint>
#include <map>
#include <optional>

namespace notarion {

struct ScoreItem;

// Where the next note goes: a note column and a score line (not a shown line).
struct EntryCursor {
    int32_t column = 0;
    int32_t line = 0;
};

// A length in 1/64 beats (a quarter note is 64): the finest length a duration code with two
// dots can write is a double-dotted 64th note, 7/64 beat.
inline constexpr int64_t kTicksPerBeat = 64;

// A written length: duration code (3, 6, 12 … 192) and dots (0 to 2).
struct WrittenLength {
    int32_t code = 12;
    int32_t dots = 0;
};

// The duration code and dots that write exactly `ticks`; empty when none does. A dotted half
// is written as code 6 with one dot.
std::optional<WrittenLength> SpellLength(int64_t ticks);
// The length in ticks of a duration code with dots; 0 for a code that is none of the eight.
int64_t LengthTicks(int32_t code, int32_t dots);
// Columns the cursor advances for a written length: the keyboard entry's table (a quarter note
// takes 4 columns, or 1 in the compact spacing of setting #1224), dots lengthening it in
// proportion; at least 1.
int32_t EntryAdvance(const WrittenLength& length);

// A numbered-notation spelling: degree flag (1 … 64, 128 a rest), octave code (0, 11 … 13,
// 9 … 7) and accidental (0, -1 flat of the degree above, 3 natural).
struct NumberedSpelling {
    int32_t degree = 128;
    int32_t octave = 0;
    int32_t accidental = 0;
};
// The spelling of a MIDI key in a key (key code: tonic above C in semitones): scale tones by
// their degree, the others as the flat of the degree above; empty when the key lies more than
// three octaves from the middle octave.
std::optional<NumberedSpelling> SpellNumberedKey(int32_t midiKey, int32_t keyCode);
// The MIDI key a numbered spelling sounds in a key, before any carried accidental (a natural
// sounds the degree itself).
int32_t NumberedSpellingKey(const NumberedSpelling& spelling, int32_t keyCode);

// The key code that governs a numbered line at a column, as the play-order compiler reads it:
// the nearest key change before the column on the voice's lines, else the line head of the
// voice's first line (of line 0 for the other voices of an all-numbered score). A key item in
// the line-head column of a later system governs nothing, as in the compiler.
int32_t GoverningJianpuKey(int32_t column, int32_t line);
// The key item (code, key code and spelling) behind GoverningJianpuKey; null where no key item
// governs, which leaves the key of C.
const ScoreItem* GoverningJianpuKeyItem(int32_t column, int32_t line);

// Accidentals carried through a measure, as the play-order compiler carries them, so that a
// written note sounds the pitch it was given: numbered notes by the key of their degree and
// octave, staff notes by their position, a note's own sign replacing what was carried. Cleared
// at each barline the entry passes.
class CarriedAccidentals {
public:
    void Clear() {
        flags_.clear();
        cell_.clear();
    }
    // The alteration in semitones that the measure carries at a place for a note without a sign
    // of its own; empty when nothing is carried (the key's own spelling holds).
    std::optional<int32_t> Carried(int32_t place) const;
    // The alteration a note with its own sign `own` (-2 … 2, 3 natural) sounds at the place.
    int32_t Sounding(int32_t place, int32_t own) const;
    // Records the sign of a written note.
    void Apply(int32_t place, int32_t own);
    // The notes of one numbered cell sound together: the sign of one of them holds for the
    // notes of the later cells (from EndCell on), not for the others of its cell, which read
    // what the cells before carried. Where notes of a cell give one place different signs, the
    // place carries them all and the strongest holds (a natural over a double flat over a flat
    // over a sharp over a double sharp), whatever the order of the notes in the cell.
    void ApplyInCell(int32_t place, int32_t own);
    void EndCell();

private:
    static int32_t Effective(int32_t flags);
    std::map<int32_t, int32_t> flags_;  // place -> bit set of carried signs
    std::map<int32_t, int32_t> cell_;   // the signs of the cell not ended yet
};

// The rest key of the numbered and staff writers.
inline constexpr int32_t kEntryRestKey = -1;

// Writes a numbered note of `midiKey` (kEntryRestKey: a rest) and `length` into the chord slot 23
// at the cursor and advances it; false, writing nothing, when the key has no numbered spelling
// in the line's key. Before the write a barline cell at the cursor is stepped over (clearing
// the carried accidentals) and the score grows when the cursor is past its last line.
bool WriteJianpuTimedNote(EntryCursor& cursor, int32_t midiKey, const WrittenLength& length,
                          CarriedAccidentals& carried);
// Writes a numbered tone of `midiKey` and `length` into a chord slot of the cell, as the keys of
// a chord struck together are written into one cell: spelled and carried as WriteJianpuTimedNote
// spells them, the cursor left where it is. False, writing nothing, when the key has no numbered
// spelling.
bool WriteJianpuTimedChordTone(EntryCursor cell, int32_t slot, int32_t midiKey, const WrittenLength& length,
                               CarriedAccidentals& carried);
// The staff twin: the note goes to the position that writes the key under the line's clef and
// key signature (a rest to the middle line). A key above the staff is written an octave lower
// under an octave-up mark (code 135) two positions above it, a key below it an octave higher
// under an octave-down mark (137); false, writing nothing, when neither has a position. Barline
// cells are stepped over by 2 columns.
bool WriteStaffTimedNote(EntryCursor& cursor, int32_t midiKey, const WrittenLength& length,
                         CarriedAccidentals& carried);

// Grows the score by steps of 16 lines until `line` is within it (the grid keeps 32 spare).
void GrowScoreToLine(int32_t line);

// The cursor as the next write will find it: over a barline cell it moves on (1 column in a
// numbered line, 2 in a staff line) and wraps to the voice's line in the next system when it
// leaves the note area; past the last line the score grows by 16 lines. True when a barline
// was passed.
bool PrepareEntryCursor(EntryCursor& cursor, bool staff);

}  // namespace notarion
