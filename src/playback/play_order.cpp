#include "playback/play_order.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "model/arc_marks.h"
#include "base/numeric.h"
#include "layout/view_state.h"
#include "model/page_layout.h"
#include "model/line_tables.h"
#include "model/barline_commands.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measure_check.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/undo.h"
#include "model/voices.h"
#include "playback/channels.h"
#include "playback/performance_records.h"
#include "playback/pitch_tables.h"
#include "model/voice_playback.h"
#include "model/edit_state.h"

namespace notarion {

int32_t gCompileMode = kCompilePlayback;
int32_t gCompileRestart = 0;
float gPickupBeats = 0;
float gMeasureBeats = 0;
float gPrevMeasureBeats = 0;
int32_t gSyncColumn = 0, gSyncLine = 0;
int32_t gMeasureLayer = 0;
int32_t gOctaveMarkShift = 0;
int32_t gOctaveOffset = 0;
int32_t gInitialOctaveOffset = 0;
int32_t gTenutoPending = 0, gStaccatoPending = 0;
int32_t gInSlur = 0, gInTuplet = 0, gTupletCount = 0;
float gNoteBeats = 0;
int32_t gLastNoteColumn = 0, gLastNoteLine = 0;
float gLastNoteMeasureBeats = 0;

namespace {

constexpr int32_t kMaxVoices = 32;
constexpr int32_t kMarkKinds = 13;
constexpr int32_t kTieFirstSlot = -5, kTieLastSlot = 49;
constexpr int32_t kMemoryFirst = -30, kMemoryLast = 128;
constexpr int32_t kMemoryCount = 11;
constexpr int32_t kJianpuRest = 128;      // degree flag of a numbered rest

std::array<std::array<int32_t, kMarkKinds>, kMaxVoices + 1> gMarkCounters{};
std::array<int32_t, kTieLastSlot - kTieFirstSlot + 1> gTieState{};
std::array<TieChain, kTieLastSlot - kTieFirstSlot + 1> gTieChain{};
// The notes a running tie holds over, in order, with their own sound (the entry each had before
// the chain took it): a pass that arrives between them by a jump strikes the first it reaches.
struct TiedMember {
    int32_t column = 0, item = 0, line = 0;
    CellSlotEntry own;
};
std::array<std::vector<TiedMember>, kTieLastSlot - kTieFirstSlot + 1> gTiedMembers{};
std::array<std::array<int32_t, kMemoryLast - kMemoryFirst + 1>, kMemoryCount> gMemories{};
// The signs of the numbered notes of the cell being compiled, as (key, sign): the notes of one
// cell sound together, so a sign holds for the later cells of the measure and not for another
// note of its own cell; they are carried on together when the next cell begins.
struct CellSigns {
    int32_t column = -1, line = -1;
    std::vector<std::pair<int32_t, int32_t>> signs;
};
CellSigns gCellSigns;
// Measure ends (barline-like marks but 243) the voice has passed: a measure-repeat sign has a
// measure before it to play again only after one.
int32_t gMeasureEndsMet = 0;
// The current measure holds a measure-repeat sign that the walk replaces by the measure before it.
bool gMeasureIsReplayed = false;
// A row pass is compiling the items of a cell. Meanwhile the accent, staccato and tenuto marks
// act on every tone of the cell and are taken when the cell ends, and a tuplet that a tone
// closes closes after the whole cell, so that every tone of a chord has the same length
// whichever of them carries the marks.
bool gInCell = false;
bool gCellNoteTimed = false;          // a note of the cell was timed: the marks are taken
bool gCellMarksTaken = false;         // the cell holds a note: its own marks went to it already
bool gTupletClosesAfterCell = false;
// The one-note octave marks of a cell with a note, as the octave step each of the cell's items
// (by its number in the cell) takes from them; empty where the cell holds no note.
std::vector<int32_t> gCellOttava;
// The column whose first tone moved the measure count on, and the count before it: the other
// tones of a chord are struck at the velocity of the beat the chord stands on, not the next.
int32_t gChordColumn = -1, gChordLine = -1;
float gChordCountFrom = 0;
// The key of the chain a tone a tie holds over belongs to (0: the tone is no such tone): the tone
// keeps sounding the pitch its chain was struck at, whatever its own measure's accidentals,
// key signature or clef make of its place.
int32_t gTiedOverKey = 0;
// The tie chains running when the cell being compiled began, with their sums at that moment.
struct RunningTie {
    int32_t slot;
    TieChain before;
};
std::vector<RunningTie> gCellTies;
// A tone of the cell being compiled began a tie chain; a tone of the compilation did.
bool gCellBeganTie = false;
bool gTieBegun = false;

float Numerator() { return gSettingsFloats[kSettingMeterNumerator]; }
float Denominator() {
    const float d = gSettingsFloats[kSettingMeterDenominator];
    return d > 0 ? d : 4.0f;
}
float Tempo() {
    const float t = gSettingsFloats[kSettingTempo];
    return t > 0 ? t : 1.0f;
}

bool IsStaffLine(int32_t line) { return IsStaffVoiceRow(line); }

int32_t Attr(int32_t column, int32_t line, int32_t number, int32_t attribute) {
    const ScoreItem* item = ReadCellItem(column, line, number);
    return item ? ReadItemAttribute(*item, attribute) : 0;
}

std::u16string_view ItemTextOf(int32_t column, int32_t line, int32_t number) {
    const ScoreItem* item = ReadCellItem(column, line, number);
    return item ? std::u16string_view(item->text) : std::u16string_view();
}

// The three 3-character tags of a numbered note's arc marks (characters 1, 8 and 15).
bool HasJianpuTag(std::u16string_view text, std::u16string_view tag) {
    for (size_t at : {size_t{0}, size_t{7}, size_t{14}})
        if (text.size() >= at + 3 && text.substr(at, 3) == tag) return true;
    return false;
}

bool HasStaffKind(std::u16string_view text, std::u16string_view kind) {
    ArcMarkerFields fields;
    return ParseArcMarker(text, kind, fields);
}

void ClearAccidentalMemories() {
    for (auto& m : gMemories) m.fill(0);
    gCellSigns = CellSigns{};
}

// Back to the state after the new-score reset of every module array of the compiler.
void ClearModuleArrays() {
    ClearAccidentalMemories();
    for (auto& v : gMarkCounters) v.fill(0);
    gTieState.fill(0);
    gTieChain.fill(TieChain{});
    gCellTies.clear();
    gCellBeganTie = false;
    gTieBegun = false;
    for (auto& members : gTiedMembers) members.clear();
}

float TupletFactor(int32_t count) {
    switch (count) {
        case 2: return 1.5f;
        case 3: return 2.0f / 3.0f;
        case 4: return 3.0f / 4.0f;
        case 5: return 4.0f / 5.0f;
        case 6: return 4.0f / 6.0f;
        case 7: return 4.0f / 7.0f;
        default: return 1.0f;
    }
}

void OpenTuplet(int32_t column, int32_t line, int32_t number) {
    gInTuplet = 1;
    const int32_t counted = CountTupletNotes(column, line);
    gTupletCount = counted > 0 ? counted : Attr(column, line, number, 1);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int32_t& MarkCounter(int32_t voice, int32_t kind) {
    return gMarkCounters[static_cast<size_t>(Clamp(voice, 0, kMaxVoices))]
                        [static_cast<size_t>(Clamp(kind, 0, kMarkKinds - 1))];
}

int32_t& TieState(int32_t slot) {
    return gTieState[static_cast<size_t>(Clamp(slot, kTieFirstSlot, kTieLastSlot) - kTieFirstSlot)];
}

TieChain& TieChainAt(int32_t slot) {
    return gTieChain[static_cast<size_t>(Clamp(slot, kTieFirstSlot, kTieLastSlot) - kTieFirstSlot)];
}

// --- Pitch and accidentals -------------------------------------------------------------------

int32_t& Accidental(AccidentalMemory memory, int32_t index) {
    return gMemories[static_cast<size_t>(memory)]
                    [static_cast<size_t>(Clamp(index, kMemoryFirst, kMemoryLast) - kMemoryFirst)];
}

void ResetKeyAccidentals() {
    for (auto m : {AccidentalMemory::KeySharps, AccidentalMemory::KeyDoubleSharps,
                   AccidentalMemory::KeyFlats, AccidentalMemory::KeyDoubleFlats,
                   AccidentalMemory::KeyNaturals, AccidentalMemory::KeyFlatPitch})
        gMemories[static_cast<size_t>(m)].fill(0);
}

void ResetMeasureAccidentals() {
    // At every barline: each of the measure's memories cleared whole, the cell's signs list
    // emptied in place.
    for (auto m : {AccidentalMemory::MeasureSharps, AccidentalMemory::MeasureDoubleSharps,
                   AccidentalMemory::MeasureFlats, AccidentalMemory::MeasureDoubleFlats,
                   AccidentalMemory::MeasureNaturals})
        gMemories[static_cast<size_t>(m)].fill(0);
    gCellSigns.column = -1;
    gCellSigns.line = -1;
    gCellSigns.signs.clear();
}

void ClearMeasureAccidentalAt(int32_t position) {
    for (auto m : {AccidentalMemory::MeasureSharps, AccidentalMemory::MeasureDoubleSharps,
                   AccidentalMemory::MeasureFlats, AccidentalMemory::MeasureDoubleFlats,
                   AccidentalMemory::MeasureNaturals})
        Accidental(m, position) = 0;
}

void CompileAccidentalSign(int32_t code, int32_t column, int32_t slot) {
    ClearMeasureAccidentalAt(slot);
    AccidentalMemory key, measure;
    switch (code) {
        case kCodeSharp: key = AccidentalMemory::KeySharps; measure = AccidentalMemory::MeasureSharps; break;
        case kCodeDoubleSharp: key = AccidentalMemory::KeyDoubleSharps; measure = AccidentalMemory::MeasureDoubleSharps; break;
        case kCodeFlat: key = AccidentalMemory::KeyFlats; measure = AccidentalMemory::MeasureFlats; break;
        case kCodeDoubleFlat: key = AccidentalMemory::KeyDoubleFlats; measure = AccidentalMemory::MeasureDoubleFlats; break;
        case kCodeNatural: key = AccidentalMemory::KeyNaturals; measure = AccidentalMemory::MeasureNaturals; break;
        default: return;
    }
    if (column < gFirstNoteColumn) {
        for (int32_t p = slot - 21; p <= slot + 21; p += 7)
            if (p >= kSlotStaffTop && p <= kSlotStaffBottom) Accidental(key, p) = 1;
    } else {
        Accidental(measure, slot) = 1;
    }
}

void CompileStaffNoteAccidental(int32_t accidental, int32_t column, int32_t slot) {
    if (accidental == 0) return;  // no sign of its own: what the measure carries holds
    ClearMeasureAccidentalAt(slot);
    if (column < gFirstNoteColumn) return;
    switch (accidental) {
        case 1: Accidental(AccidentalMemory::MeasureSharps, slot) = 1; break;
        case 2: Accidental(AccidentalMemory::MeasureDoubleSharps, slot) = 1; break;
        case 3: Accidental(AccidentalMemory::MeasureNaturals, slot) = 1; break;
        case -1: Accidental(AccidentalMemory::MeasureFlats, slot) = 1; break;
        case -2: Accidental(AccidentalMemory::MeasureDoubleFlats, slot) = 1; break;
        default: break;
    }
}

namespace {

uint8_t KeyByte(int32_t key) { return static_cast<uint8_t>(Clamp(key, 1, 127)); }

// Custom key signature at a slot, each test overriding the one before.
int32_t ApplyKeySignatureMemories(int32_t key, int32_t slot) {
    int32_t k = key;
    if (Accidental(AccidentalMemory::KeyDoubleSharps, slot) == 1) k = key + 2;
    if (Accidental(AccidentalMemory::KeySharps, slot) == 1) k = key + 1;
    if (Accidental(AccidentalMemory::KeyFlats, slot) == 1) k = key - 1;
    if (Accidental(AccidentalMemory::KeyDoubleFlats, slot) == 1) k = key - 2;
    return k;
}

}  // namespace

void ResolveStaffNotePitch(int32_t voice, int32_t column, int32_t itemNo, int32_t line) {
    const int32_t s = GetItemSlot(column, line, itemNo);
    int32_t a = 0;
    if (Accidental(AccidentalMemory::MeasureDoubleSharps, s) == 1) a = 2;
    if (Accidental(AccidentalMemory::MeasureSharps, s) == 1) a = 1;
    if (Accidental(AccidentalMemory::MeasureFlats, s) == 1) a = -1;
    if (Accidental(AccidentalMemory::MeasureDoubleFlats, s) == 1) a = -2;
    if (Accidental(AccidentalMemory::MeasureNaturals, s) == 1) a = 3;
    const int32_t clef = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
    const int32_t keySignature = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental);
    // The octave setting reaches the key once, through gOctaveOffset.
    const StaffPitchTables t = BuildStaffPitchTables(clef, keySignature, 0);
    const int32_t p = Clamp(s, kSlotStaffTop, kSlotStaffBottom);
    int32_t base = (a == 0 ? t.InKeyKey(p) : a == 3 ? t.NaturalKey(p) : t.NaturalKey(p) + a) +
                   OctaveSemitones(gOctaveOffset);
    if (gVoiceInfo[Clamp(voice - 1, 0, kVoiceInfoCount - 1)].notationType == kVoiceStaffDrum)
        base = DrumMapKey(Clamp(voice - 1, 0, kPlaybackVoices - 1), p);
    const int32_t key = ApplyKeySignatureMemories(base + 12 * gOttavaShift, s);
    gOttavaShift = 0;
    ItemEntry(column, line, itemNo).Key = KeyByte(key);
}

namespace {

// The signs of the numbered cell compiled before this one go into the measure memories: a
// note's own sign replaces whatever the measure carried at its key, as on a staff (a flat
// after a natural of the same degree sounds flat). Where notes of one cell gave one key
// different signs, the key carries them all and the reading order decides, a natural first,
// whatever the order of the items in the cell (which a save changes: the file holds a cell's
// items by slot).
void CarryCellSigns(int32_t column, int32_t line) {
    if (gCellSigns.column == column && gCellSigns.line == line) return;
    for (const auto& [k, own] : gCellSigns.signs) ClearMeasureAccidentalAt(k);
    for (const auto& [k, own] : gCellSigns.signs) {
        switch (own) {
            case -2: Accidental(AccidentalMemory::MeasureDoubleFlats, k) = 1; break;
            case -1: Accidental(AccidentalMemory::MeasureFlats, k) = 1; break;
            case 1: Accidental(AccidentalMemory::MeasureSharps, k) = 1; break;
            case 2: Accidental(AccidentalMemory::MeasureDoubleSharps, k) = 1; break;
            case 3: Accidental(AccidentalMemory::MeasureNaturals, k) = 1; break;
            default: break;
        }
    }
    gCellSigns.column = column;
    gCellSigns.line = line;
    gCellSigns.signs.clear();
}

}  // namespace

void ResolveJianpuNotePitch(int32_t, int32_t column, int32_t itemNo, int32_t line) {
    CarryCellSigns(column, line);
    const int32_t s = GetItemSlot(column, line, itemNo);
    const int32_t own = Attr(column, line, itemNo, 5);
    const int32_t k = std::min(JianpuDegreeToMidiKey(Attr(column, line, itemNo, 3),
                                                     Attr(column, line, itemNo, 7), gOctaveOffset,
                                                     line, gLineClefOffset[0]),
                               kMemoryLast);
    // The note sounds its own sign, or else what the cells before it carried at its key; its
    // sign holds for the later cells of the measure.
    int32_t key = k;
    switch (own) {
        case -2: case -1: case 1: case 2:
            key = k + own;
            gCellSigns.signs.emplace_back(k, own);
            break;
        case 3:
            gCellSigns.signs.emplace_back(k, own);
            break;
        default:
            if (Accidental(AccidentalMemory::MeasureDoubleSharps, k) == 1) key = k + 2;
            if (Accidental(AccidentalMemory::MeasureSharps, k) == 1) key = k + 1;
            if (Accidental(AccidentalMemory::MeasureFlats, k) == 1) key = k - 1;
            if (Accidental(AccidentalMemory::MeasureDoubleFlats, k) == 1) key = k - 2;
            if (Accidental(AccidentalMemory::MeasureNaturals, k) == 1) key = k;
            break;
    }
    if (Accidental(AccidentalMemory::KeyDoubleSharps, s) == 1) key = k + 2;
    if (Accidental(AccidentalMemory::KeySharps, s) == 1) key = k + 1;
    if (Accidental(AccidentalMemory::KeyFlats, s) == 1) {
        if (own == -1) Accidental(AccidentalMemory::KeyFlatPitch, s) = k;
        if (Accidental(AccidentalMemory::KeyFlatPitch, s) == k) key = k - 1;
    }
    if (Accidental(AccidentalMemory::KeyDoubleFlats, s) == 1) key = k - 2;
    gOttavaShift = 0;
    ItemEntry(column, line, itemNo).Key = KeyByte(key);
}

// --- Timing ------------------------------------------------------------------------------------

float DurationRatio(int32_t column1, int32_t item1, int32_t line1, int32_t column2, int32_t item2,
                    int32_t line2) {
    const double first = NoteBeats(column1, line1, item1);
    gNoteBeats = static_cast<float>(first);
    return first != 0 ? static_cast<float>(NoteBeats(column2, line2, item2) / first) : 1.0f;
}

void NoteStartsStaffArc(int32_t column, int32_t itemNo, int32_t slot, int32_t line) {
    const std::u16string_view text = ItemTextOf(column, line, itemNo);
    if (HasStaffKind(text, u"~圆滑头")) gInSlur = 1;
    if (HasStaffKind(text, u"~延音头")) TieState(slot) = 1;
    if (HasStaffKind(text, u"~连音头")) OpenTuplet(column, line, itemNo);
}

namespace {

std::vector<TiedMember>& TiedMembersAt(int32_t slot) {
    return gTiedMembers[static_cast<size_t>(Clamp(slot, kTieFirstSlot, kTieLastSlot) - kTieFirstSlot)];
}

// The note at (column, itemNo, line) joins the running tie at the slot: kept with its own sound
// and the chain's note before it, before the chain takes its length.
void RecordTiedOverTone(int32_t column, int32_t itemNo, int32_t line, int32_t slot, const CellSlotEntry& own) {
    const TieChain& chain = TieChainAt(slot);
    if (chain.headColumn == 0 || chain.headItem == 0) return;
    std::vector<TiedMember>& members = TiedMembersAt(slot);
    TiedOverTone tone;
    tone.item = itemNo;
    tone.fromColumn = members.empty() ? chain.headColumn : members.back().column;
    tone.fromLine = members.empty() ? chain.headLine : members.back().line;
    tone.sound = own;
    tone.chainVelocity = static_cast<uint8_t>(Clamp(chain.velocity, 0, 127));
    std::vector<TiedOverTone>& tones = CellRecord(column, line).tiedOver;
    std::erase_if(tones, [itemNo](const TiedOverTone& t) { return t.item == itemNo; });
    tones.push_back(tone);
    members.push_back({column, itemNo, line, own});
}

// The tie at the slot closes: each note it held over sounds, when a pass strikes it, to the
// chain's end, as the chain's first note does (playback: the sums of the lengths and gates from
// it on; export: thousandths of its own written value, its own gate).
void FinishTiedOverTones(int32_t slot) {
    std::vector<TiedMember>& members = TiedMembersAt(slot);
    double length = 0, beats = 0;
    int64_t gate = 0;
    // Struck in the chain's place (a run begins inside the held tone), a tone sounds as loud as
    // the chain does from its first note; struck afresh, at its own beat's velocity.
    const auto velocity = static_cast<uint8_t>(Clamp(TieChainAt(slot).velocity, 0, 127));
    for (auto m = members.rbegin(); m != members.rend(); ++m) {
        const double written = NoteBeats(m->column, m->line, m->item);
        CellSlotEntry sound = m->own;
        if (gCompileMode == kCompilePlayback) {
            length += m->own.Length;
            gate += m->own.Gate;
            sound.Length = static_cast<float>(length);
            sound.Gate = static_cast<int32_t>(std::min<int64_t>(gate, std::numeric_limits<int32_t>::max()));
        } else {
            beats += written * m->own.Length / 1000;
            sound.Length = written != 0 ? static_cast<float>(1000 * beats / written) : m->own.Length;
        }
        for (TiedOverTone& t : CellRecord(m->column, m->line).tiedOver)
            if (t.item == m->item) {
                t.sound = sound;
                t.chainVelocity = velocity;
            }
    }
    members.clear();
}

// Closes the tie at the slot: its head takes the chain's sums.
void CloseTie(int32_t slot, bool withBeats, bool withGate) {
    FinishTiedOverTones(slot);
    TieState(slot) = 0;
    TieChain& chain = TieChainAt(slot);
    if (chain.headColumn == 0 || chain.headItem == 0) return;
    CellSlotEntry& head = ItemEntry(chain.headColumn, chain.headLine, chain.headItem);
    head.Length = static_cast<float>(chain.length);
    if (withBeats) head.Beats = chain.beats;
    if (withGate) head.Gate = chain.gate;
    head.Velocity = static_cast<uint8_t>(Clamp(chain.velocity, 0, 127));
    chain.headColumn = 0;
    chain.headItem = 0;
}

}  // namespace

namespace {

void CloseTuplet() {
    if (gInCell) gTupletClosesAfterCell = true;
    else gInTuplet = 0;
}

}  // namespace

void NoteEndsStaffArc(int32_t column, int32_t itemNo, int32_t slot, int32_t line) {
    const std::u16string_view text = ItemTextOf(column, line, itemNo);
    if (HasStaffKind(text, u"~圆滑尾")) gInSlur = 0;
    if (HasStaffKind(text, u"~延音尾")) CloseTie(slot, false, true);
    if (HasStaffKind(text, u"~连音尾")) CloseTuplet();
}

int32_t CountTupletNotes(int32_t column, int32_t line) {
    const bool staff = IsStaffLine(line);
    const int32_t lastLine = std::min(static_cast<int32_t>(gSettingsFloats[kSettingLastLine]),
                                      gCellGrid.LastLine());
    const int32_t step = gVoiceCount > 0 ? gVoiceCount : 1;
    int32_t count = 0;
    for (int32_t l = line, c = column; l <= lastLine; l += step, c = gFirstColumn) {
        for (; c < gEndColumn; ++c) {
            const int32_t items = gCellGrid.Contains(c, l) ? ReadItemCount(c, l) : 0;
            bool note = false, tail = false;
            for (int32_t n = 1; n <= items; ++n) {
                const ScoreItem* item = ReadCellItem(c, l, n);
                if (!item) continue;
                if (staff) {
                    if (item->code == kCodeStaffNote) note = true;
                    if (HasStaffKind(item->text, u"~连音尾")) tail = true;
                } else if (item->code == kCodeJianpuNote && IsNoteSlot(item->slot)) {
                    note = true;
                    if (HasJianpuTag(item->text, u"~SW")) tail = true;
                }
                if (item->code == kCodeTupletEnd) tail = true;
            }
            if (note) ++count;
            if (tail) return count;
        }
    }
    return 0;
}

void CompileNoteTiming(int32_t voice, int32_t column, int32_t itemNo, int32_t line) {
    const float numerator = Numerator(), denominator = Denominator();
    const bool staff = IsStaffLine(line);
    const int32_t s = GetItemSlot(column, line, itemNo);
    // 1. A note after a full measure is dropped.
    if (gForceSync == 0 && gMeasureBeats >= numerator && line != gSyncLine && column != gSyncColumn)
        return;
    float b = static_cast<float>(NoteBeats(column, line, itemNo));
    CellSlotEntry& entry = ItemEntry(column, line, itemNo);
    const int32_t kind = Attr(column, line, itemNo, 3);
    if (staff && Attr(column, line, itemNo, kAttrDuration) == kDurationWhole && kind == kStaffKindRest)
        b = numerator * 4 / denominator;
    const std::u16string text(ItemTextOf(column, line, itemNo));
    if (staff) {
        NoteStartsStaffArc(column, itemNo, s, line);
    } else {
        if (HasJianpuTag(text, u"~ST")) OpenTuplet(column, line, itemNo);
        if (HasJianpuTag(text, u"~YT")) gInSlur = 1;
        if (HasJianpuTag(text, u"~AT")) TieState(s) = 1;
    }
    if (gInTuplet == 1) b *= TupletFactor(gTupletCount);
    switch (Attr(column, line, itemNo, 10)) {
        case 1: b *= 1.5f; break;
        case 2: b *= 1.75f; break;
        default: break;
    }
    gNoteBeats = b;
    // 7. The part beyond the measure is cut (in playback) or shortened (in export).
    float e = 1.0f;
    if (gForceSync == 0) {
        const float units = b * denominator / 4;
        const float p = column != gSyncColumn ? gMeasureBeats + units : gMeasureBeats;
        if (p > numerator) {
            const float overBeats = (units + gMeasureBeats - numerator) * 4 / denominator;
            if (gCompileMode == kCompilePlayback) {
                if (gMeasureBeats >= numerator) return;
                b -= overBeats;
            } else {
                e = gMeasureBeats >= numerator ? 0.0f : (b - overBeats) / b;
            }
        }
    }
    // 8. Lengths.
    if (gCompileMode == kCompilePlayback) {
        entry.Length = b / 4 * 240000 / Tempo();
        entry.Gate = RoundToLong(static_cast<double>(entry.Length) * gNormalGateSlider / 8);
    } else {
        const double written = NoteBeats(column, line, itemNo);
        entry.Length = written != 0 ? static_cast<float>(1000 * e * b / written) : 0.0f;
        entry.Gate = gNormalGateSlider;
    }
    entry.Beats = b;
    // 9. Articulation.
    const auto fullGate = [&] {
        entry.Gate = gCompileMode == kCompilePlayback ? RoundToLong(entry.Length) : 8;
    };
    if (gInSlur == 1) fullGate();
    if (gTenutoPending == 1) {
        fullGate();
        if (!gInCell) gTenutoPending = 0;
    }
    if (gStaccatoPending == 1) {
        entry.Gate = gCompileMode == kCompilePlayback
                         ? RoundToLong(static_cast<double>(gStaccatoFactor) * entry.Length)
                         : gStaccatoSlider;
        if (!gInCell) gStaccatoPending = 0;
    }
    gCellNoteTimed = true;
    // 10. Velocity from the position in the measure.
    // The count is clamped before it becomes an integer: a measure of extreme values (or a
    // pickup as long as one) counts past what an integer holds.
    // Every tone of a chord takes the count before the chord, which its first tone moved on.
    const float count = gInCell && column == gChordColumn && line == gChordLine ? gChordCountFrom : gMeasureBeats;
    const int32_t beat = count >= 16.0f ? 16 : count > 0.0f ? static_cast<int32_t>(count) : 0;
    const double velocity = static_cast<double>(gVoiceVolume[Clamp(voice - 1, 0, kPlaybackVoices - 1)]) *
                            gBeatVelocity[beat] / 120 * gPendingAccent;
    entry.Velocity = static_cast<uint8_t>(Clamp(RoundToLong(velocity), 0, 127));
    if (!gInCell) gPendingAccent = 1.0f;
    if ((staff && kind == kStaffKindRest) || (!staff && kind == kJianpuRest)) entry.Velocity = 0;
    // The column's own time, before a tie joins this note to others: what the measure count
    // adds for it below (in export the part a cut leaves).
    const float ownLength = entry.Length;
    const int32_t ownGate = entry.Gate;
    const float advance = gCompileMode == kCompilePlayback ? b : e * b;
    // 11. Ties.
    TieChain& chain = TieChainAt(s);
    gTiedOverKey = 0;
    if (TieState(s) == 2) {
        if (chain.headColumn != 0 && chain.headItem != 0)
            gTiedOverKey = ItemEntry(chain.headColumn, chain.headLine, chain.headItem).Key;
        RecordTiedOverTone(column, itemNo, line, s, entry);
        // The chain sounds at the velocity its first note is struck with: a tone tied into a
        // stronger beat does not sound louder than the tones struck with it.
        if (gCompileMode == kCompilePlayback) {
            chain.length += RoundToLong(entry.Length);
            chain.gate += entry.Gate;
        } else if (chain.headColumn != 0 && chain.headItem != 0) {
            // Thousandths of the head's written value, summed with no upper bound, so that the
            // export holds a tied note as long as playback does (a sixteenth tied to two whole
            // notes sums to 33000).
            const float ratio = DurationRatio(column, itemNo, line, chain.headColumn,
                                              chain.headItem, chain.headLine);
            const int64_t sum = int64_t{chain.length} + RoundToLong(entry.Length / (ratio != 0 ? ratio : 1));
            chain.length = static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
        }
        chain.beats += entry.Beats;
        entry.Length = 0;
        entry.Gate = 0;
        entry.Velocity = 0;
    } else if (TieState(s) == 1) {
        chain = {column, itemNo, line, RoundToLong(entry.Length), entry.Beats, entry.Gate,
                 entry.Velocity};
        TiedMembersAt(s).clear();
        TieState(s) = 2;
        gCellBeganTie = true;
        gTieBegun = true;
    }
    // 12. Closing marks.
    if (staff) {
        NoteEndsStaffArc(column, itemNo, s, line);
    } else {
        if (HasJianpuTag(text, u"~SW")) CloseTuplet();
        if (HasJianpuTag(text, u"~YW")) gInSlur = 0;
        if (HasJianpuTag(text, u"~AW")) {
            const bool hadHead = chain.headColumn != 0 && chain.headItem != 0;
            CloseTie(s, true, gCompileMode == kCompilePlayback);
            if (hadHead) {
                entry.Length = 0;
                entry.Gate = 0;
                entry.Velocity = 0;
            }
        }
    }
    // 13. The measure count: a column once (numbered rows: its main note in slot 23).
    if (entry.Beats != 0 && column != gSyncColumn && (staff || s == kSlotMiddle)) {
        gChordColumn = column;
        gChordLine = line;
        gChordCountFrom = gMeasureBeats;
        gMeasureBeats += entry.Beats * denominator / 4;
        // The column lasts as long as the note the count takes, whatever tie runs through it.
        CellSlotEntry& own = ColumnEntry(column, line);
        own.Beats = advance;
        own.Length = ownLength;
        own.Gate = ownGate;
    }
    if (staff || s == kSlotMiddle) {
        gSyncColumn = column;
        gSyncLine = line;
    }
    gLastNoteColumn = column;
    gLastNoteLine = line;
    gLastNoteMeasureBeats = gMeasureBeats;
    gPrevMeasureBeats = gMeasureBeats;
}

void CompileCellMarkers(int32_t column, int32_t which, int32_t line) {
    const int32_t items = ReadItemCount(column, line);
    const bool staff = IsStaffLine(line);
    for (int32_t n = 1; n <= items; ++n) {
        const int32_t code = Attr(column, line, n, 2);
        if (which == -3) {
            if (code == kCodeTupletStart) OpenTuplet(column, line, n);
            if (code == kCodeSlurStart) {
                if (staff) NoteStartsStaffArc(column, n, -3, line);
                else gInSlur = 1;
            }
        } else {
            if (code == kCodeTupletEnd) gInTuplet = 0;
            if (code == kCodeSlurEnd) {
                if (staff) NoteEndsStaffArc(column, n, kSlotBarline, line);
                else gInSlur = 0;
            }
        }
    }
}

// --- The compiler --------------------------------------------------------------------------------

void ClearPlayOrderTables() {
    ClearModuleArrays();
    gCellDataCount = 0;
    ResetCellDataPool(gCellGridLines);
    gJumpTable.Clear();
    gMidiEventCounterA = 0;
    gMidiEventCounterB = 0;
    gMidiEventCounterC = 0;
    gRepeatMarkState = 0;
    gRepeatMarkColumn = 0;
    gRepeatMarkVoice = 0;
    gLastNoteColumn = 0;
    gLastNoteLine = 0;
    gLastNoteMeasureBeats = 0;
    gOctaveMarkShift = 0;
}

namespace {

// Summed as reals: the octave setting comes from the file and may be any Long.
void TakeOctaveOffset() { gOctaveOffset = RoundToLong(static_cast<double>(gOctaveShift) + gOctaveMarkShift); }

JumpRecord& Here(int32_t kind, int32_t occurrence, int32_t voice, int32_t column, int32_t n,
                 int32_t line) {
    JumpRecord& r = gJumpTable.At(kind, occurrence, voice);
    r.Column = column;
    r.ItemNo = n;
    r.Line = line;
    return r;
}

// Fills an empty measure with a rest before its barline (the fill-with-rests command).
void FillMeasureWithRest(int32_t column, int32_t line) {
    if (IsStaffLine(line)) {
        const int32_t c = column - 2;
        if (c < gFirstNoteColumn) return;
        RecordCellForUndo(c, line);  // the command's undo step takes the rest back
        SetItemAttr(c, line, kSlotMiddle, kAttrCode, kCodeStaffNote);
        SetItemAttr(c, line, kSlotMiddle, kAttrPitch, kStaffKindRest);
        SetItemAttr(c, line, kSlotMiddle, 1, 0);
        SetItemAttr(c, line, kSlotMiddle, kAttrDuration, kDurationWhole);
        SetItemAttr(c, line, kSlotMiddle, kAttrLayer, kLayerOrdinary);
        return;
    }
    const auto num = static_cast<int32_t>(Numerator());
    const auto den = static_cast<int32_t>(Denominator());
    int32_t back = 0, duration = 0;
    if (num == 4 && den == 4) back = 7, duration = 3;
    else if (num == 3 && den == 4) back = 5, duration = 4;
    else if (num == 6 && den == 8) back = 3, duration = 4;
    else if (num == 2 && den == 4) back = 4, duration = 6;
    else if (num == 3 && den == 8) back = 2, duration = 12;
    else return;
    const int32_t c = column - back;
    if (c < gFirstNoteColumn) return;
    RecordCellForUndo(c, line);
    SetItemAttr(c, line, kSlotMiddle, 6, duration);
    SetItemAttr(c, line, kSlotMiddle, 2, kCodeJianpuNote);
    SetItemAttr(c, line, kSlotMiddle, 3, kJianpuRest);
    SetItemAttr(c, line, kSlotMiddle, 1, 0);
    SetItemAttr(c, line, kSlotMiddle, kAttrLayer, kLayerOrdinary);
}

void CheckMeasureEnd(int32_t column, int32_t n, int32_t line) {
    gMeasureLayer = 0;
    CellSlotEntry& entry = ItemEntry(column, line, n);
    const float numerator = Numerator();
    if (gDrawingToPrint != 1) {
        if (static_cast<float>(gPrevMeasureBeats + 0.001) >= numerator) {
            entry.Velocity = 0;
            return;
        }
        // The first measure of a voice beside the score's pickup lasts as long as the pickup,
        // whatever it holds: silent where it holds less (an empty or short first measure of a
        // voice entering later). It plays right, so the measure check does not mark it.
        const bool pickupMeasure = gMeasureEndsMet == 0 && gPickupBeats > 0;
        entry.Velocity = pickupMeasure ? 0 : 1;
        // A measure that holds only a measure-repeat sign lasts as long as the measure the walk
        // plays again in its place: the sign's own measure adds no silence after it.
        const bool replayedOnly = gMeasureIsReplayed && gPrevMeasureBeats == 0;
        if (gForceSync == 0 && gMeasureBeats + 0.001 < numerator && !replayedOnly) {
            // The measure counts beats of the meter's denominator; the filler, as every note's
            // length, is in quarter beats (an empty 12/8 measure lasts six quarters, not twelve).
            const float shortfall = (numerator - gMeasureBeats) * 4 / Denominator();
            if (gCompileMode == kCompilePlayback) {
                entry.Length = shortfall / 4 * 240000 / Tempo();
                entry.Beats = shortfall;
                // The filler strikes no note: the note gate, an articulation of notes, does not
                // shorten it, so the measure takes its whole time at every setting.
                entry.Gate = RoundToLong(static_cast<double>(entry.Length));
            } else {
                entry.Length = shortfall;
                entry.Beats = shortfall;
                entry.Key = 1;
                entry.Velocity = 0;
            }
        }
        // Nor is such a measure empty: filling it would add a measure of rest to the one the
        // walk plays there, or write the rest over the sign. A voice's empty pickup measure is
        // left empty too: a whole rest there would make the score's first measure a full one.
        if (gFillRestsMode == 1 && gPrevMeasureBeats == 0 && !gMeasureIsReplayed && !pickupMeasure)
            FillMeasureWithRest(column, line);
        return;
    }
    // The row's record may be made only now, and making a record can move every record: the
    // barline's entry is looked up again after it (its record and entry exist, nothing moves).
    CellSlotEntry& rowFlag = CellRecord(gFirstColumn - 1, line).barlineMark;
    CellSlotEntry& printed = ItemEntry(column, line, n);
    if (gPrevMeasureBeats == 0 && CellRecordOrZero(column, line).barlineMark.Length != 1.0f) {
        printed.Velocity = 2;
        if (rowFlag.Velocity != 1) rowFlag.Velocity = 2;
    } else {
        printed.Velocity = 0;
        rowFlag.Velocity = 1;
    }
}

// Links a repeat end to the latest repeat start of the voice not yet matched; 0 when none.
int32_t MatchRepeatStart(int32_t voice) {
    for (int32_t k = MarkCounter(voice, kMarkRepeatStart); k >= 1; --k) {
        const JumpRecord& start = gJumpTable.At(kMarkRepeatStart, k, voice);
        CellDataRecord& rec = CellRecord(start.Column, start.Line);
        if (rec.markLink == 0) {
            rec.markLink = 1;
            return k;
        }
    }
    return 0;
}

void RecordRepeatStart(int32_t voice, int32_t column, int32_t n, int32_t line) {
    const int32_t m = ++MarkCounter(voice, kMarkRepeatStart);
    CellDataRecord& rec = CellRecord(column, line);
    rec.markNumber = m;
    rec.markLink = 0;
    Here(kMarkRepeatStart, m, voice, column, n, line);
}

void RecordMark(int32_t code, int32_t voice, int32_t column, int32_t n, int32_t line) {
    switch (code) {
        case kCodeBarline: {
            JumpRecord& last = gJumpTable.At(kMarkBarlineHistory, 1, voice);
            JumpRecord& before = gJumpTable.At(kMarkBarlineHistory, 2, voice);
            before.Column = last.Column;
            before.Line = last.Line;
            last.Column = column;
            last.Line = line;
            break;
        }
        case kCodeRepeatStart: RecordRepeatStart(voice, column, n, line); break;
        case kCodeRepeatEnd: {
            const int32_t k = MatchRepeatStart(voice);
            CellDataRecord& rec = CellRecord(column, line);
            if (k != 0) rec.markLink = k;
            const int32_t m = ++MarkCounter(voice, kMarkRepeatEnd);
            rec.markNumber = m;
            Here(kMarkRepeatEnd, m, voice, column, n, line).Taken = 0;
            break;
        }
        case kCodeJumpMark243: {
            const float numerator = Numerator();
            ItemEntry(column, line, n).Velocity =
                (gPrevMeasureBeats != numerator && gPrevMeasureBeats != 0) ? 1 : 0;
            Here(kMark243, 0, voice, column, n, line);
            break;
        }
        case kCodeFine: Here(kMarkFine, 0, voice, column, n, line); break;
        case kCodeDalSegno: Here(kMarkDalSegno, 0, voice, column, n, line).Taken = 0; break;
        case kCodeDaCapo: Here(kMarkDaCapo, 0, voice, column, n, line).Taken = 0; break;
        case kCodeSegno:
            Here(kMarkSegno, 0, voice, column, n, line);
            gRepeatMarkState = 0;
            break;
        case kCodeRepeatEndStart: {
            const int32_t k = MatchRepeatStart(voice);
            CellDataRecord& rec = CellRecord(column, line);
            if (k != 0) rec.repeatCloses = k;
            const int32_t m = ++MarkCounter(voice, kMarkRepeatEnd);
            rec.repeatEndNumber = m;
            Here(kMarkRepeatEnd, m, voice, column, n, line).Taken = 0;
            RecordRepeatStart(voice, column, n, line);
            break;
        }
        default: break;  // 248, 250, 251: the measure end only
    }
}

// Every mark that ends a measure ends the pickup: a repeat end and the "D.S." and "D.C." marks
// too, so that a first measure closed by one of them is played as the measure it is. Only 243,
// which ends no measure, leaves the pickup running.
bool RestartsPickup(int32_t code) {
    switch (code) {
        case kCodeBarline: case kCodeRepeatStart: case kCodeRepeatEnd: case kCodeFine:
        case kCodeDalSegno: case kCodeDaCapo: case kCodeSegno: case kCodeDoubleBarline:
        case kCodeRepeatEndStart: case kCodePlainRepeatLines: case kCodeFinalBarline:
            return true;
        default:
            return false;
    }
}

bool SetsCompiledEnd(int32_t code) {
    return (code >= kCodeRepeatEnd && code <= kCodeSegno) || code == kCodeRepeatEndStart;
}

// A note or mark on the line: the music lasts at least to the end of its system. The voices are
// compiled one after another, so the end is the furthest any voice reaches, not where the voice
// compiled last happens to stop.
void ExtendCompiledEnd(int32_t line) {
    gCompiledLastLine = std::max(gCompiledLastLine, LastLineOfSystem(line));
}

// A barline-like mark (4, 241 to 251). Returns true when the row must be compiled again.
bool CompileBarlineMark(int32_t code, int32_t voice, int32_t column, int32_t n, int32_t line) {
    if (SetsCompiledEnd(code)) ExtendCompiledEnd(line);
    // A barline at a row's first note place after a measure that holds nothing begins the row's
    // first measure with the barline that ends the row before (or with the score's start): as
    // the numbering does not count it, it ends no measure, in every voice alike, so no measure of
    // silence plays there. Its marks still count.
    const bool endsMeasure = !BeginsRowsFirstMeasure(column, line);
    if (endsMeasure) {
        if (RestartsPickup(code) && gCompileRestart == 1) {
            gCompileRestart = 2;
            return true;
        }
        if (code != kCodeJumpMark243) {
            CheckMeasureEnd(column, n, line);
            ++gMeasureEndsMet;
            gMeasureIsReplayed = false;
        }
        gPrevMeasureBeats = 0;
        if (code != kCodeJumpMark243) {
            gMeasureBeats = 0;
            gSyncColumn = 0;
            gSyncLine = 0;
        }
    }
    ResetMeasureAccidentals();
    const auto applyState = [&] {
        ApplyMeasureState(column, n, line, 1);
        TakeOctaveOffset();
    };
    if (code == kCodeRepeatEndStart) applyState();
    RecordMark(code, voice, column, n, line);
    if (code != kCodeJumpMark243 && code != kCodeRepeatEndStart) applyState();
    return false;
}

void CompileOctaveMark(int32_t delta) {
    // The sum is kept within its range before it is used.
    gOctaveMarkShift = Clamp(gOctaveMarkShift + delta, -3, 4);
    TakeOctaveOffset();
}

bool KeepsItsEntry(int32_t code, int32_t slot) {
    switch (code) {
        case 20: case -1: case 1: case 2: case 3: case -2: case -3: case -5: case -6: case 5:
            return true;
        default:
            return slot == kSlotBarline;
    }
}

// An accent, staccato or tenuto mark: the next note (or the cell's notes) takes it.
void TakeOneNoteMark(int32_t code) {
    switch (code) {
        case kCodeAccent: gPendingAccent = gAccentFactor; break;
        case kCodeStaccato: gStaccatoPending = 1; gTenutoPending = 0; break;
        case kCodeTenuto: gTenutoPending = 1; gStaccatoPending = 0; break;
        default: break;
    }
}

// The one-note octave marks of a cell with a note act on a note of that cell, whatever the order
// of the cell's items (a save and the MIDI import put them slot by slot, a mark placed by hand
// follows the cell's items): each on the compiled note two positions from it (below an upward mark,
// above a downward one first: the MIDI import writes a downward mark under its note, the entry
// over it), or else on the nearest one.
void MatchCellOttavaMarks(int32_t column, int32_t line, bool staff, int32_t measureLayer) {
    const int32_t items = ReadItemCount(column, line);
    gCellOttava.clear();
    bool marked = false;
    for (int32_t n = 1; n <= items && !marked; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        marked = item && (item->code == kCodeOctaveUpOne || item->code == kCodeOctaveDownOne);
    }
    if (!marked) return;
    std::vector<std::pair<int32_t, int32_t>> notes;  // (slot, item number)
    for (int32_t n = 1; n <= items; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        if (!item) continue;
        if (staff && item->code == kCodeStaffNote) {
            const int32_t layer = item->layer;
            if (layer == measureLayer - 1 || layer == kLayerShared) notes.emplace_back(item->slot, n);
        } else if (!staff && item->code == kCodeJianpuNote && IsNoteSlot(item->slot)) {
            notes.emplace_back(item->slot, n);
        }
    }
    gCellOttava.assign(static_cast<size_t>(items) + 1, 0);
    for (int32_t n = 1; n <= items; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        if (!item || (item->code != kCodeOctaveUpOne && item->code != kCodeOctaveDownOne)) continue;
        const bool up = item->code == kCodeOctaveUpOne;
        // Toward the note the mark is written for first: under an upward mark, over a downward one.
        const int32_t first = up ? 1 : -1;
        int32_t target = 0;
        for (const int32_t sign : {first, -first})
            for (const auto& [slot, number] : notes)
                if (target == 0 && slot == item->slot + 2 * sign) target = number;
        if (target == 0) {
            int32_t best = std::numeric_limits<int32_t>::max();
            for (const auto& [slot, number] : notes) {
                const int32_t d = slot > item->slot ? slot - item->slot : item->slot - slot;
                if (d < best || (d == best && (slot - item->slot) * first > 0)) {
                    best = d;
                    target = number;
                }
            }
        }
        if (target != 0) gCellOttava[static_cast<size_t>(target)] = up ? 1 : -1;
    }
}

// A note of a cell with a note takes the octave step of its own mark, if it has one.
void TakeCellOttava(int32_t n) {
    if (n > 0 && static_cast<size_t>(n) < gCellOttava.size() && gCellOttava[static_cast<size_t>(n)] != 0)
        gOttavaShift = gCellOttava[static_cast<size_t>(n)];
}

// Before the items of a cell: the marks that belong to its notes whatever their order in the
// cell. A tuplet bracket carried by any compiled tone opens before the first tone is timed; an
// accent, staccato or tenuto mark in a cell with a note acts on that cell (a mark in a cell
// without one waits for the next note).
void BeginCell(int32_t column, int32_t line) {
    const bool staff = IsStaffLine(line);
    const int32_t items = ReadItemCount(column, line);
    int32_t measureLayer = gMeasureLayer;
    bool note = false;
    for (int32_t n = 1; n <= items; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        if (!item) continue;
        if (staff && item->code == kCodeStaffNote) {
            // The layer choice of the note's own compilation: only a compiled tone counts.
            const int32_t layer = item->layer;
            if (measureLayer == 0 && layer >= 0 && layer <= 2) measureLayer = layer + 1;
            if (layer != measureLayer - 1 && layer != kLayerShared) continue;
            note = true;
            if (HasStaffKind(item->text, u"~连音头")) OpenTuplet(column, line, n);
        } else if (!staff && item->code == kCodeJianpuNote && IsNoteSlot(item->slot)) {
            note = true;
            if (HasJianpuTag(item->text, u"~ST")) OpenTuplet(column, line, n);
        }
    }
    gCellMarksTaken = note;
    if (note)
        for (int32_t n = 1; n <= items; ++n)
            if (const ScoreItem* item = ReadCellItem(column, line, n)) TakeOneNoteMark(item->code);
    if (note) MatchCellOttavaMarks(column, line, staff, measureLayer);
    gCellTies.clear();
    for (int32_t s = kTieFirstSlot; gTieBegun && s <= kTieLastSlot; ++s) {
        const TieChain& chain = TieChainAt(s);
        if (TieState(s) == 2 && chain.headColumn != 0 && chain.headItem != 0) gCellTies.push_back({s, chain});
    }
    gInCell = true;
    gCellNoteTimed = false;
    gTupletClosesAfterCell = false;
    gChordColumn = -1;
    gChordLine = -1;
}

// The tone of the cell, other than item `except` and the tones of `tieSlot`, that strikes `key`
// with a sound of its own (not a tone that heads a chain of its own, which sounds to that chain's
// end); 0 when there is none.
int32_t ToneStrikingKey(int32_t column, int32_t line, int32_t key, int32_t tieSlot, int32_t except) {
    const bool staff = IsStaffLine(line);
    const int32_t items = ReadItemCount(column, line);
    for (int32_t n = 1; n <= items; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        if (n == except || !item || item->slot == tieSlot) continue;
        const bool note = staff ? item->code == kCodeStaffNote : item->code == kCodeJianpuNote && IsNoteSlot(item->slot);
        if (!note) continue;
        const CellSlotEntry& e = ItemEntry(column, line, n);
        if (e.Key != key || e.Length == 0 || e.Velocity == 0) continue;
        const TieChain& own = TieChainAt(item->slot);
        if (TieState(item->slot) == 2 && own.headColumn == column && own.headLine == line && own.headItem == n)
            continue;
        return n;
    }
    return 0;
}

// After the items of a cell: a key struck again ends the sound it still has, so a tone of the
// cell that strikes the key a tie chain holds (from another slot, while the chain's own slot
// holds a tone of another pitch, which the chain holds over) would end the chain's sound there.
// The chain's key sounds on to the chain's end instead: the head sounds up to this cell and the
// struck tone from here to the chain's end (or its own, if that is later), a chain still running
// summing on into it. A tone struck on the key of a chain that begins in the cell sounds with its
// head already and is not struck a second time.
void HandOverRestruckTies(int32_t column, int32_t line) {
    if (gCellBeganTie) {
        gCellBeganTie = false;
        const int32_t items = ReadItemCount(column, line);
        for (int32_t n = 1; n <= items; ++n) {
            const ScoreItem* item = ReadCellItem(column, line, n);
            if (!item) continue;
            const TieChain& chain = TieChainAt(item->slot);
            if (TieState(item->slot) != 2 || chain.headColumn != column || chain.headLine != line || chain.headItem != n)
                continue;
            const CellSlotEntry& head = ItemEntry(column, line, n);
            if (head.Key == 0 || head.Velocity == 0) continue;
            const int32_t twin = ToneStrikingKey(column, line, head.Key, item->slot, n);
            if (twin == 0 || NoteBeats(column, line, twin) > NoteBeats(column, line, n)) continue;
            CellSlotEntry& x = ItemEntry(column, line, twin);
            x.Length = 0;
            x.Gate = 0;
            x.Velocity = 0;
        }
    }
    if (gCellTies.empty()) return;
    const bool staff = IsStaffLine(line);
    const bool playback = gCompileMode == kCompilePlayback;
    for (const RunningTie& t : gCellTies) {
        TieChain& chain = TieChainAt(t.slot);
        const TieChain& was = t.before;
        const bool running = TieState(t.slot) == 2 && chain.headColumn == was.headColumn &&
                             chain.headItem == was.headItem && chain.headLine == was.headLine;
        const bool closed = chain.headColumn == 0 || chain.headItem == 0;
        if (!running && !closed) continue;  // a new tie began in the slot: the old one is gone
        CellSlotEntry& head = ItemEntry(was.headColumn, was.headLine, was.headItem);
        if (head.Key == 0 || (was.velocity == 0 && head.Velocity == 0)) continue;
        const int32_t struck = ToneStrikingKey(column, line, head.Key, t.slot, 0);
        if (struck == 0) continue;
        // What the chain holds from this cell on; in export as thousandths of the struck tone's
        // written value.
        const int32_t total = running ? chain.length : RoundToLong(head.Length);
        const int32_t totalGate = running ? chain.gate : head.Gate;
        double rest = total - was.length;
        if (!playback) {
            const double x = NoteBeats(column, line, struck);
            rest = x != 0 ? rest * NoteBeats(was.headColumn, was.headLine, was.headItem) / x : 0.0;
        }
        head.Length = static_cast<float>(was.length);
        if (!staff) head.Beats = was.beats;
        if (playback) head.Gate = was.gate;
        head.Velocity = static_cast<uint8_t>(Clamp(was.velocity, 0, 127));
        CellSlotEntry& x = ItemEntry(column, line, struck);
        x.Length = std::max(x.Length, static_cast<float>(RoundToLong(rest)));
        if (playback) x.Gate = std::max(x.Gate, totalGate - was.gate);
        if (running)
            chain = {column, struck, line, RoundToLong(x.Length), std::max(x.Beats, chain.beats - was.beats), x.Gate,
                     x.Velocity};
    }
    gCellTies.clear();
}

// A tone a tie holds over sounds at its chain's key (the chain's first tone is struck at it, and
// a run that begins between them strikes this tone in its place).
void KeepTiedOverKey(int32_t column, int32_t itemNo, int32_t line) {
    if (gTiedOverKey != 0) ItemEntry(column, line, itemNo).Key = gTiedOverKey;
    gTiedOverKey = 0;
}

// After the items of a cell: the marks its notes took are spent, a tuplet a tone closed ends.
void EndCell() {
    gInCell = false;
    gCellMarksTaken = false;
    gCellOttava.clear();
    if (gCellNoteTimed) {
        gPendingAccent = 1.0f;
        gStaccatoPending = 0;
        gTenutoPending = 0;
    }
    gCellNoteTimed = false;
    if (gTupletClosesAfterCell) gInTuplet = 0;
    gTupletClosesAfterCell = false;
}

// One item of a row. Returns true when the row must be compiled again (pickup).
bool CompileItem(int32_t voice, int32_t column, int32_t n, int32_t line) {
    const ScoreItem* item = ReadCellItem(column, line, n);
    if (!item) return false;
    const int32_t code = item->code;
    const int32_t slot = item->slot;
    const bool staff = IsStaffLine(line);
    switch (code) {
        case kCodeJianpuNote:
            ExtendCompiledEnd(line);
            if (IsNoteSlot(slot)) {
                TakeCellOttava(n);
                ResolveJianpuNotePitch(voice, column, n, line);
                CompileNoteTiming(voice, column, n, line);
                KeepTiedOverKey(column, n, line);
            }
            break;
        case kCodeStaffNote: {
            ExtendCompiledEnd(line);
            const int32_t layer = item->layer;
            if (gMeasureLayer == 0 && layer >= 0 && layer <= 2) gMeasureLayer = layer + 1;
            if (layer != gMeasureLayer - 1 && layer != kLayerShared) break;
            CompileStaffNoteAccidental(item->accidental, column, slot);
            CompileNoteTiming(voice, column, n, line);
            TakeCellOttava(n);
            ResolveStaffNotePitch(voice, column, n, line);
            KeepTiedOverKey(column, n, line);
            if (gDrawingToPrint == 1) CheckMeasureEnd(column, n, line);
            break;
        }
        case kCodeSharp: case kCodeFlat: case kCodeDoubleFlat: case kCodeNatural:
        case kCodeDoubleSharp:
            CompileAccidentalSign(code, column, slot);
            break;
        case kCodeClefKey:
            if (staff) break;
            if (column == gFirstColumn && FirstLineOfSystem(line) != 0) break;  // row-head repeat
            // A numbered score's other voices keep the first voice's key (set at their start).
            if (!(column == gFirstColumn && line > 0 && line < gVoiceCount &&
                  ScoreNotationKind() == 1))
                gLineClefOffset[0] = item->pitch;
            ResetKeyAccidentals();
            break;
        case kCodeTieStart: TieState(slot) = 1; break;
        case kCodeTieEnd: {
            const bool hadHead = TieChainAt(slot).headColumn != 0 && TieChainAt(slot).headItem != 0;
            CloseTie(slot, true, gCompileMode == kCompilePlayback);
            if (hadHead) {
                CellSlotEntry& own = ItemEntry(column, line, n);
                own.Length = 0;
                own.Gate = 0;
                own.Velocity = 0;
            }
            break;
        }
        case kCodeVoltaStart: {
            const int32_t m = ++MarkCounter(voice, kMarkVoltaStart);
            CellRecord(column, line).voltaNumber = m;
            Here(kMarkVoltaStart, m, voice, column, n, line).Taken = 0;
            break;
        }
        case kCodeVoltaEnd: {
            ExtendCompiledEnd(line);
            const int32_t m = ++MarkCounter(voice, kMarkVoltaEnd);
            Here(kMarkVoltaEnd, m, voice, column, n, line);
            break;
        }
        case kCodeRepeatMeasure: {
            ExtendCompiledEnd(line);
            CellDataRecord& rec = CellRecord(column, line);
            const JumpRecord& opening = gJumpTable.At(kMarkBarlineHistory, 2, voice);
            rec.measureRepeatArmed = 1;
            rec.measureRepeatColumn = opening.Column;
            rec.measureRepeatLine = opening.Line;
            // The walk replays from the sign in the middle slot only, and only a sign after the
            // voice's first measure has a measure before it to play.
            if (slot == kSlotMiddle && gMeasureEndsMet > 0) gMeasureIsReplayed = true;
            break;
        }
        case kCodeAccent: case kCodeStaccato: case kCodeTenuto:
            if (!gCellMarksTaken) TakeOneNoteMark(code);
            break;
        case kCodeOctaveDownLine: CompileOctaveMark(-1); break;
        case kCodeOctaveUpLine: CompileOctaveMark(+1); break;
        case kCodeOctaveUpOne:
            if (!gCellMarksTaken) gOttavaShift = 1;
            break;
        case kCodeOctaveDownOne:
            if (!gCellMarksTaken) gOttavaShift = -1;
            break;
        case kCodeVoiceStart:
            ApplyMeasureState(column, n, line, 1);
            TakeOctaveOffset();
            break;
        default:
            if (code == kCodeBarline || (code >= kCodeRepeatStart && code <= kCodeFinalBarline))
                if (CompileBarlineMark(code, voice, column, n, line)) return true;
            break;
    }
    if (!KeepsItsEntry(code, slot)) {
        CellSlotEntry& entry = ItemEntry(column, line, n);
        entry.Key = 0;
        entry.Length = 0;
        entry.Beats = 0;
    }
    return false;
}

// One pass over a row; true when a pickup restart asks for another.
bool CompileRowPass(int32_t voice, int32_t line) {
    if (gCompileRestart == 2) {
        ClearModuleArrays();
        gOctaveMarkShift = 0;
        gLastNoteColumn = 0;
        gLastNoteLine = 0;
        gLastNoteMeasureBeats = 0;
        gMeasureBeats = gPickupBeats;
        gSyncColumn = gFirstColumn;
        gSyncLine = 0;
        gCompileRestart = 0;
    }
    for (int32_t c = gFirstColumn; c < gEndColumn; ++c) {
        if (!gCellGrid.Contains(c, line) || ReadItemCount(c, line) == 0) continue;
        CompileCellMarkers(c, -3, line);
        BeginCell(c, line);
        for (int32_t n = 1; n <= ReadItemCount(c, line); ++n) {
            if (CompileItem(voice, c, n, line)) {
                gCellTies.clear();
                gCellBeganTie = false;
                EndCell();
                return true;
            }
        }
        HandOverRestruckTies(c, line);
        EndCell();
        CompileCellMarkers(c, kSlotBarline, line);
    }
    return false;
}

}  // namespace

void CompileRowPerformance(int32_t voice, int32_t line) {
    while (CompileRowPass(voice, line)) {
    }
}

namespace {

// Everything a compilation starts from, before its first voice.
void StartCompilation(int32_t mode) {
    ClearPlayOrderTables();
    gCompileMode = mode;
    // The opening's settings, its programs included, without sending them: a compile sounds
    // nothing (a run sends the programs of the measures it plays, an export writes them).
    ApplyInitialMeasureState(1);
    const MeasureState& opening = MeasureStateAt(0);
    if (opening.changeFlag == 1)
        for (int32_t i = 0; i < kPlaybackVoices && i < kMeasureVoiceSlots; ++i)
            gVoiceProgram[i] = opening.voiceProgram[static_cast<size_t>(i)];
    TakeOctaveOffset();
    gInitialOctaveOffset = gOctaveOffset;
    gOttavaShift = 0;
    gMeasureBeats = 0;
    gSyncColumn = 0;
    gSyncLine = 0;
    gCompiledLastLine = 0;
    gPickupBeats = 0;
}

// The state a voice starts from; in a numbered score every voice plays in the key of the first
// voice's line head.
void StartVoice(int32_t voice) {
    const bool numberedScore = ScoreNotationKind() == 1;
    const int32_t firstVoiceKey = GetItemCode(gFirstColumn, 0, kSlotClefKey, 0) == kCodeClefKey
                                      ? GetItemAttr(gFirstColumn, 0, kSlotClefKey, 3)
                                      : 0;
    gLineClefOffset[0] = numberedScore && voice > 1 ? firstVoiceKey : 0;
    gOctaveOffset = gInitialOctaveOffset;
    gOctaveMarkShift = 0;
    ApplyInitialMeasureState(1);
    gOttavaShift = 0;
    gMeasureBeats = 0;
    gSyncColumn = 0;
    gSyncLine = 0;
    gPrevMeasureBeats = 0;
    gInTuplet = 0;
    gInSlur = 0;
    gTenutoPending = 0;
    gStaccatoPending = 0;
    gMeasureLayer = 0;
    gMeasureEndsMet = 0;
    gMeasureIsReplayed = false;
    gCompileRestart = 1;
    ResetKeyAccidentals();
    ResetMeasureAccidentals();
}

int32_t CompiledLastLine() {
    return std::min(static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), gCellGrid.LastLine());
}

// The rows of a voice in reading order (a one-voice score leaves out its secondary melody rows).
template <typename Row>
void ForEachRowOfVoice(int32_t voice, int32_t lastLine, Row&& row) {
    for (int32_t s = 0; s <= lastLine; s += gVoiceCount) {
        const int32_t line = s + voice - 1;
        if (line > lastLine) break;
        if (gVoiceCount == 1 && gLineLayouts[line].kind == 2) continue;  // secondary melody
        if (!row(line)) break;
    }
}

// The beats the score's first measure lacks, one value for every voice: the voices are compiled
// up to the mark that ends their first measure, and the fullest of those first measures that
// hold notes or rests is the pickup, kept as it is written. A voice that enters later (an empty
// first measure) is silent for the pickup's length and so stays in step with the others; a first
// measure that is empty in every voice is a whole measure of silence.
float MeasureScorePickup(int32_t lastLine) {
    const float numerator = Numerator();
    float fullest = 0;
    for (int32_t v = 1; v <= gVoiceCount && v <= kMaxVoices; ++v) {
        StartVoice(v);
        ForEachRowOfVoice(v, lastLine, [&](int32_t line) {
            if (!CompileRowPass(v, line)) return true;
            fullest = std::max(fullest, gMeasureBeats);
            return false;
        });
    }
    return fullest > 0 && fullest + 0.001f < numerator ? numerator - fullest : 0.0f;
}

}  // namespace

void CompilePlayOrder(int32_t mode) {
    // The measure indexes by which the records of the settings are applied, here and by the walk
    // that plays or exports what is compiled, are those of the score as it is now, whatever was
    // edited, opened or undone since the last numbering.
    RenumberMeasures();
    for (int32_t line = 0; line < gVoiceCount; ++line)
        SetItemAttr(gFirstColumn, line, kSlotBarline, 2, kCodeVoiceStart);
    const int32_t lastLine = CompiledLastLine();
    StartCompilation(mode);
    const float pickup = MeasureScorePickup(lastLine);
    // The measuring left its records behind: the compilation starts again from nothing.
    StartCompilation(mode);
    gPickupBeats = pickup;
    for (int32_t v = 1; v <= gVoiceCount && v <= kMaxVoices; ++v) {
        StartVoice(v);
        ForEachRowOfVoice(v, lastLine, [&](int32_t line) {
            CompileRowPerformance(v, line);
            return true;
        });
    }
    gOttavaShift = 0;
}

}  // namespace notarion
