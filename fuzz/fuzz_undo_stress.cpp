// Random edit sequences against undo and redo, in the shared test world with the input
// services and the MIDI output as recording doubles. The first bytes build a score
// (fuzz_scores.h) and choose the undo rings' byte budget, from 2 KB to the default; every
// following choice is one thing a user does: a note click, an insert or delete click, an
// erasing click, a block copied and pasted (one voice or all voices), "减行" answered yes or no,
// the status bar's "减少行数", an ABC import of 1 to 400 notes at a numbered line, a click that
// changes nothing or one that shows a box telling the user to press undo, "清除声部音符" or
// "块删除", undo, redo, or a walk to both ends of the rings. A command with a step of its own
// that changes nothing ("减行" or "减少行数" that removes no system, "清除声部音符" with no note left
// to clear) must leave the rings as they were. With a bit of the budget's byte set, the box that
// tells the user to press undo and the click that changes nothing give way to runs of staff
// arcs: each run starts with the arc-id counter at its last id, as in a score whose ids ran out,
// takes a staff line (now and then writing a row of notes of one pitch on it first), and enters
// ties, slurs and tuplet brackets between its first notes, from one note to the next or over
// one (a tie ended where another begins joins the two and frees an id), takes arcs out whole
// with the eraser, and undoes and redoes them. After every step, undo
// and redo no two arcs carry one id, but for the copies a paste made of the arcs it copied.
// With bits 4 and 5 of the budget's byte reading 2, "减行" and "减少行数" give way to runs of edits
// that make room in a row: a note length chosen, notes clicked a column or two apart (up to the
// row's end), a sign or a dot given to a note, a repeat sign with dots on its right written
// before a note of a staff row, a long numbered note clicked into a row's last columns or keyed
// on a row's last note (where its dashes would pass the row's end, it goes to the next row's
// start), undo and redo. Each such edit takes no column another note's sign or dot wants and
// moves no note's dashes past its row's end: no more notes of the rows it may move stand with no
// column for their sign or for the dot before them, or with dashes past the row's end, than
// before (the notes the edit wrote aside).
//
// The run keeps the history the rings should hold: the score at every undo step, by a digest of
// what a save writes of it (the cells of lines 0 to the last line, the last line, the title).
// An edit that opens steps adds the score after it (and drops what redo reached); one that
// changes the score within the open step replaces the newest. Every undo must take back one
// step and give the score of before it, every redo give back one step and the score of after
// it; an undo or redo that does not move changes nothing, and may stop short of the history's
// ends only when a byte budget below the default dropped steps: an undo only at a step the
// rings emptied after it held something, a redo only where the step it would give back is no
// longer whole in the rings (an edit that opened a step and was taken back may have dropped
// it). Every undo leaves a redo step that holds something. A walk undoes to the end and
// redoes to the end, which must give back the saved score byte for byte (and, when undo reached
// the start, the saved score the run started from), and does it once more. Every input ends
// with a walk. Inputs are long: up to kMaxSteps choices, so that the rings wrap (a run whose
// score grew very long ends early).
//
// With NOTARION_FUZZ_DUMP set, the history keeps the items of every cell too, and a failing check
// shows the first cell where the score and the one expected part (and, for the saved scores
// compared by a walk, writes both to the file it names).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/page_commands.h"
#include "app/tool_commands.h"
#include "base/numeric.h"
#include "files/abc_reader.h"
#include "fuzz_scores.h"
#include "input/button_dispatch.h"
#include "input/input_services.h"
#include "input/key_entry.h"
#include "input/page_click.h"
#include "input/tool_state.h"
#include "keyboard/style_apply.h"
#include "layout/length_marks.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/column_room.h"
#include "model/line_tables.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/midi_out.h"

