/*
 * Writes notes and rests of a given MIDI key and length into the score at a moving cursor, in
 * numbered or staff notation. PrepareEntryCursor first finds a column without a barline, growing
 * the score if needed; the key is then spelled against the governing key or clef, the cell is
 * recorded for undo, and the item's attributes are set. The caller keeps the cursor and the
 * CarriedAccidentals from note to note, since the signs already written in a measure decide
 * whether the next note needs one. Passing a barline clears them.
 */
#include "model/timed_entry.h"

#include <cmath>

#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/undo.h"
#include "model/voices.h"

namespace notarion {

namespace {

// A code stands for 12 / code beats: 3 is four beats, 12 is one, 192 a sixteenth of one. Code 4,
// three beats, is kept out and handled apart in LengthTicks.
constexpr int32_t kDurationCodes[] = {3, 6, 12, 24, 48, 96, 192};
constexpr int32_t kMajorSteps[7] = {0, 2, 4, 5, 7, 9, 11};
// Lies outside the degree flags 1 to 64, so DegreeIndex finds no degree for it.
constexpr int32_t kRestDegree = 128;
// Lines the score grows by when the entry runs past its last line.
constexpr int32_t kEntryGrowLines = 16;

// Carried-sign bits, in the order the compiler lets them override each other.
constexpr int32_t kBitDoubleSharp = 1, kBitSharp = 2, kBitFlat = 4, kBitDoubleFlat = 8,
                  kBitNatural = 16;

// 0 means no sign of its own, and the callers then leave the carried state as it is.
int32_t BitOf(int32_t own) {
    switch (own) {
        case 2: return kBitDoubleSharp;
        case 1: return kBitSharp;
        case -1: return kBitFlat;
        case -2: return kBitDoubleFlat;
        case 3: return kBitNatural;
        default: return 0;
    }
}

// Rounds down where integer division would round toward zero: -1 / 12 gives -1, which keeps the
// step above the tonic within 0 to 11 for keys below it.
int32_t FloorDiv(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::floor(static_cast<double>(a) / b));
}

// One to three octaves up give 11 to 13, one to three down give 9 to 7. Anything else gives 0, so
// a caller must rule out larger shifts itself. OctavesOfCode reverses this.
int32_t OctaveCodeOf(int32_t octaves) {
    if (octaves >= 1 && octaves <= 3) return 10 + octaves;
    if (octaves <= -1 && octaves >= -3) return 10 + octaves;
    return 0;
}

int32_t OctavesOfCode(int32_t code) {
    if ((code >= 11 && code <= 13) || (code >= 7 && code <= 9)) return code - 10;
    return 0;
}

// A degree is a single bit: flag 4 is index 2. A rest, or a flag with several bits set, gives -1.
int32_t DegreeIndex(int32_t flag) {
    for (int32_t d = 0; d < 7; ++d)
        if (flag == (1 << d)) return d;
    return -1;
}

// Null when the line is outside the grid or the line-head slot holds another kind of item, so
// callers must test the result.
const ScoreItem* LineHeadKeyItem(int32_t line) {
    if (!CellInGrid(gFirstColumn, line)) return nullptr;
    const int32_t n = LocateItemBySlot(gFirstColumn, line, kLineHeadSlot);
    const ScoreItem* item = n != 0 ? CellItem(gFirstColumn, line, n) : nullptr;
    return item != nullptr && item->code == kLineHeadCode ? item : nullptr;
}

bool HasBarlineItem(int32_t column, int32_t line) {
    return CellInGrid(column, line) && GetItemCode(column, line, kSlotBarline, 0) != 0;
}

// Writes the length of a note just written at a slot.
void WriteLength(int32_t column, int32_t line, int32_t slot, const WrittenLength& length) {
    SetItemAttr(column, line, slot, kAttrDuration, length.code);
    SetItemAttr(column, line, slot, kAttrDots, length.dots);
}

}  // namespace

// Finds an exact match or nothing; no length is rounded. Three beats come out as code 6 with one
// dot (2 + 1), because code 4 is not among the codes tried.
std::optional<WrittenLength> SpellLength(int64_t ticks) {
    for (int32_t code : kDurationCodes)
        for (int32_t dots = 0; dots <= 2; ++dots)
            if (LengthTicks(code, dots) == ticks) return WrittenLength{code, dots};
    return std::nullopt;
}

