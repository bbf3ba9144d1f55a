#include "input/note_entry.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "input/audition.h"
#include "input/click_undo.h"
#include "input/input_services.h"
#include "input/pointer_tracking.h"
#include "input/tool_state.h"
#include "layout/length_marks.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/column_room.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measure_check.h"
#include "model/score_window.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/staff_pitch.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr int32_t kStatusPanel = 1;  // the status bar's message panel

// The mark name of the slur or tie end that an anchor code stands for; empty for other codes.
std::u16string_view ArcEndOfAnchor(int32_t code) {
    switch (code) {
        case kCodeSlurStart: return kSlurHeadName;
        case kCodeSlurEnd: return kSlurTailName;
        case kCodeTieStart: return kTieHeadName;
        case kCodeTieEnd: return kTieTailName;
        default: return {};
    }
}

// The straight-line tool's glyph: its notes are entered as degree 129.
constexpr int32_t kStraightLineGlyph = 120;
constexpr int32_t kStraightLineDegree = 129;
constexpr int32_t kRestDegree = 128;
constexpr int32_t kNoNotePitch = 256;

int32_t VoiceType(int32_t line) {
    const int32_t voice = VoiceOfLine(line);
    return voice >= 0 && voice < kVoiceInfoCount ? gVoiceInfo[voice].notationType : 0;
}

bool IsPercussionVoice(int32_t line) {
    const int32_t voice = VoiceOfLine(line);
    return voice >= 0 && voice < kPlaybackVoices && gVoicePercussion[voice] != 0;
}

bool IsBarlineColumn(int32_t column, int32_t line) {
    return IsBarlineCode(GetItemCode(column, line, kSlotBarline, kAttrCode));
}

int32_t ChordPitch(int32_t column, int32_t line, int32_t slot) {
    if (GetItemCode(column, line, slot, kAttrCode) != kCodeJianpuNote) return kNoNotePitch;
    return CurrentInputServices().JianpuDegreeToMidiKey(
        GetItemAttr(column, line, slot, kAttrPitch), GetItemAttr(column, line, slot, kAttrOctave), line);
}

// Exchanges the tones of two chord slots: octave, degree, code and the tone's own accidental,
// which belongs to the tone and not to the slot (a sharpened fa moved up stays a sharpened fa).
// Duration, dots and the other attributes stay with the slots.
void SwapChordTones(int32_t column, int32_t line, int32_t upper, int32_t lower) {
    for (int32_t attribute : {kAttrOctave, kAttrPitch, kAttrCode, kAttrAccidental}) {
        const int32_t a = attribute == kAttrCode ? GetItemCode(column, line, upper, kAttrCode)
                                                 : GetItemAttr(column, line, upper, attribute);
        const int32_t b = attribute == kAttrCode ? GetItemCode(column, line, lower, kAttrCode)
                                                 : GetItemAttr(column, line, lower, attribute);
        SetItemAttr(column, line, upper, attribute, b);
        SetItemAttr(column, line, lower, attribute, a);
    }
}

int32_t DotsAt(int32_t column, int32_t line, int32_t slot) {
    return GetItemAttr(column, line, slot, kAttrDots);
}

bool IsNoteAt(int32_t column, int32_t line, int32_t slot) {
    return CellInGrid(column, line) && LocateItemBySlot(column, line, slot) != 0 &&
           IsNoteCode(GetItemCode(column, line, slot, kAttrCode));
}

// A note written or dotted at `column` keeps the dots beside it their room: it, or the note
// after it, moves right with the row's later columns where they stood too near (see
// MakeRoomBesideDots). The cursor, which the click put on the column, follows the note it stood
// on, so that the keyboard's next note comes after it and overwrites none. Where the row has no
// room left, nothing moves and the caller is told what the dots still want.
DotRoomMade KeepDotsClear(int32_t& column, int32_t line) {
    const DotRoomMade made = MakeRoomBesideDots(column, line);
    if (made.moved > 0 && gCursorColumn == column) gCursorColumn += made.moved;
    else if (made.nextMoved > 0 && gCursorColumn == made.next) gCursorColumn += made.nextMoved;
    column += made.moved;
    return made;
}

// What became of a note written beside a dotted note whose dot the row had no room to keep clear.
enum class BesideDot {
    kClear,     // the dot has its room (the note moved where it stood too near)
    kCrowded,   // the note stands against the dot
    kTakenBack  // the note would have stood on the dot: it is not written
};