namespace {

using namespace notarion;

struct World {
    testworld::Hooks hooks;
    ScopedInputServices input;
    ScopedRecordingMidiOut midi;
};

World& TheWorld() {
    static World* world = [] {
        auto* w = new World;
        testworld::ResetWorld();
        return w;
    }();
    return *world;
}

// Tool buttons of the clicks.
constexpr int kStaffNoteTool = -3;
constexpr int kRestTool = 43, kDoTool = 44;  // numbered rest, then do to si
constexpr int kInsertTools[] = {35, 36, 37};  // all voices, in the measure, across measures
constexpr int kDeleteTools[] = {66, 67, 68};
constexpr int kEraserTool = 38;
constexpr int kCopyAllTool = 33, kCopyOneTool = 34, kPasteAllTool = 64, kPasteOneTool = 65;
constexpr int kNaturalTool = 91;
constexpr int kUndoButton = 69, kRedoButton = 70;
constexpr int kArcTools[] = {51, 52, 53};  // tie, slur, tuplet bracket
// The tools of the room runs: the staff note tools of each length (whole to thirty-second), the
// numbered length buttons (whole, dotted half, half, quarter, eighth, sixteenth, thirty-second),
// the sign tools (sharp, flat, natural, double sharp, double flat), the dot tool and the repeat
// signs whose dots stand on their right (a repeat start, a repeat end that starts the next).
constexpr int kStaffLengthTools[] = {-1, -2, -3, -4, -5, -6};
constexpr int kLengthButtons[] = {79, 78, 77, 76, 75, 74, 73};
constexpr int kSignTools[] = {58, 59, 91, 89, 90};
constexpr int kDotTool = 19;
constexpr int kRepeatTools[] = {80, 56};

// The choices one input makes at most: enough to wrap the rings several times.
constexpr int kMaxSteps = 96;

// A score longer than kLongScoreLines takes only short tunes; once it is longer than
// kLongestScoreLines, the run ends. Every step of the run reads the whole score, and so do many
// of the program's edits: a longer score only slows the run down.
constexpr int kLongScoreLines = 160, kLongestScoreLines = 256;

// The undo budgets tried, from 2 KB to the default.
constexpr size_t kBudgets[] = {size_t{2} << 10, size_t{8} << 10, size_t{32} << 10, size_t{128} << 10,
                               size_t{1} << 20, size_t{8} << 20, kUndoByteBudget, kUndoByteBudget};

// The slots of the rings, as undo.cpp counts them.
int32_t NextSlot(int32_t slot) { return slot + 1 < kUndoRingSize ? slot + 1 : 0; }
int32_t PreviousSlot(int32_t slot) { return slot > 0 ? slot - 1 : kUndoRingSize - 1; }
int32_t SlotsForward(int32_t from, int32_t to) { return (to - from + kUndoRingSize) % kUndoRingSize; }

// The digest runs at every step over the whole score: it is left out of the sanitizers and of
// the coverage the fuzzer follows, which it would only slow down.
#define NOTARION_UNWATCHED __attribute__((no_sanitize("address", "undefined", "coverage")))

// 64-bit FNV-1a.
class Digest {
public:
    NOTARION_UNWATCHED void Add(uint64_t value) {
        for (int i = 0; i < 8; ++i, value >>= 8) hash_ = (hash_ ^ (value & 0xFF)) * 0x100000001B3ull;
    }
    NOTARION_UNWATCHED void Add(const std::u16string& text) {
        Add(text.size());
        for (char16_t c : text) Add(static_cast<uint64_t>(c));
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// What a save writes of a cell: the first item of each slot from the staff's top to the barline,
// in the order of the slots, leaving out empty ones. Reads the grid without marking its lines.
using SavedItemList = std::vector<const ScoreItem*>;
NOTARION_UNWATCHED void SavedItems(int32_t column, int32_t line, SavedItemList& out) {
    out.clear();
    const auto& grid = std::as_const(gCellGrid);
    if (!grid.Contains(column, line)) return;
    const ScoreCell& cell = grid(column, line);
    if (cell.listNumber <= 0 || cell.itemCount <= 0 || cell.listNumber >= static_cast<int32_t>(gItemLists.size())) return;
    const ItemList& items = gItemLists[static_cast<size_t>(cell.listNumber)];
    const size_t count = std::min(static_cast<size_t>(cell.itemCount), items.Last());
    for (size_t n = 1; n <= count; ++n) {
        const ScoreItem* item = &items[n];
        if (item->slot < kSlotStaffTop || item->slot > kSlotBarline) continue;
        // Sorted in by slot; a later item of a slot already held is not written.
        size_t at = out.size();
        while (at > 0 && out[at - 1]->slot > item->slot) --at;
        if (at > 0 && out[at - 1]->slot == item->slot) continue;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), item);
    }
    size_t kept = 0;
    for (const ScoreItem* item : out)
        if (item->code != kCodeNone) out[kept++] = item;
    out.resize(kept);
}

// The score as far as a save writes it, in a digest: the last line, the title, and what a save
// writes of every cell of lines 0 to the last line, between the first and the end column, with
// the lengths a save gives the notes of a chord.
NOTARION_UNWATCHED uint64_t ScoreDigest() {
    Digest d;
    const int32_t last = ScoreLastLine();
    d.Add(static_cast<uint64_t>(static_cast<int64_t>(last)));
    d.Add(gScoreTitle);
    SavedItemList items;
    for (int32_t line = 0; line <= last; ++line) {
        const bool staff = IsStaffVoiceRow(line);
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            SavedItems(column, line, items);
            // A save gives the later notes of a chord in the first note's layer its length.
            const ScoreItem* firstNote = nullptr;
            for (const ScoreItem* item : items) {
                uint64_t duration = item->duration;
                if ((staff || IsNoteSlot(item->slot)) && IsNoteCode(item->code)) {
                    if (!firstNote) firstNote = item;
                    else if (item->layer == firstNote->layer) duration = firstNote->duration;
                }
                d.Add((static_cast<uint64_t>(static_cast<uint32_t>(column)) << 32) | static_cast<uint32_t>(line));
                d.Add((uint64_t{item->attr1} << 48) | (uint64_t{static_cast<uint16_t>(item->code)} << 32) |
                      (uint64_t{static_cast<uint16_t>(item->pitch)} << 16) | static_cast<uint16_t>(item->accidental));
                d.Add((duration << 56) | (uint64_t{item->octave} << 48) | (uint64_t{item->group} << 40) |
                      (uint64_t{item->stem} << 32) | (uint64_t{item->dots} << 24) | (uint64_t{item->layer} << 16) |
                      (uint64_t{item->otherRow} << 8) | item->flags);
                d.Add((uint64_t{static_cast<uint16_t>(item->groupOffset)} << 48) |
                      (uint64_t{static_cast<uint16_t>(item->fineOffset)} << 32) | static_cast<uint32_t>(item->color));
                d.Add(static_cast<uint64_t>(static_cast<uint16_t>(item->slot)));
                d.Add(item->text.str());
            }
        }
    }
    return d.Value();
}

// The items a save writes, cell by cell, for a closer look at a failure.
using SavedCells = std::map<std::pair<int32_t, int32_t>, std::vector<ScoreItem>>;
SavedCells TakeSavedCells() {
    SavedCells cells;
    SavedItemList items;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            SavedItems(column, line, items);
            for (const ScoreItem* item : items) cells[{column, line}].push_back(*item);
        }
    return cells;
}

// The number of arcs that carry each id: the staff heads of slurs, ties and tuplet brackets in
// what a save writes of every cell. Reads the grid without marking its lines.
NOTARION_UNWATCHED std::map<int32_t, int> ArcHeadsById() {
    static constexpr std::u16string_view kHeads[] = {kSlurHeadKind, kTieHeadKind, kTupletHeadKind};
    std::map<int32_t, int> heads;
    SavedItemList items;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            SavedItems(column, line, items);
            for (const ScoreItem* item : items) {
                const std::u16string text = item->text.str();
                for (std::u16string_view kind : kHeads) {
                    ArcMarkerFields fields;
                    if (ParseArcMarker(text, kind, fields) && fields.id > 0) ++heads[fields.id];
                }
            }
        }
    return heads;
}

// The score at one undo step: its digest; when failures are shown, also what goes into it.
// (Writing the saved score for this would change the score: a save gives the later notes of a
// chord the first one's length.)
struct Print {
    uint64_t digest = 0;
    int32_t lastLine = 0;
    std::u16string title;
    SavedCells cells;
    bool operator==(const Print& other) const { return digest == other.digest; }
};