// The first dot adds half the plain length and the second a quarter: code 12 with two dots lasts
// 1.75 beats. Code 4 adds fixed tick amounts instead, and an unknown code gives 0.
int64_t LengthTicks(int32_t code, int32_t dots) {
    int64_t plain = 0;
    if (code == 4) return 3 * kTicksPerBeat + (dots >= 1 ? 96 : 0) + (dots >= 2 ? 48 : 0);
    for (int32_t c : kDurationCodes)
        if (c == code) plain = 4 * kTicksPerBeat * 3 / c;
    if (plain == 0) return 0;
    int64_t ticks = plain;
    if (dots >= 1) ticks += plain / 2;
    if (dots >= 2) ticks += plain / 4;
    return ticks;
}

// Columns from a note to the next one, wider for longer notes unless the spacing setting is
// nonzero. Code 6 takes 8 columns, or 12 with one dot. Integer halves vanish on the shortest
// notes: a plain width of 1 gains nothing from its dots.
int32_t EntryAdvance(const WrittenLength& length) {
    const bool compact = gSettingsFloats[kSettingSpacingManner] != 0;
    int32_t plain = 1;
    switch (length.code) {
        case 96: case 192: case 48: plain = 1; break;
        case 24: plain = 2; break;
        case 12: plain = compact ? 1 : 4; break;
        case 6: plain = compact ? 4 : 8; break;
        case 4: plain = compact ? 6 : 12; break;
        case 3: plain = compact ? 8 : 16; break;
        default: plain = 1; break;
    }
    int32_t advance = plain;
    if (length.dots >= 1) advance += plain / 2;
    if (length.dots >= 2) advance += plain / 4;
    return advance < 1 ? 1 : advance;
}

// Measures the key from the tonic at 60 + keyCode. With keyCode 0, key 59 is -1 from it: octave
// -1, step 11, so degree flag 64 with octave code 9. Key 61 has step 1, outside the scale, and
// becomes degree flag 2 with a flat.
std::optional<NumberedSpelling> SpellNumberedKey(int32_t midiKey, int32_t keyCode) {
    if (midiKey == kEntryRestKey) return NumberedSpelling{kRestDegree, 0, 0};
    const int32_t fromTonic = midiKey - 60 - keyCode;
    int32_t octaves = FloorDiv(fromTonic, 12);
    int32_t step = fromTonic - 12 * octaves;
    NumberedSpelling s;
    int32_t degree = -1;
    for (int32_t d = 0; d < 7; ++d)
        if (kMajorSteps[d] == step) degree = d;
    if (degree < 0) {  // outside the scale: the flat of the degree above (never past 7)
        for (int32_t d = 0; d < 7; ++d)
            if (kMajorSteps[d] == step + 1) degree = d;
        s.accidental = -1;
    }
    // Must be refused here, as OctaveCodeOf would turn a larger shift into 0 and the note would be
    // written in the wrong octave.
    if (octaves < -3 || octaves > 3) return std::nullopt;
    s.degree = 1 << degree;
    s.octave = OctaveCodeOf(octaves);
    return s;
}

// Reverses SpellNumberedKey: degree flag 2 with a flat and keyCode 0 gives 60 + 2 - 1 = 61.
// Accidental 3 is a natural sign, not an offset, so it is not added.
int32_t NumberedSpellingKey(const NumberedSpelling& s, int32_t keyCode) {
    const int32_t d = DegreeIndex(s.degree);
    if (d < 0) return kEntryRestKey;
    int32_t key = 60 + keyCode + kMajorSteps[d] + 12 * OctavesOfCode(s.octave);
    if (s.accidental != 3) key += s.accidental;
    return key;
}

const ScoreItem* GoverningJianpuKeyItem(int32_t column, int32_t line) {
    const int32_t count = gVoiceCount > 0 ? gVoiceCount : 1;
    const int32_t voice = line % count;
    // A key change inside the voice's lines, nearest before the column.
    for (int32_t l = line, c = column - 1; l >= 0; l -= count, c = gEndColumn) {
        for (; c > gFirstColumn; --c) {
            if (!CellInGrid(c, l)) continue;
            const int32_t n = gCellGrid(c, l).itemCount;
            for (int32_t i = 1; i <= n; ++i) {
                const ScoreItem* item = CellItem(c, l, i);
                if (item != nullptr && item->code == kLineHeadCode) return item;
            }
        }
    }
    return LineHeadKeyItem(voice > 0 && ScoreNotationKind() == 1 ? 0 : voice);
}

// Without a governing item the key code is 0, which puts the tonic at MIDI key 60.
int32_t GoverningJianpuKey(int32_t column, int32_t line) {
    const ScoreItem* item = GoverningJianpuKeyItem(column, line);
    return item != nullptr ? item->pitch : 0;
}

// Empty means nothing is carried here; a value of 0 means a natural is. Staff entry depends on the
// difference, since a carried natural also calls for a new sign.
std::optional<int32_t> CarriedAccidentals::Carried(int32_t place) const {
    const auto it = flags_.find(place);
    if (it == flags_.end() || it->second == 0) return std::nullopt;
    return Effective(it->second);
}

