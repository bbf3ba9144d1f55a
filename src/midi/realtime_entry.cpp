#include "midi/realtime_entry.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "base/numeric.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/length_marks.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/column_room.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/measure_check.h"
#include "model/page_layout.h"
#include "model/score_window.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gUseGivenNoteTime = 0;

namespace {

constexpr int32_t kStatusPanel = 1;  // the status bar's message panel

constexpr int32_t kMaxHeldKeys = 5;     // a press while 5 keys are held is dropped
constexpr int32_t kMaxChordKeys = 10;   // records 1 to 10
constexpr int32_t kChordWindowBeats = 150;  // the window is 150 x seconds per beat, in ms
constexpr int32_t kFirstChordSlot = 23;
constexpr int32_t kChordSlotStep = 6;
constexpr int32_t kSlotAfterChord = 29;
constexpr int32_t kGivenTimeRestKey = 1;

struct Twin {
    RealtimeChord chord;
    CarriedAccidentals carried;
};
Twin gStaffTwin;
Twin gJianpuTwin;
int32_t gEntryTempo = 120;
float gEntrySecondsPerBeat = 0.5f;

EntryCursor gDefaultCursor;
RealtimeEntryHooks gHooks;

RealtimeEntryHooks DefaultHooks() {
    RealtimeEntryHooks h;
    h.readCursor = [] { return gDefaultCursor; };
    h.writeCursor = [](const EntryCursor& c) { gDefaultCursor = c; };
    h.stepInputValue = [] { return 0; };
    h.noRecomputeAfterDot = [] { return false; };
    h.normalizeChord = [](int32_t, int32_t, int32_t) {};
    h.redraw = [](int32_t, int32_t, bool) {};
    return h;
}

RealtimeEntryHooks& Hooks() {
    if (!gHooks.readCursor) gHooks = DefaultHooks();
    return gHooks;
}

// A note the keyboard wrote at (column, line) beside a dotted note of its measure whose dot the
// row had no room to keep clear (MakeRoomBesideDots moved nothing): written into a cell that held
// no note, right after the dotted note, it would stand on the dot, which the page would hide
// while the file and the sound keep it, so the cell goes back as it was (`held`); further off,
// or added to a cell that held a note, it stays against the dot. Returns the status bar's word
// for it, nullptr where the dot has its room.
const std::u16string* KeepDotShown(const DotRoomMade& made, const UndoCellSnapshot& held, bool newNote,
                                   int32_t column, int32_t line) {
    if (made.missing == 0) return nullptr;
    if (!newNote || !CellInGrid(column - 1, line) || !CellHasNote(column - 1, line)) return &gMsgNoteBesideDot;
    RestoreCellSnapshot(held);
    return &gMsgNoteOnDot;
}

// The status bar's word of a write, told when the write ends, after the measure check, whose
// messages share the panel.
struct TellAtEnd {
    const std::u16string* told = nullptr;
    TellAtEnd() = default;
    TellAtEnd(const TellAtEnd&) = delete;
    TellAtEnd& operator=(const TellAtEnd&) = delete;
    ~TellAtEnd() {
        if (told != nullptr) CurrentScoreWindow().SetStatusText(kStatusPanel, *told);
    }
};

// Milliseconds from a chord's start to now on the wrapping 32-bit clock.
int64_t Elapsed(uint32_t now, uint32_t start) { return static_cast<int32_t>(now - start); }

// The cursor as the next write finds it, written back so the user sees where it went.
EntryCursor PreparedCursor(Twin& twin, bool staff) {
    EntryCursor cursor = Hooks().readCursor();
    if (PrepareEntryCursor(cursor, staff)) twin.carried.Clear();
    Hooks().writeCursor(cursor);
    return cursor;
}

// Moves the cursor on by `advance` columns; past the note area it goes to the voice's line of
// the next system, and the score grows when that line is past its last.
void AdvanceCursor(int32_t advance) {
    EntryCursor cursor = Hooks().readCursor();
    cursor.column += advance;
    if (cursor.column > gEndColumn - 1) {
        cursor.column = gFirstNoteColumn;
        cursor.line += gVoiceCount > 0 ? gVoiceCount : 1;
        GrowScoreToLine(cursor.line);
    }
    Hooks().writeCursor(cursor);
}

// The value of note i of a write: the quantised held time (the previous note's value when the
// time is too short), the step-input manner's fixed value, or a quarter for a provisional
// write. 0: no value.
int32_t NoteValue(int64_t heldMs, bool provisional, int32_t previous) {
    int32_t value = QuantiseHeldTime(heldMs, gEntrySecondsPerBeat);
    if (value == 0) value = previous;
    const int32_t fixed = Hooks().stepInputValue();
    if (fixed != 0) {
        switch (fixed) {
            case 1: case 2: case 3: case 8: case 16: case 32: value = fixed; break;
            default: value = 4; break;
        }
    }
    if (provisional) value = 4;
    return value;
}

// The staff position a key is written at: its own, else an octave lower under an octave-up
// mark, else an octave higher under an octave-down mark; empty when none fits the staff.
struct StaffTarget {
    int32_t slot = kSlotMiddle;
    bool rest = true;
};
StaffTarget FindStaffTarget(int32_t clef, int32_t signature, int32_t key) {
    int32_t accidental = 0;
    int32_t slot = MidiKeyToStaffPosition(clef, signature, key, accidental);
    if (slot == kNoStaffPosition) {
        const int32_t lower = MidiKeyToStaffPosition(clef, signature, key - 12, accidental);
        if (lower != kNoStaffPosition && lower - 2 >= kSlotStaffTop) slot = lower;
        else slot = MidiKeyToStaffPosition(clef, signature, key + 12, accidental);
        if (slot != kNoStaffPosition && slot - 2 < kSlotStaffTop) slot = kNoStaffPosition;
    }
    if (slot == kNoStaffPosition || slot < kSlotStaffTop || slot > kSlotStaffBottom) return {};
    return {slot, false};
}

void EnterStaffChord(int32_t first, int32_t count, int32_t provisional, int64_t heldMs) {
    Twin& twin = gStaffTwin;
    if (count < first || count <= 0) return;  // an empty chord writes and redraws nothing
    int32_t value = 0, column = 0, line = 0, slot = kSlotMiddle;
    bool occupied = false;
    TellAtEnd tell;
    for (int32_t i = first; i <= count; ++i) {
        const EntryCursor cursor = PreparedCursor(twin, true);
        column = cursor.column;
        line = cursor.line;
        const int32_t key = twin.chord.keys[static_cast<size_t>(i)];
        if (key == 0) return;
        const int32_t clef = GetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrPitch);
        const int32_t signature = GetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrAccidental);
        const StaffTarget target = FindStaffTarget(clef, signature, key);
        slot = target.slot;
        occupied = LocateItemBySlot(column, line, slot) != 0;
        value = NoteValue(heldMs, provisional != 0, value);
        const int32_t code = value == 0 ? 0 : RealtimeValueCode(value);
        // The cells the note may go into (the writer may leave the cursor's empty for a sign) as
        // they were, for a note that would stand on a dot.
        const std::array<int32_t, 2> near{cursor.column, cursor.column + 1};
        std::array<std::optional<UndoCellSnapshot>, 2> held;
        std::array<bool, 2> heldNote{};
        for (size_t k = 0; k < near.size(); ++k)
            if (CellInGrid(near[k], cursor.line)) {
                held[k] = TakeCellSnapshot(near[k], cursor.line);
                heldNote[k] = CellHasNote(near[k], cursor.line);
            }
        EntryCursor at = cursor;
        const int32_t writeKey = target.rest ? kEntryRestKey : key;
        if (!WriteStaffTimedNote(at, writeKey, {code, 0}, twin.carried)) {
            at = cursor;
            WriteStaffTimedNote(at, kEntryRestKey, {code, 0}, twin.carried);
        }
        // The writer leaves the column at the cursor empty for a sign that has no room after the
        // note before: the cursor follows the note, so that the rest of its chord joins it and
        // the next note comes after it.
        EntryCursor written{at.column - EntryAdvance({code, 0}), at.line};
        // A note too near the dotted note before it moves on with the row's later columns.
        const DotRoomMade made = MakeRoomBesideDots(written.column, written.line);
        if (made.missing > 0 && written.line == cursor.line) {
            const size_t k = written.column == near[0] ? 0 : 1;
            if (written.column == near[k] && held[k])
                if (const std::u16string* word =
                        KeepDotShown(made, *held[k], !heldNote[k], written.column, written.line))
                    tell.told = word;
        }
        written.column += made.moved;
        if (written.column != cursor.column || written.line != cursor.line) {
            Hooks().writeCursor(written);
            column = written.column;
            line = written.line;
        }
        if (i == count && value != 0 && !(provisional != 0 && value == 4))
            AdvanceCursor(RealtimeValueAdvance(value));
    }
    if (!Hooks().noRecomputeAfterDot()) CheckMeasureStaffForUndo(column, line, slot);
    Hooks().redraw(column, line, occupied);
}