bool DumpWanted() {
    static const bool wanted = std::getenv("NOTARION_FUZZ_DUMP") != nullptr;
    return wanted;
}

Print PrintNow() {
    if (!DumpWanted()) return {ScoreDigest(), 0, {}, {}};
    return {ScoreDigest(), ScoreLastLine(), gScoreTitle, TakeSavedCells()};
}

void ShowItems(const char* whose, const std::vector<ScoreItem>* items) {
    std::fprintf(stderr, "  %s: %zu items\n", whose, items ? items->size() : 0);
    if (items)
        for (const ScoreItem& item : *items)
            std::fprintf(stderr, "    slot %d code %d pitch %d accidental %d duration %d octave %d dots %d group %d work %d flags %d\n",
                         item.slot, item.code, item.pitch, item.accidental, item.duration, item.octave, item.dots,
                         item.group, item.attr1, item.flags);
}

// Shows the first cell whose items differ between two scores.
void ShowFirstCellApart(const SavedCells& got, const SavedCells& expected) {
    std::map<std::pair<int32_t, int32_t>, int> places;
    for (const auto& [at, items] : got) places[at] = 0;
    for (const auto& [at, items] : expected) places[at] = 0;
    for (const auto& [at, unused] : places) {
        const auto g = got.find(at), e = expected.find(at);
        const auto* gi = g == got.end() ? nullptr : &g->second;
        const auto* ei = e == expected.end() ? nullptr : &e->second;
        if (gi && ei && *gi == *ei) continue;
        std::fprintf(stderr, "the cells part at column %d, line %d:\n", at.first, at.second);
        ShowItems("got", gi);
        ShowItems("expected", ei);
        return;
    }
}

// Stops the run when the score is not the one expected (showing where the two part when
// failures are shown).
void RequirePrint(const Print& got, const Print& expected, const char* what) {
    if (got == expected) return;
    if (DumpWanted()) {
        if (got.lastLine != expected.lastLine) std::fprintf(stderr, "last line %d, expected %d\n", got.lastLine, expected.lastLine);
        if (got.title != expected.title)
            std::fprintf(stderr, "title %s, expected %s\n", ToUtf8(got.title).c_str(), ToUtf8(expected.title).c_str());
        ShowFirstCellApart(got.cells, expected.cells);
    }
    fuzz::Require(false, what);
}

class Run {
public:
    explicit Run(fuzz::ByteStream& in) : in_(in) {}

    void Start() {
        shape_ = fuzz::BuildScore(in_, 12);
        const uint8_t budget = in_.Byte();
        budget_ = kBudgets[budget % 8];
        arcRuns_ = (budget & 0x08) != 0;
        roomRuns_ = (budget & 0x30) == 0x20;
        staffTool_ = kStaffNoteTool;
        pasted_.clear();
        SetUndoByteBudget(budget_);
        gClickOnlyInput = 1;
        gSlideInputMode = 0;
        start_ = fuzz::SavedScore();
        history_.assign(1, PrintNow());
        held_.assign(1, false);
        at_ = lowest_ = 0;
        slot_ = gUndoIndex;
    }

    void Step() {
        switch (in_.Below(16)) {
            case 0:
            case 1: NoteClick(); break;
            case 2: Click(kInsertTools[in_.Below(3)]); break;
            case 3: Click(kDeleteTools[in_.Below(3)]); break;
            case 4: EraseClick(); break;
            case 5: CopyAndPaste(); break;
            case 6:
                if (roomRuns_) RoomRun();
                else RemoveSystem();
                break;
            case 7:
                if (roomRuns_) RoomRun();
                else ReduceRows();
                break;
            case 8:
            case 9: ImportTune(); break;
            case 10:
                if (arcRuns_) ArcRun();
                else UnchangingClick();
                break;
            case 11:
                if (arcRuns_) ArcRun();
                else PressUndoClick();
                break;
            case 12:
            case 13: Undo(); break;
            case 14: Redo(); break;
            default: Walk(); break;
        }
    }

    // Redo to the newest edit; then undo to the end and redo to the end. The walk that ends the
    // input does it twice and compares the saved scores byte for byte.
    void Walk(bool last = false) {
        while (Redo()) {}
        const std::u16string now = last ? Saved() : std::u16string();
        for (int round = 0; round < (last ? 2 : 1); ++round) {
            int undone = 0, redone = 0;
            while (Undo()) ++undone;
            fuzz::Require(undone < kUndoRingSize, "undo stops at the end of its ring");
            if (last && at_ == 0) fuzz::RequireSame(Saved(), start_, "undo to the start gives back the score the run started from");
            while (Redo()) ++redone;
            fuzz::Require(redone == undone, "redo goes as far as undo went");
            if (last) fuzz::RequireSame(Saved(), now, "undo to the end and redo to the end give back the saved score");
        }
    }

private:
    int Column() { return gFirstNoteColumn + in_.Below(gEndColumn - gFirstNoteColumn); }
    int Line() { return in_.Below(ScoreLastLine() + 1); }

    // The score as a save writes it. The save gives the later notes of a chord the first one's
    // length in the score too, as the program's save does: that is the score at this step now.
    std::u16string Saved() {
        std::u16string saved = fuzz::SavedScore();
        history_[static_cast<size_t>(at_)] = PrintNow();
        return saved;
    }

    // After an edit: the steps it opened, each holding the score after it; an edit within the
    // open step replaces the score of that step. An edit that made no step and changed nothing
    // leaves the history as it was (redo included).
    void Remember() {
        RequireArcIdsApart("after an edit no two arcs carry one id");
        const int32_t opened = SlotsForward(slot_, gUndoIndex);
        slot_ = gUndoIndex;
        Print now = PrintNow();
        if (opened == 0 && now == history_[static_cast<size_t>(at_)]) return;
        fuzz::Require(opened != 0 || at_ > lowest_, "an edit that changes the score opens an undo step");
        history_.resize(static_cast<size_t>(at_) + 1);
        held_.resize(history_.size());
        // Steps opened by one command besides its last hold scores this run did not see; the
        // command may have dropped them again before it ended, so they count as having held
        // something.
        for (int32_t n = 1; n < opened; ++n) {
            history_.emplace_back(std::nullopt);
            held_.push_back(true);
        }
        at_ += opened;
        if (opened == 0) history_.back() = std::move(now);
        else {
            history_.emplace_back(std::move(now));
            held_.push_back(false);
        }
        NoteHeld();
        // The rings keep kUndoRingSize - 1 steps back.
        lowest_ = std::max(lowest_, at_ - (kUndoRingSize - 1));
    }