// The last matching test wins, so a natural overrides the rest, and a sharp and a flat together (2
// | 4) give -1.
int32_t CarriedAccidentals::Effective(int32_t flags) {
    int32_t a = 0;
    if (flags & kBitDoubleSharp) a = 2;
    if (flags & kBitSharp) a = 1;
    if (flags & kBitFlat) a = -1;
    if (flags & kBitDoubleFlat) a = -2;
    if (flags & kBitNatural) a = 0;
    return a;
}

// Answers what a note with this sign would sound like without changing the state: the sign is
// applied to a probe that holds only this place. With own 0 the carried alteration comes back.
int32_t CarriedAccidentals::Sounding(int32_t place, int32_t own) const {
    CarriedAccidentals probe;
    const auto it = flags_.find(place);
    if (it != flags_.end()) probe.flags_[place] = it->second;
    probe.Apply(place, own);
    const auto c = probe.Carried(place);
    return c ? *c : 0;
}

// Takes effect at once and replaces whatever the place carried; a note without a sign changes
// nothing.
void CarriedAccidentals::Apply(int32_t place, int32_t own) {
    const int32_t bit = BitOf(own);
    if (bit == 0) return;
    flags_[place] = bit;
}

// Signs at one place in a cell gather as bits and stay unseen by Carried until EndCell, so notes
// of the same cell do not affect each other.
void CarriedAccidentals::ApplyInCell(int32_t place, int32_t own) {
    const int32_t bit = BitOf(own);
    if (bit != 0) cell_[place] |= bit;
}

void CarriedAccidentals::EndCell() {
    // Only places signed in this cell are replaced; others keep what they carried.
    for (const auto& [place, bits] : cell_) flags_[place] = bits;
    cell_.clear();
}

void GrowScoreToLine(int32_t line) {
    if (line <= ScoreLastLine()) return;
    int32_t last = ScoreLastLine();
    while (line > last) last += kEntryGrowLines;
    SetScoreLineCount(last);
    EnsureLineTables(last + 32);
}

// Returns true when a barline was stepped over, and the caller must then clear its carried signs.
// Running off the right end moves to the same voice's next line, gVoiceCount further down, and
// does not by itself count as a new measure.
bool PrepareEntryCursor(EntryCursor& cursor, bool staff) {
    bool passed = false;
    const int32_t step = gVoiceCount > 0 ? gVoiceCount : 1;
    // The bound ends the search even if column after column holds a barline.
    for (int guard = 0; guard < 4 * (gEndColumn + 4); ++guard) {
        if (cursor.column < gFirstNoteColumn) cursor.column = gFirstNoteColumn;
        if (cursor.column > gEndColumn - 1) {
            cursor.column = gFirstNoteColumn;
            cursor.line += step;
        }
        // The line must exist before its cell is tested, because HasBarlineItem answers false for
        // a cell outside the grid.
        GrowScoreToLine(cursor.line);
        if (!HasBarlineItem(cursor.column, cursor.line)) break;
        passed = true;
        cursor.column += staff ? 2 : 1;
    }
    return passed;
}

bool WriteJianpuTimedNote(EntryCursor& cursor, int32_t midiKey, const WrittenLength& length,
                          CarriedAccidentals& carried) {
    if (PrepareEntryCursor(cursor, false)) carried.Clear();
    // The tone writer gets a copy of the cursor, so the cursor advances only after a successful
    // write. On failure it stays where PrepareEntryCursor left it.
    if (!WriteJianpuTimedChordTone(cursor, kChordSlots[0], midiKey, length, carried)) return false;
    cursor.column += EntryAdvance(length);
    return true;
}

// Writes one tone into the given cell and neither looks for a free column nor advances, so several
// tones can share a cell in different slots. The caller must have prepared the cursor.
bool WriteJianpuTimedChordTone(EntryCursor cell, int32_t slot, int32_t midiKey, const WrittenLength& length,
                               CarriedAccidentals& carried) {
    const int32_t keyCode = GoverningJianpuKey(cell.column, cell.line);
    auto spelled = SpellNumberedKey(midiKey, keyCode);
    if (!spelled) return false;
    NumberedSpelling s = *spelled;
    if (s.degree != kRestDegree) {
        // Signs carry by the key of the degree without its sign; a plain tone after an altered
        // one of the same degree in the measure takes a natural.
        NumberedSpelling plain = s;
        plain.accidental = 0;
        const int32_t place = NumberedSpellingKey(plain, keyCode);
        // With keyCode 0, key 61 leaves a flat carried at place 62. A following 62 would then
        // sound flat, so it gets accidental 3; a second 62 finds the natural carried and needs no
        // sign.
        if (carried.Sounding(place, s.accidental) != s.accidental) s.accidental = 3;
        carried.Apply(place, s.accidental);
    }
    const int32_t column = cell.column, line = cell.line;
    // Has to come before the slot is reset, so that undo gets the cell as it was.
    RecordCellForUndo(column, line);
    ResetSlotItem(column, line, slot);
    SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
    SetItemAttr(column, line, slot, kAttrPitch, s.degree);
    SetItemAttr(column, line, slot, kAttrOctave, s.octave);
    SetItemAttr(column, line, slot, kAttrAccidental, s.accidental);
    WriteLength(column, line, slot, length);
    return true;
}