// A note or rest written into a cell that held none, in the column right after a dotted note
// whose dot the row has no room to move it off, would stand on the dot, which the page would
// then hide while the file and the sound keep it: the cell goes back as it was and the user is
// told. A note further off stays against the dot (on a staff row a dot right of a flag wants two
// columns), as does one added to a cell that held a note already.
BesideDot TakeBackNoteOnDot(const DotRoomMade& made, bool newNote, int32_t column, int32_t line, int32_t slot) {
    if (made.missing == 0) return BesideDot::kClear;
    const bool onDot = CellInGrid(column - 1, line) && CellHasNote(column - 1, line);
    if (!newNote || !onDot) return BesideDot::kCrowded;
    if (!RestoreClickedCell(column, line)) ResetSlotItem(column, line, slot);
    SayNoRoom(gMsgNoteOnDot);
    return BesideDot::kTakenBack;
}

// The measure check of a note just written, unless the entry skips it, and then the status bar's
// word that the note stands against a dot (the check's messages share the panel).
void CheckMeasureAfterNote(int32_t column, int32_t line, int32_t slot, BesideDot dot) {
    if (gNoRecomputeAfterDot != 1) CheckMeasureOfLine(column, line, slot);
    if (dot == BesideDot::kCrowded) SayNoRoom(gMsgNoteBesideDot);
}

}  // namespace

bool IsJianpuFamilyLine(int32_t line) { return !IsStaffFamilyType(VoiceType(line)); }

void CheckMeasureOfLine(int32_t column, int32_t line, int32_t slot) {
    if (IsStaffVoiceRow(line)) CheckMeasureStaffForUndo(column, line, slot);
    else CheckMeasureJianpuForUndo(column, line, slot);
}

void NormalizeChordColumn(int32_t column, int32_t line, int32_t slot) {
    const int32_t degree = GetItemAttr(column, line, slot, kAttrPitch);
    const int32_t octave = GetItemAttr(column, line, slot, kAttrOctave);
    for (int32_t s : {-1, 5, 11, 17, 23}) {
        if (s == slot || degree == 0) continue;
        if (GetItemAttr(column, line, s, kAttrOctave) == octave &&
            GetItemAttr(column, line, s, kAttrPitch) == degree) {
            // A tone the column has already: the cell goes back to how the click found it.
            if (RestoreClickedCell(column, line)) break;
            // No click to take back (MIDI entry writes into the step of the edit before it, which
            // undo must not take away): the later copy of the tone goes, as of a written chord.
            NormalizeWrittenChord(column, line, slot);
            return;
        }
    }
    OrderChordTones(column, line, slot);
}

void NormalizeWrittenChord(int32_t column, int32_t line, int32_t slot) {
    // No click to take back: of a tone written twice the copy in the later slot is cleared. A
    // written chord carries its accidentals already, so a flattened degree is another tone.
    if (!CellInGrid(column, line)) return;
    std::vector<std::array<int32_t, 3>> tones;  // (degree, octave, accidental) kept so far
    for (int32_t s : kChordSlots) {
        if (GetItemCode(column, line, s, kAttrCode) != kCodeJianpuNote) continue;
        const std::array<int32_t, 3> tone{GetItemAttr(column, line, s, kAttrPitch),
                                          GetItemAttr(column, line, s, kAttrOctave),
                                          GetItemAttr(column, line, s, kAttrAccidental)};
        if (tone[0] == 0) continue;
        if (std::find(tones.begin(), tones.end(), tone) != tones.end()) ResetSlotItem(column, line, s);
        else tones.push_back(tone);
    }
    OrderChordTones(column, line, slot);
}

void OrderChordTones(int32_t column, int32_t line, int32_t slot) {
    int32_t duration = GetItemAttr(column, line, slot, kAttrDuration);
    const int32_t layer = GetItemAttr(column, line, slot, kAttrLayer);
    auto isLayerNote = [&](int32_t s) {
        return IsNoteCode(GetItemCode(column, line, s, kAttrCode)) && GetItemAttr(column, line, s, kAttrLayer) == layer;
    };
    // An emptied slot has no duration to share: the remaining tones keep theirs.
    if (duration == 0) {
        for (int32_t s : kChordSlots)
            if (isLayerNote(s) && GetItemAttr(column, line, s, kAttrDuration) != 0) {
                duration = GetItemAttr(column, line, s, kAttrDuration);
                break;
            }
    } else {
        for (int32_t s : {-1, 5, 11, 17, 23})
            if (isLayerNote(s) && GetItemAttr(column, line, s, kAttrDuration) != duration)
                SetItemAttr(column, line, s, kAttrDuration, duration);
    }
    constexpr int32_t kPairs[4][2] = {{-1, 5}, {5, 11}, {11, 17}, {17, 23}};
    for (int pass = 0; pass < 4; ++pass)
        for (const auto& pair : kPairs)
            if (ChordPitch(column, line, pair[0]) < ChordPitch(column, line, pair[1]))
                SwapChordTones(column, line, pair[0], pair[1]);
    // A tone that moved into an emptied slot takes the chord's duration there.
    if (duration != 0)
        for (int32_t s : {-1, 5, 11, 17, 23})
            if (isLayerNote(s) && GetItemAttr(column, line, s, kAttrDuration) == 0)
                SetItemAttr(column, line, s, kAttrDuration, duration);
}