    // Presses undo: true when it took back a step, which must be the newest the history holds
    // undone, giving the score of before it.
    bool Undo() {
        const int32_t before = gUndoIndex;
        PressButton(kUndoButton);
        if (gUndoIndex == before) {
            if (const auto& expected = Expected(at_)) RequirePrint(PrintNow(), *expected, "an undo that takes nothing back changes nothing");
            if (at_ > lowest_) {
                // A budget below the default may have dropped this step and those before it.
                fuzz::Require(budget_ < kUndoByteBudget && Dropped(), "undo takes back every step the rings hold");
                lowest_ = at_;
            }
            return false;
        }
        fuzz::Require(gUndoIndex == PreviousSlot(before), "an undo takes back one step");
        fuzz::Require(at_ > lowest_, "undo stops at the oldest step the rings hold");
        fuzz::Require(!gRedoRing[static_cast<size_t>(gRedoIndex)].Empty(), "an undo leaves a redo step that gives the step back");
        --at_;
        slot_ = gUndoIndex;
        if (const auto& expected = Expected(at_)) RequirePrint(PrintNow(), *expected, "an undo gives the score of before the step it takes back");
        RequireArcIdsApart("after an undo no two arcs carry one id");
        return true;
    }

    // Presses redo: true when it gave back a step, which must be the oldest one undone, giving
    // the score of after it.
    bool Redo() {
        const int32_t before = gUndoIndex;
        PressButton(kRedoButton);
        const int32_t newest = static_cast<int32_t>(history_.size()) - 1;
        if (gUndoIndex == before) {
            if (const auto& expected = Expected(at_)) RequirePrint(PrintNow(), *expected, "a redo that gives nothing back changes nothing");
            if (at_ < newest) {
                // An edit that opened a step under a small budget and was taken back leaves redo
                // only as far as the steps it kept whole.
                fuzz::Require(budget_ < kUndoByteBudget && RedoDropped(), "redo gives back every step undone");
                history_.resize(static_cast<size_t>(at_) + 1);
            }
            return false;
        }
        fuzz::Require(gUndoIndex == NextSlot(before), "a redo gives back one step");
        fuzz::Require(at_ < newest, "redo stops at the newest edit");
        ++at_;
        slot_ = gUndoIndex;
        NoteHeld();
        if (const auto& expected = Expected(at_)) RequirePrint(PrintNow(), *expected, "a redo gives the score of after the step it gives back");
        RequireArcIdsApart("after a redo no two arcs carry one id");
        return true;
    }

    // Notes whether the undo step of step at_ holds something to take back now.
    void NoteHeld() {
        if (!gUndoRing[static_cast<size_t>(gUndoIndex)].Empty()) held_[static_cast<size_t>(at_)] = true;
    }

    // True when the rings dropped the undo step of step at_: it held something and is empty now,
    // and it is not the ring's floor, which undo never takes back.
    bool Dropped() const {
        const int32_t floor = RoundToLong(gSettingsFloats[kSettingUndoFloor]);
        return gUndoIndex != floor && gUndoRing[static_cast<size_t>(gUndoIndex)].Empty() && held_[static_cast<size_t>(at_)];
    }

    // True when the rings dropped the step redo would give back: they still place it after the
    // current one, but its redo step, which held something when the undo made it, is empty (a
    // step taken back after the budget dropped that step or the undo step it gives back).
    bool RedoDropped() const {
        return gUndoIndex != gUndoNewest && gRedoRing[static_cast<size_t>(gRedoIndex)].Empty();
    }

    // The score at step `at`; for a step inside a command of several, none is known.
    const std::optional<Print>& Expected(int32_t at) const { return history_[static_cast<size_t>(at)]; }

    // An insert or delete tool, the cells it moves by, then a click.
    void Click(int tool) {
        const int count = 1 + in_.Below(8);
        const int column = Column(), line = Line();
        ClickAt(tool, column, line, kSlotMiddle, count);
    }
    // The tool button, then a click.
    void ClickAt(int tool, int column, int line, int slot, int count = 1) {
        PressButton(tool);
        gInsertDeleteCount = count;
        ClickCell(column, line, slot);
        Remember();
    }
    void NoteClick() {
        const int column = Column(), line = Line();
        if (shape_.IsStaffLine(line)) {
            gStaffNoteKind = in_.Below(4) == 0 ? kStaffKindRest : 1;
            ClickAt(kStaffNoteTool, column, line, 14 + in_.Below(20));
        } else {
            const int tone = in_.Below(8);
            ClickAt(tone == 7 ? kRestTool : kDoTool + tone, column, line, kSlotMiddle - 6 * in_.Below(2));
        }
    }

    // A cell that holds something, searched from a chosen place on; the chosen place when none.
    std::pair<int, int> OccupiedCell() {
        const int columns = gEndColumn - gFirstNoteColumn, lines = ScoreLastLine() + 1;
        const int start = in_.WideBelow(columns * lines);
        for (int n = 0; n < columns * lines; ++n) {
            const int at = (start + n) % (columns * lines);
            const int column = gFirstNoteColumn + at % columns, line = at / columns;
            if (CellInGrid(column, line) && gCellGrid(column, line).itemCount > 0) return {column, line};
        }
        return {gFirstNoteColumn + start % columns, start / columns};
    }
    void EraseClick() {
        const auto [column, line] = OccupiedCell();
        const int items = CellInGrid(column, line) ? gCellGrid(column, line).itemCount : 0;
        const ScoreItem* item = items > 0 ? CellItem(column, line, 1 + in_.Below(items)) : nullptr;
        ClickAt(kEraserTool, column, line, item ? item->slot : kSlotMiddle);
    }