// A numbered note (or chord) of duration `code` at the cursor whose dashes would stand past the
// row's last column goes to the start of the voice's next row, with the tones its keys wrote at
// the cursor while held; where that row's start holds a note already it stays.
void MoveLongNoteToNextRow(int32_t code) {
    const EntryCursor cursor = Hooks().readCursor();
    if (IsStaffVoiceRow(cursor.line) || JianpuDashesFitRow(cursor.column, code)) return;
    EntryCursor next{gFirstNoteColumn, cursor.line + (gVoiceCount > 0 ? gVoiceCount : 1)};
    PrepareEntryCursor(next, false);
    if (CellHasNote(next.column, next.line) || !JianpuDashesFitRow(next.column, code)) return;
    if (CellInGrid(cursor.column, cursor.line) && CellItems(cursor.column, cursor.line) != nullptr) {
        RecordCellForUndo(next.column, next.line);
        RecordCellForUndo(cursor.column, cursor.line);
        MoveCell(next.column, next.line, cursor.column, cursor.line);
    }
    Hooks().writeCursor(next);
}

void EnterJianpuChord(int32_t first, int32_t count, int32_t slotArg, int64_t heldMs, int32_t onOff) {
    Twin& twin = gJianpuTwin;
    if (count < first || count <= 0) return;
    int32_t value = 0, column = 0, line = 0, slot = kFirstChordSlot;
    int32_t counter = kSlotAfterChord;
    bool occupied = false;
    bool folded = false;
    TellAtEnd tell;
    if (slotArg == 0) {
        PreparedCursor(twin, false);
        const int32_t length = NoteValue(heldMs, false, 0);
        MoveLongNoteToNextRow(length == 0 ? 12 : RealtimeValueCode(length));
    }
    for (int32_t i = first; i <= count; ++i) {
        const EntryCursor cursor = PreparedCursor(twin, false);
        column = cursor.column;
        line = cursor.line;
        if (slotArg != 0) slot = slotArg;
        else slot = (counter -= kChordSlotStep);
        const int32_t key = twin.chord.keys[static_cast<size_t>(i)];
        if (slot < kChordSlots[4] || key == 0) return;
        const bool rest = gUseGivenNoteTime == 1 && key == kGivenTimeRestKey;
        const int32_t keyCode = GoverningJianpuKey(column, line);
        std::optional<NumberedSpelling> spelled = SpellNumberedKey(rest ? kEntryRestKey : key, keyCode);
        // Keys beyond three octaves are folded into range by whole octaves, and the user is told.
        if (!spelled) {
            for (int32_t shift = 12; !spelled && shift <= 120; shift += 12)
                spelled = SpellNumberedKey(key + (key < 60 ? shift : -shift), keyCode);
            folded = folded || spelled.has_value();
            if (folded && tell.told == nullptr) tell.told = &gMsgMidiOctaveLimited;
        }
        if (!spelled) continue;
        const int32_t existing = LocateItemBySlot(column, line, slot);
        if (existing == 0) occupied = false;
        else if (GetItemAttr(column, line, slot, kAttrPitch) != spelled->degree) occupied = true;
        RecordCellForUndo(column, line);
        // The cell as it was, for a digit that would stand on a dot.
        const UndoCellSnapshot held = TakeCellSnapshot(column, line);
        const bool newNote = !CellHasNote(column, line);
        if (existing == 0) ResetSlotItem(column, line, slot);
        SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(column, line, slot, kAttrPitch, spelled->degree);
        SetItemAttr(column, line, slot, kAttrAccidental, spelled->accidental);
        SetItemAttr(column, line, slot, kAttrOctave, spelled->octave);
        value = NoteValue(heldMs, slotArg != 0, value);
        SetItemAttr(column, line, slot, kAttrDuration, value == 0 ? 12 : RealtimeValueCode(value));
        SetItemAttr(column, line, slot, kAttrDots, 0);
        // A digit too near the dotted note before it moves on with the row's later columns, the
        // cursor with it, so that the rest of its chord joins it.
        const DotRoomMade made = MakeRoomBesideDots(column, line);
        if (made.moved > 0) {
            column += made.moved;
            Hooks().writeCursor(EntryCursor{column, line});
        }
        // Where the row has no room to move it, a digit on the dot is not written; the word
        // about the dot goes before the one about the octave.
        if (const std::u16string* word = KeepDotShown(made, held, newNote, column, line)) tell.told = word;
        if (i == count && value != 0 && !(slotArg != 0 && value == 4))
            AdvanceCursor(RealtimeValueAdvance(value));
    }
    const bool releaseRedraw = onOff == -1 && gUseGivenNoteTime != 1;
    const bool finishedChord = slotArg == 0 && slot != kFirstChordSlot;
    if (!occupied) {
        if (finishedChord) {
            Hooks().normalizeChord(column, line, slot);
            if (releaseRedraw) Hooks().redraw(column, line, true);
        } else {
            if (!Hooks().noRecomputeAfterDot()) {
                if (IsStaffVoiceRow(line)) CheckMeasureStaffForUndo(column, line, slot);
                else CheckMeasureJianpuForUndo(column, line, slot);
            }
            if (releaseRedraw) Hooks().redraw(column, line, false);
        }
    } else {
        if (finishedChord) Hooks().normalizeChord(column, line, slot);
        if (onOff == -1) Hooks().redraw(column, line, true);
    }
}