// A rest takes the middle position and skips all spelling. A key the clef cannot write is tried an
// octave away under an octave mark. On false no item has been written, though the cursor may have
// moved and the carried signs may be cleared.
bool WriteStaffTimedNote(EntryCursor& cursor, int32_t midiKey, const WrittenLength& length,
                         CarriedAccidentals& carried) {
    if (PrepareEntryCursor(cursor, true)) carried.Clear();
    int32_t line = cursor.line;
    // The line-head item keeps the clef in its pitch attribute and the key signature in its
    // accidental attribute.
    const int32_t clef = GetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrPitch);
    const int32_t signature = GetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrAccidental);
    int32_t slot = kSlotMiddle, accidental = 0, kind = kStaffKindRest;
    int32_t octaveMark = 0;
    if (midiKey != kEntryRestKey) {
        slot = MidiKeyToStaffPosition(clef, signature, midiKey, accidental);
        if (slot == kNoStaffPosition) {
            // Above the staff: an octave lower under an octave-up mark; below it: an octave
            // higher under an octave-down mark, two positions above the note.
            int32_t shifted = 0;
            const int32_t lower = MidiKeyToStaffPosition(clef, signature, midiKey - 12, shifted);
            // Positions grow downwards, so the mark two above the note sits at lower - 2, which
            // must still be on the staff.
            if (lower != kNoStaffPosition && lower - 2 >= kSlotStaffTop) {
                slot = lower;
                accidental = shifted;
                octaveMark = kCodeOctaveUpOne;
            } else {
                const int32_t higher = MidiKeyToStaffPosition(clef, signature, midiKey + 12, shifted);
                if (higher == kNoStaffPosition || higher - 2 < kSlotStaffTop) return false;
                slot = higher;
                accidental = shifted;
                octaveMark = kCodeOctaveDownOne;
            }
        }
        if (slot < kSlotStaffTop || slot > kSlotStaffBottom) return false;
        kind = kStaffKindHead;
        if (accidental == kAccidentalNone && carried.Carried(slot)) {
            // The measure carries a sign here: restate the key signature's own.
            const StaffPitchTables t = BuildStaffPitchTables(clef, signature, 0);
            // Under one sharp, an F after an F natural is in key but needs its sharp again: own is
            // 1. Where the signature has nothing, a natural is written. The octave shift of 0 does
            // not matter, as only the signature's marks are read.
            const int32_t own = t.KeyAccidental(slot);
            accidental = own == 0 ? kAccidentalNatural : own;
        }
        carried.Apply(slot, accidental);
        // A sign after a note, a rest or a repeat start in the column before has no room there:
        // the note takes the next column and leaves this one empty for its sign (a chord being
        // written keeps the cell of its first key). The empty column takes no time.
        if (accidental != kAccidentalNone && !CellHasNote(cursor.column, cursor.line) &&
            StaffSignCrowded(cursor.column, cursor.line)) {
            ++cursor.column;
            // A barline there is stepped over as before a note: the note opens the measure after
            // it, where nothing is carried but its own sign.
            if (PrepareEntryCursor(cursor, true)) {
                carried.Clear();
                carried.Apply(slot, accidental);
            }
        }
    }
    const int32_t column = cursor.column;
    // Column and line are read again here because making room for a sign may have moved the
    // cursor, even to another line.
    line = cursor.line;
    RecordCellForUndo(column, line);
    // Written after the undo record so that undoing removes the mark too; both octave branches
    // have checked that slot - 2 is on the staff.
    if (octaveMark != 0) SetItemAttr(column, line, slot - 2, kAttrCode, octaveMark);
    ResetSlotItem(column, line, slot);
    SetItemAttr(column, line, slot, kAttrCode, kCodeStaffNote);
    SetItemAttr(column, line, slot, kAttrPitch, kind);
    SetItemAttr(column, line, slot, kAttrAccidental, accidental);
    WriteLength(column, line, slot, length);
    cursor.column += EntryAdvance(length);
    return true;
}

}  // namespace notarion