    // Copies a block of one voice or of all voices, from a cell to a later one (possibly many
    // systems on), and pastes it at a cell of the score.
    void CopyAndPaste() {
        const bool all = in_.Below(2) == 0;
        const int firstLine = Line();
        const int lastLine = std::min(ScoreLastLine(), firstLine + in_.Below(ScoreLastLine() + 1));
        ClickAt(all ? kCopyAllTool : kCopyOneTool, Column(), firstLine, kSlotMiddle);
        ClickCell(Column(), lastLine, kSlotMiddle);
        Remember();
        const int column = Column(), line = Line();
        pasting_ = true;
        ClickAt(all ? kPasteAllTool : kPasteOneTool, column, all ? FirstLineOfSystem(line) : line, kSlotMiddle);
        pasting_ = false;
    }

    // Stops the run when two arcs carry one id. A paste copies the arcs of its block with their
    // ids: the number of arcs of an id a paste left is allowed from then on.
    void RequireArcIdsApart(const char* what) {
        for (const auto& [id, count] : ArcHeadsById()) {
            int& allowed = pasted_[id];
            if (pasting_) allowed = std::max(allowed, count);
            if (count > std::max(allowed, 1)) {
                std::fprintf(stderr, "%d arcs carry the id %d\n", count, id);
                fuzz::Require(false, what);
            }
        }
    }

    // A staff note (or arc anchor) from a chosen place on, in reading order: its cell and slot;
    // column -1 when the score has none.
    struct End {
        int column = -1, line = 0, slot = 0;
    };
    End StaffEndFrom(int start, bool (*wanted)(const ScoreItem&)) {
        const int columns = gEndColumn - gFirstNoteColumn, lines = ScoreLastLine() + 1;
        for (int n = 0; n < columns * lines; ++n) {
            const int at = (start + n) % (columns * lines);
            const int column = gFirstNoteColumn + at % columns, line = at / columns;
            if (!shape_.IsStaffLine(line) || !CellInGrid(column, line)) continue;
            for (int i = 1; i <= gCellGrid(column, line).itemCount; ++i)
                if (const ScoreItem* item = CellItem(column, line, i); item != nullptr && wanted(*item))
                    return {column, line, item->slot};
        }
        return {};
    }
    static bool IsStaffNote(const ScoreItem& item) { return item.code == kCodeStaffNote; }
    static bool IsArcHead(const ScoreItem& item) {
        const std::u16string text = item.text.str();
        return text.find(kSlurHeadKind) != std::u16string::npos || text.find(kTieHeadKind) != std::u16string::npos ||
               text.find(kTupletHeadKind) != std::u16string::npos;
    }

    // A run of staff arcs on one staff line, with the arc-id counter at its last id: arcs
    // entered, arcs erased whole, undo and redo; now and then the counter is put at its last id
    // again, as a run starts (in a score whose ids ran out it stays there). Half the runs first
    // write a row of notes of one pitch on the line, so that ties join into chains.
    void ArcRun() {
        gArcIdCounter = kMaxArcId;
        const int line = StaffLineFrom(Line());
        if (line < 0) return;
        if (in_.Below(2) == 0) EnterStaffNotes(line);
        const int steps = 1 + in_.Below(16);
        for (int i = 0; i < steps; ++i) {
            switch (in_.Below(8)) {
                case 0:
                case 1:
                case 2:
                case 3: EnterArc(line); break;
                case 4: EraseArc(line); break;
                case 5: gArcIdCounter = kMaxArcId; break;
                case 6: Undo(); break;
                default: Redo(); break;
            }
        }
    }

    // The first staff line from `line` on (round the score); -1 when the score has none.
    int StaffLineFrom(int line) const {
        const int lines = ScoreLastLine() + 1;
        for (int n = 0; n < lines; ++n)
            if (shape_.IsStaffLine((line + n) % lines)) return (line + n) % lines;
        return -1;
    }

    // Three to six staff notes of one pitch, clicked a cell apart from a chosen column on.
    void EnterStaffNotes(int line) {
        const int count = 3 + in_.Below(4), slot = 14 + in_.Below(20);
        gStaffNoteKind = 1;
        for (int i = 0, column = gFirstNoteColumn + in_.Below(8); i < count && column < gEndColumn; ++i, column += 2)
            ClickAt(kStaffNoteTool, column, line, slot);
    }

    // The staff notes of the line, in order, the first kMaxArcNotes of them.
    static constexpr size_t kMaxArcNotes = 8;
    std::vector<End> StaffNotesOf(int line) const {
        std::vector<End> notes;
        for (int column = gFirstNoteColumn; column < gEndColumn && notes.size() < kMaxArcNotes; ++column)
            for (int i = 1; CellInGrid(column, line) && i <= gCellGrid(column, line).itemCount; ++i)
                if (const ScoreItem* item = CellItem(column, line, i); item != nullptr && IsStaffNote(*item)) {
                    notes.push_back({column, line, item->slot});
                    break;
                }
        return notes;
    }

    // A tie, slur or tuplet bracket clicked from one of the line's first notes to the next one
    // or the one after it (the cell after the last note when none follows), or the other way.
    void EnterArc(int line) {
        const int tool = kArcTools[in_.Below(3)];
        const std::vector<End> notes = StaffNotesOf(line);
        if (notes.empty()) return;
        const size_t at = static_cast<size_t>(in_.Below(static_cast<int>(notes.size())));
        const size_t over = 1 + static_cast<size_t>(in_.Below(4) == 0);
        const End& head = notes[at];
        const End tail = at + over < notes.size() ? notes[at + over] : End{head.column + 1, line, head.slot};
        if (tail.column >= gEndColumn) return;
        const bool reversed = in_.Below(4) == 0;
        const End& first = reversed ? tail : head;
        const End& second = reversed ? head : tail;
        ClickAt(tool, first.column, first.line, first.slot);
        ClickCell(second.column, second.line, second.slot);
        Remember();
    }