// One key event on a twin; `staff` chooses the writer.
void NoteEvent(Twin& twin, bool staff, uint32_t now, int32_t key, int32_t onOff) {
    RealtimeChord& c = twin.chord;
    auto finish = [&](int64_t held, int32_t cause) {
        if (staff) EnterStaffChord(1, c.count, 0, held);
        else EnterJianpuChord(1, c.count, 0, held, cause);
    };
    auto writeOne = [&](int32_t index) {
        if (staff) EnterStaffChord(index, index, c.slot, 0);
        else EnterJianpuChord(index, index, c.slot, 0, +1);
    };
    if (onOff > 0) {
        if (c.held >= kMaxHeldKeys) return;
        const double window = kChordWindowBeats * static_cast<double>(gEntrySecondsPerBeat);
        if (!c.open || static_cast<double>(Elapsed(now, c.start)) > window) {
            if (c.open) finish(Elapsed(now, c.start), +1);
            c.keys.fill(0);
            c.open = true;
            c.start = now;
            c.held = 1;
            c.count = 1;
            c.slot = kFirstChordSlot;
            c.keys[1] = key;
            writeOne(1);
        } else {
            if (c.count < kMaxChordKeys) ++c.count;
            c.slot -= kChordSlotStep;
            c.keys[static_cast<size_t>(c.count)] = key;
            ++c.held;
            writeOne(c.count);
        }
        return;
    }
    if (!c.open) return;  // a release with no chord open finishes nothing
    for (size_t r = 1; r < c.keys.size(); ++r)
        if (c.keys[r] == key) --c.held;
    if (c.held > 0) return;
    finish(Elapsed(now, c.start), -1);
    c.open = false;
    c.start = 0;
    c.held = 0;
    c.count = 0;
    c.slot = kSlotAfterChord;
}

}  // namespace