std::optional<NoteCell> LongNoteRowStart(int32_t column, int32_t line, int32_t duration) {
    if (JianpuDashesFitRow(column, duration)) return NoteCell{column, line};
    const int32_t next = line + std::max(gVoiceCount, 1);
    if (next > ScoreLastLine()) return std::nullopt;
    // The first column of the row that holds no barline (a row may open with a repeat start).
    int32_t at = gFirstNoteColumn;
    while (at < gEndColumn - 1 && IsBarlineColumn(at, next)) ++at;
    if (!CellInGrid(at, next) || CellHasNote(at, next) || !JianpuDashesFitRow(at, duration)) return std::nullopt;
    return NoteCell{at, next};
}

void SayLongNoteHasNoRoom() { SayNoRoom(gMsgLongNoteNoRowStart); }

void SayNoRoom(std::u16string_view message) { CurrentScoreWindow().SetStatusText(kStatusPanel, message); }

int32_t EnterJianpuNote(int32_t& column, int32_t& line, int32_t& slot) {
    if (column <= gFirstColumn) return 0;
    if (gSlideInputMode == 0 && gClickOnlyInput == 0) {
        const int32_t marked = ShownToLine(gInputMarkerLine);
        gCursorLine = gInputMarkerLine;
        if (marked != line && CellInGrid(column, marked)) {
            // The note goes to another cell than the clicked one: it is the click's cell now.
            RecordCellForUndo(column, marked);
            RememberClickedCell(column, marked);
        }
        line = marked;
    }
    if (!CellInGrid(column, line)) return 0;
    if (!CellHasNote(column, line) && !JianpuDashesFitRow(column, gInputTicks)) {
        // The dashes would stand past the row's end: the note starts the voice's next row.
        const std::optional<NoteCell> next = LongNoteRowStart(column, line, gInputTicks);
        if (!next) {
            SayLongNoteHasNoRoom();
            return 0;
        }
        column = next->column;
        line = next->line;
        slot = kSlotMiddle;
        RecordCellForUndo(column, line);
        RememberClickedCell(column, line);
        // The keyboard's cursor and the entry line go on from there.
        gCursorColumn = column;
        gCursorLine = LineToShown(line);
        if (gSlideInputMode == 0 && gClickOnlyInput == 0) ShowInputLineMarker(gCursorLine);
    }
    const std::optional<int32_t> free = FindFreeNoteSlot(column, slot, line);
    if (!free) return 0;
    slot = *free;
    if (IsBarlineColumn(column, line)) return 0;
    if (!IsPercussionVoice(line) && gGlyphCode == kStraightLineGlyph) gInputDegree = kStraightLineDegree;
    // A slur or tie end typed onto the empty cell waits there as an anchor; the note entered
    // into that slot takes the end as its own mark instead of wiping it out.
    const std::u16string_view anchoredEnd = ArcEndOfAnchor(ItemCodeAtSlot(column, line, slot));
    // The cell as it stood, for the undo of a move that makes room for a dot (KeepDotsClear).
    RecordCellForUndo(column, line);
    const bool newNote = !CellHasNote(column, line);
    SetItemAttr(column, line, slot, kAttrDots, 0);
    SetItemAttr(column, line, slot, kAttrPitch, gInputDegree);
    SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
    if (!anchoredEnd.empty())
        SetItemAttr(column, line, slot, kAttrText,
                    SetJianpuArcMark(GetItemText(column, line, slot, kAttrText), anchoredEnd, 1, 0));
    SetItemAttr(column, line, slot, kAttrOctave, gInputOctave);
    SetItemAttr(column, line, slot, kAttrDuration, gInputTicks);
    if (GetItemAttr(column, line, slot, kAttrPitch) == kRestDegree) {
        const BesideDot dot = TakeBackNoteOnDot(KeepDotsClear(column, line), newNote, column, line, slot);
        if (dot != BesideDot::kTakenBack) CheckMeasureAfterNote(column, line, slot, dot);
        return 0;
    }
    NormalizeChordColumn(column, line, slot);
    SetGroupNoteLength(column, line, gInputLayer, gInputTicks, DotsAt(column, line, slot));
    SortCellNotesBySlot(column, line);
    const BesideDot dot = TakeBackNoteOnDot(KeepDotsClear(column, line), newNote, column, line, slot);
    if (dot == BesideDot::kTakenBack) return 0;
    CheckMeasureAfterNote(column, line, slot, dot);
    if (GetItemCode(column, line, slot, kAttrCode) != kCodeJianpuNote) return 0;
    const int32_t key = CurrentInputServices().JianpuDegreeToMidiKey(
        GetItemAttr(column, line, slot, kAttrPitch), GetItemAttr(column, line, slot, kAttrOctave), line);
    SoundEnteredNote(line, key, true);
    return -1;
}