    // An arc taken out whole: the eraser on its head (the first from a chosen cell of the line's
    // first sixteen on), then on the end that carries its id.
    void EraseArc(int line) {
        const int columns = gEndColumn - gFirstNoteColumn;
        const End head = StaffEndFrom(line * columns + in_.Below(16), IsArcHead);
        if (head.column < 0) return;
        const int32_t id = ArcIdInItemText(head.column, head.line, head.slot);
        ClickAt(kEraserTool, head.column, head.line, head.slot);
        if (id <= 0) return;
        for (int line = head.line; line <= ScoreLastLine(); ++line)
            for (int column = gFirstNoteColumn; column < gEndColumn; ++column) {
                if (!shape_.IsStaffLine(line) || !CellInGrid(column, line)) continue;
                for (int i = 1; i <= gCellGrid(column, line).itemCount; ++i) {
                    const ScoreItem* item = CellItem(column, line, i);
                    if (item == nullptr || item->text.str().empty() || ArcIdInItemText(column, line, item->slot) != id) continue;
                    ClickAt(kEraserTool, column, line, item->slot);
                    return;
                }
            }
    }

    // ---- Room runs: edits that make room in a row, and the rules they keep ----------------

    // A run of edits on one line that move a row's later columns to make room, or a long note to
    // the next row: a length chosen, a run of notes a column or two apart (up to the row's end:
    // a full row), a sign or a dot given to a note of the line, a repeat sign with dots on its
    // right before a note of a staff line of its system, a long numbered note clicked at the
    // row's end or keyed on the row's last note, undo and redo. After each edit the rows it could
    // move keep the rules (RequireRoomKept).
    void RoomRun() {
        const int line = Line();
        const int steps = 1 + in_.Below(12);
        for (int i = 0; i < steps; ++i) {
            switch (in_.Below(11)) {
                case 0: ChooseLength(); break;
                case 1: NoteRun(line, false); break;
                case 2: NoteRun(line, true); break;
                case 3:
                case 4: SignOrDot(line, kSignTools[in_.Below(5)]); break;
                case 5: SignOrDot(line, kDotTool); break;
                case 6: RepeatSignBeforeNote(line); break;
                case 7: LongNoteAtRowEnd(line); break;
                case 8: LengthKeyOnRowsLastNote(line); break;
                case 9: Undo(); break;
                default: Redo(); break;
            }
        }
    }

    // The length of the notes the room runs write: a staff note tool and a numbered length
    // button.
    void ChooseLength() {
        staffTool_ = kStaffLengthTools[in_.Below(6)];
        PressButton(kLengthButtons[in_.Below(7)]);
    }

    // Notes clicked a column or two apart from a chosen column on: two to eleven of them, or up
    // to the row's end.
    void NoteRun(int line, bool toRowEnd) {
        const int step = 1 + in_.Below(2), first = Column(), pitch = in_.Below(20);
        const int count = toRowEnd ? gEndColumn : 2 + in_.Below(10);
        gStaffNoteKind = 1;
        for (int i = 0, column = first; i < count && column < gEndColumn; ++i, column += step) {
            // The note written and the one after it, which it may stand right before.
            const Places own = {{line, column}, {line, NoteFrom(line, column + 1).column}};
            const RoomPicture before = TakeRoomPicture(line);
            if (shape_.IsStaffLine(line)) ClickAt(staffTool_, column, line, 14 + (pitch + 3 * i) % 20);
            else ClickAt(kDoTool + (pitch + i) % 7, column, line, kSlotMiddle);
            // The note moves right, if at all, where it stood too near a dotted note.
            const int at = NoteFrom(line, column).column;
            RequireRoomKept(before, own, line, {{line, at}, {line, NoteFrom(line, at + 1).column}}, "a note clicked");
        }
    }

    // A sign tool or the dot tool on a note of the line, from a chosen column on.
    void SignOrDot(int line, int tool) {
        const End note = NoteFrom(line, Column());
        if (note.column < 0) return;
        const bool dot = tool == kDotTool;
        // The note given the sign or the dot; a dotted note's next note may move too.
        const Places own = {{line, note.column}, {line, dot ? NoteFrom(line, note.column + 1).column : -1}};
        const RoomPicture before = TakeRoomPicture(line);
        ClickAt(tool, note.column, line, note.slot);
        // Where the note stands now: it moved right, if at all, leaving the columns between empty.
        const int at = NoteFrom(line, note.column).column;
        RequireRoomKept(before, own, line, {{line, at}, {line, dot ? NoteFrom(line, at + 1).column : -1}},
                        dot ? "a dot given" : "a sign given");
    }

    // A repeat start or a repeat end that starts the next, written with its tool through a staff
    // line's system right before a note of it (in the column before, or on the barline there).
    void RepeatSignBeforeNote(int line) {
        const int staff = StaffLineOfSystem(line);
        if (staff < 0) return;
        const End note = NoteFrom(staff, Column());
        if (note.column <= gFirstNoteColumn) return;
        const RoomPicture before = TakeRoomPicture(staff);
        ClickAt(kRepeatTools[in_.Below(2)], note.column - 1, staff, kSlotMiddle);
        RequireRoomKept(before, {}, staff, {}, "a repeat sign given");
    }

    // A long numbered note (a half, dotted half or whole) clicked into an empty cell among the last
    // columns of a numbered line of the system: where its dashes would pass the row's end, it is
    // written at the start of its voice's next row, or nowhere.
    void LongNoteAtRowEnd(int line) {
        const int numbered = NumberedLineOfSystem(line);
        if (numbered < 0) return;
        PressButton(kLengthButtons[in_.Below(3)]);
        int column = gEndColumn - 2 - in_.Below(8);
        while (column < gEndColumn && CellInGrid(column, numbered) && gCellGrid(column, numbered).itemCount > 0)
            ++column;
        if (column >= gEndColumn) return;
        const int next = numbered + shape_.voices;
        // The note written, at the click or at the next row's start, and the note after it.
        const Places own = {{numbered, column},
                            {numbered, NoteFrom(numbered, column + 1).column},
                            {next, NoteFrom(next, gFirstNoteColumn).column}};
        const RoomPicture before = TakeRoomPicture(numbered);
        ClickAt(kDoTool + in_.Below(7), column, numbered, kSlotMiddle);
        RequireRoomKept(before, own, numbered, own, "a long note clicked at a row's end", false);
    }