RealtimeEntryHooks& CurrentRealtimeEntryHooks() { return Hooks(); }

void SetRealtimeEntryHooks(RealtimeEntryHooks hooks) {
    RealtimeEntryHooks d = DefaultHooks();
    if (!hooks.readCursor) hooks.readCursor = d.readCursor;
    if (!hooks.writeCursor) hooks.writeCursor = d.writeCursor;
    if (!hooks.stepInputValue) hooks.stepInputValue = d.stepInputValue;
    if (!hooks.noRecomputeAfterDot) hooks.noRecomputeAfterDot = d.noRecomputeAfterDot;
    if (!hooks.normalizeChord) hooks.normalizeChord = d.normalizeChord;
    if (!hooks.redraw) hooks.redraw = d.redraw;
    gHooks = std::move(hooks);
}

EntryCursor& DefaultRealtimeCursor() { return gDefaultCursor; }

const RealtimeChord& StaffRealtimeChord() { return gStaffTwin.chord; }
const RealtimeChord& JianpuRealtimeChord() { return gJianpuTwin.chord; }
int32_t RealtimeEntryTempo() { return gEntryTempo; }
float RealtimeSecondsPerBeat() { return gEntrySecondsPerBeat; }

void RealtimeMidiNoteEvent(uint32_t time, int32_t key, int32_t velocity, int32_t onOff) {
    const EntryCursor cursor = Hooks().readCursor();
    if (IsStaffVoiceRow(cursor.line)) StaffMidiNoteEvent(time, key, velocity, onOff);
    else JianpuMidiNoteEvent(time, key, velocity, onOff);
}