int32_t StaffRestSlotRule(int32_t kind, int32_t ticks, int32_t slot) {
    if (kind != kStaffKindRest) return slot;
    if (slot < 18) return 17;
    if (slot > 28) return ticks == kDurationWhole ? 28 : 29;
    return ticks == kDurationWhole ? 21 : 23;
}

int32_t EnterStaffNote(int32_t& column, int32_t& line, int32_t& slot) {
    // The line head (clef, key and meter) and the margin left of it take no note, as in
    // numbered entry: a note there would be drawn over the clef and counted in no measure.
    if (column <= gFirstColumn) return 0;
    if (slot < kSlotStaffTop || slot > kSlotBarline) return 0;
    if (!CellInGrid(column, line)) return 0;
    slot = StaffRestSlotRule(gStaffNoteKind, gStaffInputTicks, slot);
    if (IsBarlineColumn(column, line)) return 0;
    // The cell as it stood, for the undo of a move that makes room for a dot (KeepDotsClear).
    RecordCellForUndo(column, line);
    const bool newNote = !CellHasNote(column, line);
    SetItemAttr(column, line, slot, kAttrDots, 0);
    SetItemAttr(column, line, slot, kAttrCode, kCodeStaffNote);
    if (gStaffNoteKind == 0) gStaffNoteKind = kStaffKindHead;
    SetItemAttr(column, line, slot, kAttrPitch, gStaffNoteKind);
    SetItemAttr(column, line, slot, kAttrDuration, gStaffInputTicks);
    SetItemAttr(column, line, slot, kAttrAccidental, 0);
    SetItemAttr(column, line, slot, kAttrGroup, 0);
    SetItemAttr(column, line, slot, kAttrLayer, gInputLayer);
    SetGroupNoteLength(column, line, gInputLayer, gStaffInputTicks, DotsAt(column, line, slot));
    SortCellNotesBySlot(column, line);
    const BesideDot dot = TakeBackNoteOnDot(KeepDotsClear(column, line), newNote, column, line, slot);
    if (dot == BesideDot::kTakenBack) return 0;
    CheckMeasureAfterNote(column, line, slot, dot);
    int32_t key = 0;
    if (VoiceType(line) == kVoiceStaffDrum) {
        key = CurrentInputServices().StaffDrumKey(VoiceOfLine(line), slot);
    } else {
        const int32_t clef = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
        const int32_t keySignature = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental);
        key = StaffPositionToMidiKey(clef, keySignature, slot, kAccidentalNone).value_or(0);
    }
    SoundEnteredNote(line, key, false);
    return -1;
}

void EnterJianpuNoteIfJianpuLine(int32_t& column, int32_t& line, int32_t& slot) {
    if (IsJianpuFamilyLine(line)) EnterJianpuNote(column, line, slot);
}

void EnterStaffNoteIfStaffLine(int32_t& column, int32_t& line, int32_t& slot) {
    if (!IsJianpuFamilyLine(line)) EnterStaffNote(column, line, slot);
}