    // A half, dotted half or whole chosen with its key ("G", "H", "J") with the keyboard's cursor
    // on the last note of a numbered line of the system: where its dashes would pass the row's
    // end, the note goes to the start of its voice's next row, or keeps its length.
    void LengthKeyOnRowsLastNote(int line) {
        const int numbered = NumberedLineOfSystem(line);
        if (numbered < 0) return;
        int last = gEndColumn - 1;
        while (last >= gFirstNoteColumn && NoteFrom(numbered, last).column != last) --last;
        if (last < gFirstNoteColumn) return;
        const int next = numbered + shape_.voices;
        const Places own = {{numbered, last}, {next, NoteFrom(next, gFirstNoteColumn).column}};
        const RoomPicture before = TakeRoomPicture(numbered);
        gCursorColumn = last;
        gCursorLine = LineToShown(numbered);
        HandleEntryKeyDown(LetterKey("GHJ"[in_.Below(3)]), 0);
        Remember();
        RequireRoomKept(before, own, numbered, own, "a long length keyed on a row's last note", false);
    }

    // The first staff (or numbered) line of `line`'s system; -1 where it has none.
    int StaffLineOfSystem(int line) const {
        for (int l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l)
            if (shape_.IsStaffLine(l)) return l;
        return -1;
    }
    int NumberedLineOfSystem(int line) const {
        for (int l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l)
            if (!shape_.IsStaffLine(l)) return l;
        return -1;
    }

    // The first note (not a rest) of the line from `column` on: its column and slot; column -1
    // where there is none.
    static End NoteFrom(int line, int column) {
        for (int c = std::max(column, gFirstNoteColumn); c < gEndColumn; ++c) {
            if (!CellInGrid(c, line)) continue;
            for (int i = 1; i <= gCellGrid(c, line).itemCount; ++i) {
                const ScoreItem* item = CellItem(c, line, i);
                if (item == nullptr) continue;
                const bool note = (item->code == kCodeStaffNote && item->pitch != kStaffKindRest) ||
                                  (item->code == kCodeJianpuNote && item->pitch != kJianpuRestDegree);
                if (note) return {c, line, item->slot};
            }
        }
        return {};
    }