void StaffMidiNoteEvent(uint32_t time, int32_t key, int32_t, int32_t onOff) {
    if (key < 0 || key > 127) return;
    NoteEvent(gStaffTwin, true, time, key, onOff);
}

void JianpuMidiNoteEvent(uint32_t time, int32_t key, int32_t, int32_t onOff) {
    if (key < 0 || key > 127) return;
    NoteEvent(gJianpuTwin, false, time, key, onOff);
}

namespace {

void TakeEntryTempo() {
    int32_t tempo = RoundToLong(gSettingsFloats[kSettingTempo]);
    if (tempo <= 0) tempo = 120;  // a score imported without tempo
    gEntryTempo = tempo;
    gEntrySecondsPerBeat = 60.0f / static_cast<float>(tempo);
}

// The steps both resets of the electronic keyboard share after their own first ones.
void StartAtFirstLine() {
    MarkScoreModified();
    const EntryCursor start{gFirstNoteColumn + 1, gShownLineToLine[0] >= 0 ? gShownLineToLine[0] : 0};
    // A marked block is dropped, its marks cleared from the page.
    if (gBlockMarked == 1) {
        gBlockMarked = 0;
        ClearSelectionMarks();
        Hooks().redraw(start.column, start.line, true);
    }
    Hooks().writeCursor(start);
}

}  // namespace

void ResetRealtimeEntry() {
    TakeEntryTempo();
    gStaffTwin = Twin{};
    gJianpuTwin = Twin{};
    gUseGivenNoteTime = 0;
}

void ResetStaffMidiEntry() {
    TakeEntryTempo();
    gKeyboardScroll2 = KeySignatureToTonicOffset(GetItemAttr(gFirstColumn, 0, kLineHeadSlot, kAttrAccidental));
    // The key symbols of the voices' line heads, which a key signature written later keeps.
    for (int32_t v = 0; v < gVoiceCount && v < kMidiImportVoices; ++v) gMidiImportTable[v] = FindLineHeadSymbol(v);
    StartAtFirstLine();
    gStaffTwin = Twin{};
}

void ResetJianpuMidiEntry() {
    const int32_t first = gShownLineToLine[0] >= 0 ? gShownLineToLine[0] : 0;
    const int32_t key = GoverningJianpuKey(gFirstNoteColumn + 1, first);
    gChosenKeyCode = key;
    TakeEntryTempo();
    gKeyboardScroll2 = key;
    StartAtFirstLine();
    // A chord still open when the keyboard last closed is not finished at the new cursor.
    gJianpuTwin = Twin{};
}

int32_t QuantiseHeldTime(int64_t heldMs, float secondsPerBeat) {
    const double h = static_cast<double>(heldMs);
    const double s = secondsPerBeat;
    if (h < 0) return 1;
    if (h < 10 * s) return 0;
    if (h <= 135 * s) return 32;
    if (h <= 300 * s) return 16;
    if (h <= 600 * s) return 8;
    if (h <= 1250 * s) return 4;
    if (h <= 2300 * s) return 2;
    if (h <= 3300 * s) return 3;
    return 1;
}

int32_t RealtimeValueCode(int32_t value) {
    switch (value) {
        case 32: return 96;
        case 16: return 48;
        case 8: return 24;
        case 4: return 12;
        case 2: return 6;
        case 3: return 4;
        case 1: return 3;
        default: return 12;
    }
}

int32_t RealtimeValueAdvance(int32_t value) {
    const bool compact = gSettingsFloats[kSettingSpacingManner] != 0;
    switch (value) {
        case 32: case 16: return 1;
        case 8: return 2;
        case 4: return compact ? 1 : 4;
        case 2: return compact ? 4 : 8;
        case 3: return compact ? 6 : 12;
        case 1: return compact ? 8 : 16;
        default: return 0;
    }
}

}  // namespace notarion