void AddDotToPreviousNote(int32_t column, int32_t line, int32_t slot) {
    struct DotRule {
        int32_t columnOffset;
        int32_t dotsFound;
        int32_t dotsNew;
    };
    static constexpr DotRule kRules[] = {
        {-1, 0, 1}, {-1, 1, 2}, {-1, 2, 1}, {0, 0, 1}, {0, 1, 2}, {0, 2, 1}, {-2, 0, 1}, {-2, 1, 2},
    };
    bool refused = false;
    for (const DotRule& rule : kRules) {
        const int32_t c = column + rule.columnOffset;
        if (!IsNoteAt(c, line, slot) || DotsAt(c, line, slot) != rule.dotsFound) continue;
        const int32_t layer = GetItemAttr(c, line, slot, kAttrLayer);
        const int32_t duration = GetItemAttr(c, line, slot, kAttrDuration);
        SetGroupNoteLength(c, line, layer, duration, rule.dotsNew);
        // The next note, where it stands on the new dot, moves right with the row's later columns.
        int32_t dotted = c;
        const DotRoomMade made = KeepDotsClear(dotted, line);
        // Where the row has no room for it, a first dot would stand under the next note or its
        // sign, hidden on the page while the file and the sound keep it: the note keeps no dot.
        if (rule.dotsFound == 0 && made.nextMissing > 0) {
            SetGroupNoteLength(dotted, line, layer, duration, rule.dotsFound);
            refused = true;
        }
        break;
    }
    // A dot not given changes no measure.
    if (refused) return SayNoRoom(gMsgDotNoRoom);
    if (gNoRecomputeAfterDot != 1) CheckMeasureOfLine(column, line, slot);
}

bool AccidentalOfTool(int32_t tool, int32_t& value) {
    switch (tool) {
        case 58: value = 1; return true;
        case 59: value = -1; return true;
        case 89: value = 2; return true;
        case 90: value = -2; return true;
        case 91: value = 3; return true;
        default: return false;
    }
}

void SetAccidentalAtClick(int32_t column, int32_t line, int32_t slot, int32_t value) {
    int32_t foundColumn = column, foundLine = line, foundSlot = slot;
    if (FindNearbyNote(column, line, slot, foundColumn, foundLine, foundSlot) == 0) {
        ShowMessage(gMsgAccidentalNotApplied);
        KeepOpenUndoStep(column, line);  // the message tells the user to press undo
        return;
    }
    if (IsJianpuFamilyLine(line)) SetNoteAccidentalJianpu(foundColumn, foundLine, foundSlot, value);
    else SetNoteAccidentalStaff(foundColumn, foundLine, foundSlot, value);
}

namespace {

// The room a sign just given to the note in `slot` of (column, line) wants, made by `makeRoom`
// (a column before the note, on a staff row more beside a flag, a dot or stacked signs), then the
// dot's before it: two columns after a dotted note the sign would stand on its dot, and the note
// moves on. Where the row has no room left, nothing moves: a sign that would stand on the dot of
// the note before is not written (the note keeps the sign it had, `had`); any other stands where
// it is, crowded as the page draws it. The status bar says which.
template <typename MakeRoom>
void KeepSignClear(int32_t column, int32_t line, int32_t slot, int32_t had, MakeRoom makeRoom) {
    const RoomMade room = makeRoom(column, line);
    int32_t at = column + room.moved;
    const DotRoomMade dots = KeepDotsClear(at, line);
    if (dots.missing > 0) {
        SetItemAttr(at, line, slot, kAttrAccidental, had);
        SayNoRoom(gMsgSignOnDot);
    } else if (room.missing > 0) {
        SayNoRoom(gMsgSignNoRoom);
    }
}

}  // namespace

void SetNoteAccidentalStaff(int32_t column, int32_t line, int32_t slot, int32_t value) {
    if (GetItemCode(column, line, slot, kAttrCode) != kCodeStaffNote) return;
    RecordCellForUndo(column, line);
    const int32_t had = GetItemAttr(column, line, slot, kAttrAccidental);
    SetItemAttr(column, line, slot, kAttrAccidental, value);
    if (value == 0) return;
    KeepSignClear(column, line, slot, had, MakeRoomForStaffSign);
}

void SetNoteAccidentalJianpu(int32_t column, int32_t line, int32_t slot, int32_t value) {
    if (GetItemCode(column, line, slot, kAttrCode) != kCodeJianpuNote) return;
    RecordCellForUndo(column, line);
    const int32_t had = GetItemAttr(column, line, slot, kAttrAccidental);
    SetItemAttr(column, line, slot, kAttrAccidental, value);
    if (value == 0) return;
    KeepSignClear(column, line, slot, had, MakeRoomForJianpuSign);
}

}  // namespace notarion