    // What the rules of a row's room look at in the rows an edit at `line` may move (its system,
    // and the next system, where a long note goes): for each line, the columns of its notes and
    // rests standing right after a note or rest of the line with a sign of their own, or after a
    // dotted one, with no column for the sign or the dot, and those of its long numbered notes
    // whose dashes stand past the row's end.
    struct LineRoom {
        std::vector<int> crowded;
        std::vector<int> dashesPast;
    };
    using RoomPicture = std::map<int, LineRoom>;
    using Places = std::vector<std::pair<int, int>>;  // (line, column)
    static RoomPicture TakeRoomPicture(int line) {
        RoomPicture picture;
        const int last = std::min(ScoreLastLine(), LastLineOfSystem(LastLineOfSystem(line) + 1));
        for (int l = FirstLineOfSystem(line); l <= last; ++l) {
            LineRoom& room = picture[l];
            for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
                if (!CellInGrid(c, l) || !CellHasNote(c, l)) continue;
                if (c > gFirstNoteColumn && CellHasNote(c - 1, l) &&
                    (MarksOfColumn(c, l).sign || MarksOfColumn(c - 1, l).dot))
                    room.crowded.push_back(c);
                if (ItemCodeAtSlot(c, l, kSlotMiddle) == kCodeJianpuNote &&
                    !JianpuDashesFitRow(c, GetItemAttr(c, l, kSlotMiddle, kAttrDuration)))
                    room.dashesPast.push_back(c);
            }
        }
        return picture;
    }

    // The columns of a line's list, leaving out those at `own`.
    static size_t CountBut(const std::vector<int>& columns, int line, const Places& own) {
        size_t count = 0;
        for (const int c : columns)
            if (std::find(own.begin(), own.end(), std::pair{line, c}) == own.end()) ++count;
        return count;
    }

    // The rules an edit that makes room keeps, besides giving back every cell it moved on undo:
    // it takes no column that another note's sign or dot wants, and moves no note's dashes past
    // its row's end: no more notes stand with no column for their sign or the dot before them,
    // nor with dashes past the row's end, than before, but for the notes the edit wrote (at
    // `ownBefore` before it and `ownAfter` after it; with `ownDashesMayPass` false, the dashes of
    // those too stand within the row).
    void RequireRoomKept(const RoomPicture& before, const Places& ownBefore, int line, const Places& ownAfter,
                         const char* what, bool ownDashesMayPass = true) {
        const auto fail = [&](int l, const char* rule) {
            // With failures shown, what the lines of the system hold, cell by cell.
            if (DumpWanted())
                for (int shown = FirstLineOfSystem(l); shown <= LastLineOfSystem(l); ++shown)
                    for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
                        if (!CellInGrid(c, shown) || gCellGrid(c, shown).itemCount == 0) continue;
                        std::vector<ScoreItem> items;
                        for (int i = 1; i <= gCellGrid(c, shown).itemCount; ++i)
                            if (const ScoreItem* item = CellItem(c, shown, i)) items.push_back(*item);
                        std::fprintf(stderr, "line %d, column %d:\n", shown, c);
                        ShowItems("holds", &items);
                    }
            fuzz::Require(false, rule);
        };
        for (const auto& [l, room] : TakeRoomPicture(line)) {
            const auto was = before.find(l);
            const LineRoom earlier = was == before.end() ? LineRoom{} : was->second;
            const size_t crowded = CountBut(room.crowded, l, ownAfter);
            const size_t crowdedBefore = CountBut(earlier.crowded, l, ownBefore);
            if (crowded > crowdedBefore) {
                std::fprintf(stderr, "%s: line %d holds %zu notes with no column for their sign or a dot, %zu before\n",
                             what, l, crowded, crowdedBefore);
                fail(l, "an edit takes no column another note's sign or dot wants");
            }
            const size_t past = CountBut(room.dashesPast, l, ownDashesMayPass ? ownAfter : Places{});
            const size_t pastBefore = CountBut(earlier.dashesPast, l, ownDashesMayPass ? ownBefore : Places{});
            if (past > pastBefore) {
                std::fprintf(stderr, "%s: line %d holds %zu notes whose dashes stand past the row's end, %zu before\n",
                             what, l, past, pastBefore);
                fail(l, "an edit moves no note's dashes past its row's end");
            }
        }
    }

    // "减行": a system with notes asks first, answered yes or no.
    void RemoveSystem() {
        ScriptedMessageBoxes& boxes = TheWorld().hooks.boxes.boxes;
        boxes.defaultAnswer = in_.Below(4) == 0 ? kAnswerNo : 0;
        const int32_t lastLine = ScoreLastLine(), undoIndex = gUndoIndex;
        Command2_Click();
        boxes.defaultAnswer = 0;
        RequireNoStepWhen(ScoreLastLine() == lastLine, undoIndex, "减行 that removes no system leaves no undo step");
        Remember();
    }

    // A command that changes nothing leaves the undo index where it was.
    static void RequireNoStepWhen(bool unchanged, int32_t undoIndexBefore, const char* what) {
        if (unchanged) fuzz::Require(gUndoIndex == undoIndexBefore, what);
    }

    void ReduceRows() {
        // Empty systems at the end, for the reduction to remove.
        const int add = in_.Below(12);
        for (int i = 0; i < add; ++i) {
            Command3_Click();
            Remember();
        }
        const int32_t lastLine = ScoreLastLine(), undoIndex = gUndoIndex;
        StatusBarPanelClick(u"TOTALPAGE");  // its question answered yes
        RequireNoStepWhen(ScoreLastLine() == lastLine, undoIndex, "减少行数 that removes no system leaves no undo step");
        Remember();
    }

    // A tune of 1 to 400 notes in quarters, eighths or halves, at a numbered line; now and then
    // in the lowest octave, which a key change ahead may refuse half-way; a long score takes 1 to
    // 16 notes.
    void ImportTune() {
        const int notes = 1 + in_.WideBelow(ScoreLastLine() < kLongScoreLines ? 400 : 16);
        static constexpr const char* kUnits[] = {"1/4", "1/8", "1/2", "1/16"};
        std::string tune = std::string("X:1\nM:4/4\nL:") + kUnits[in_.Below(4)] + "\nK:C\n";
        const bool low = in_.Below(8) == 0;
        for (int i = 0; i < notes; ++i) tune += low ? std::string("C,,, ") : std::string(1, "CDEFGABcz"[i % 9]) + " ";
        int line = Line();
        for (int n = 0; n <= ScoreLastLine() && shape_.IsStaffLine(line); ++n) line = (line + 1) % (ScoreLastLine() + 1);
        EntryCursor cursor{Column(), line};
        ImportAbcText(tune, cursor);
        Remember();
    }

    // An eraser click on an empty cell. On a line without notes nothing changes and no step is
    // made; on a line with notes the click may regroup the notes of its measure. A cell that
    // holds something is taken for a command instead: "清除声部音符" from its line on (an even
    // column), or "块删除" (an odd one), which deletes the block a copy marked, if any.
    void UnchangingClick() {
        const int column = Column(), line = Line();
        if (CellInGrid(column, line) && gCellGrid(column, line).itemCount > 0) {
            if (column % 2 == 0) ClearVoice(line);
            else {
                RunToolCommand(u"kusjcu");
                Remember();
            }
            return;
        }
        bool notes = false;
        for (int c = gFirstNoteColumn; c < gEndColumn && !notes; ++c)
            for (int n = 1; CellInGrid(c, line) && n <= gCellGrid(c, line).itemCount; ++n)
                if (const ScoreItem* item = CellItem(c, line, n); item->code == kCodeJianpuNote || item->code == kCodeStaffNote)
                    notes = true;
        const Print before = PrintNow();
        const int32_t undoIndex = gUndoIndex;
        ClickAt(kEraserTool, column, line, kSlotMiddle);
        if (notes) return;
        RequirePrint(PrintNow(), before, "an eraser click on an empty line changes nothing");
        fuzz::Require(gUndoIndex == undoIndex, "a click that changes nothing makes no undo step");
    }

    // "清除声部音符" from `line` on down its voice: the pitch of every note of those lines is
    // cleared. With no note left to clear, no step.
    void ClearVoice(int line) {
        bool notes = false;
        for (int l = line; l <= ScoreLastLine() && !notes; l += shape_.voices)
            for (int c = gFirstNoteColumn; c <= gEndColumn && !notes; ++c)
                for (int slot = kSlotStaffTop; slot <= kSlotStaffBottom && !notes; ++slot)
                    notes = CellInGrid(c, l) && LocateItemBySlot(c, l, slot) != 0 &&
                            GetItemAttr(c, l, LocateItemBySlot(c, l, slot), ByNumber(kAttrPitch)) != 0;
        const int32_t undoIndex = gUndoIndex;
        清除声部音符(line);
        RequireNoStepWhen(!notes, undoIndex, "清除声部音符 with no note left leaves no undo step");
        Remember();
    }

    // A natural sign clicked where no note is near: the box tells the user to press undo.
    void PressUndoClick() { ClickAt(kNaturalTool, Column(), Line(), kSlotMiddle); }

    fuzz::ByteStream& in_;
    fuzz::ScoreShape shape_;
    size_t budget_ = kUndoByteBudget;
    bool arcRuns_ = false;                    // the box telling the user to press undo gives way to arc runs
    bool roomRuns_ = false;                   // "减行" and "减少行数" give way to room runs
    int staffTool_ = kStaffNoteTool;          // the staff note tool of the room runs' length
    bool pasting_ = false;                    // the edit checked is a paste
    std::map<int32_t, int> pasted_;           // the arcs of each id a paste left
    std::u16string start_;                    // the saved score the run started from
    std::vector<std::optional<Print>> history_;  // the score at each step, oldest first
    std::vector<bool> held_;                  // each step's undo step was seen holding something
    int32_t at_ = 0;                          // the step the score is at
    int32_t lowest_ = 0;                      // the oldest step undo still reaches
    int32_t slot_ = 0;                        // the undo slot of step at_
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = TheWorld();
    world.hooks.boxes.boxes.shown.clear();
    world.midi.backend->messages.clear();
    fuzz::ByteStream in(data, size);
    Run run(in);
    run.Start();
    for (int steps = 0; steps < kMaxSteps && !in.Empty() && ScoreLastLine() <= kLongestScoreLines; ++steps) run.Step();
    run.Walk(true);
    SetUndoByteBudget(kUndoByteBudget);
    return 0;
}
