// Feeds arbitrary bytes to the ABC import in the shared test world (message boxes answer OK,
// a private data folder). The first bytes build the score the tune goes into (fuzz_scores.h:
// one to four voices, numbered or staff, notes before a final barline on every voice's line of
// the last system, perhaps a key change), then place the cursor and say whether an edit was
// taken back before the import, so that redo offers it; the rest is the ABC text.
// What a user would see must hold:
//   - a refused import leaves the score, undo and redo as they were (redo still gives back the
//     edit taken back before, and nothing of the tune);
//   - an import leaves no final barline before its last note and keeps the score's end: a final
//     barline still stands on every voice's line of one system, in one column, or the tune's
//     closing repeat end stands there in its place as the last barline; it takes redo
//     away, and one undo gives back the saved score of before, one redo the saved score of after.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "files/abc_reader.h"
#include "input/button_dispatch.h"
#include "fuzz_scores.h"
#include "model/score_helpers.h"
#include "model/undo.h"

namespace {

using namespace notarion;

testworld::Hooks& World() {
    static testworld::Hooks* hooks = [] {
        auto* h = new testworld::Hooks;
        testworld::ResetWorld();
        return h;
    }();
    return *hooks;
}

// Reading order of the cells: system by system, then column by column.
using Place = std::pair<int, int>;
Place PlaceOf(int column, int line) { return {FirstLineOfSystem(line), column}; }

bool HoldsNumberedNote(const std::vector<ScoreItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const ScoreItem& item) { return item.code == kCodeJianpuNote; });
}

// The place of the last note the import wrote on the lines of `voice`: the last cell that holds
// a numbered note and differs from before; {-1, -1} when none does.
Place LastImportedNote(const testworld::Snapshot& before, const testworld::Snapshot& after, int voice, int voices) {
    Place last{-1, -1};
    for (const auto& [at, items] : after) {
        const auto [column, line] = at;
        if (line % voices != voice || !HoldsNumberedNote(items)) continue;
        const auto was = before.find(at);
        if (was != before.end() && was->second == items) continue;
        last = std::max(last, PlaceOf(column, line));
    }
    return last;
}

void RequireNoFinalBarlineBefore(Place note) {
    for (int line = 0; line <= ScoreLastLine(); ++line)
        for (int column = gFirstColumn; column < gEndColumn; ++column)
            if (ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline)
                fuzz::Require(!(PlaceOf(column, line) < note), "a final barline stands before the last imported note");
}

bool IsRepeatEnd(int code) { return code == kCodeRepeatEnd || code == kCodeRepeatEndStart; }

// The score ends where it ended or past the tune: a final barline on every voice's line of one
// system, in one column (the built score has one on every line of its last system); or, where
// the final barline would go, the tune's closing repeat end, which stays the score's last
// barline: the first repeat end after the last imported note, on every voice's line of its
// system, with no barline of any kind after it (the built score has none after its final
// barline, which the tune passed).
void RequireScoreEndStands(Place note) {
    for (int system = 0; system <= ScoreLastLine(); system += gVoiceCount)
        for (int column = gFirstColumn; column < gEndColumn; ++column) {
            if (ItemCodeAtSlot(column, system, kSlotBarline) != kCodeFinalBarline) continue;
            for (int line = system + 1; line < system + gVoiceCount; ++line)
                fuzz::Require(ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline,
                              "the final barline stands on every voice's line of its system");
            return;
        }
    Place closing{-1, -1};
    for (int line = 0; line <= ScoreLastLine(); ++line)
        for (int column = gFirstColumn; column < gEndColumn; ++column) {
            const Place at = PlaceOf(column, line);
            if (at < note || !IsRepeatEnd(ItemCodeAtSlot(column, line, kSlotBarline))) continue;
            if (closing.first < 0 || at < closing) closing = at;
        }
    fuzz::Require(closing.first >= 0, "a final barline, or the tune's closing repeat end, stands after the import");
    for (int line = closing.first; line < closing.first + gVoiceCount; ++line)
        fuzz::Require(IsRepeatEnd(ItemCodeAtSlot(closing.second, line, kSlotBarline)),
                      "the closing repeat end stands on every voice's line of its system");
    for (int line = 0; line <= ScoreLastLine(); ++line)
        for (int column = gFirstColumn; column < gEndColumn; ++column)
            fuzz::Require(!(closing < PlaceOf(column, line)) || ItemCodeAtSlot(column, line, kSlotBarline) == 0,
                          "no barline stands after the closing repeat end that ends the score");
}

// The program's undo and redo commands, which lay the score out again when a step changed its
// systems.
void Undo() { PressButton(69); }
void Redo() { PressButton(70); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World().boxes.boxes.shown.clear();
    fuzz::ByteStream in(data, size);
    const fuzz::ScoreShape shape = fuzz::BuildScore(in, 4);
    const int lastLine = ScoreLastLine();
    const uint8_t place = in.Byte();
    const int voice = place % shape.voices;
    const int system = (place >> 2) % shape.systems;
    EntryCursor cursor{gFirstNoteColumn + in.Below(gEndColumn - gFirstNoteColumn), system * shape.voices + voice};
    const bool takenBack = (in.Byte() & 1) != 0;

    const std::u16string before = fuzz::SavedScore();
    std::u16string redone = before;
    if (takenBack) {
        // A note entered at the end of the first line and taken back: redo offers it.
        BeginUndoStep();
        RecordCellForUndo(gEndColumn - 1, 0);
        if (shape.IsStaffLine(0)) testworld::StaffNote(gEndColumn - 1, 0, 20, 12);
        else testworld::Note(gEndColumn - 1, 0, 2);
        redone = fuzz::SavedScore();
        Undo();
        fuzz::RequireSame(fuzz::SavedScore(), before, "undo took back the note entered before the import");
    }
    const testworld::Snapshot cellsBefore = testworld::TakeSnapshot(lastLine);

    const bool imported = ImportAbcText(in.Rest(), cursor);
    const std::u16string after = fuzz::SavedScore();
    if (!imported) {
        fuzz::RequireSame(after, before, "a refused import changed the score");
        Redo();
        fuzz::RequireSame(fuzz::SavedScore(), redone, "after a refused import redo gives back what it gave before");
        Undo();
        fuzz::RequireSame(fuzz::SavedScore(), before, "after a refused import undo gives back what it gave before");
        return 0;
    }
    const Place lastNote = LastImportedNote(cellsBefore, testworld::TakeSnapshot(ScoreLastLine()),
                                            cursor.line % shape.voices, shape.voices);
    RequireNoFinalBarlineBefore(lastNote);
    RequireScoreEndStands(lastNote);
    Redo();
    fuzz::RequireSame(fuzz::SavedScore(), after, "after an import redo has nothing to give back");
    Undo();
    fuzz::RequireSame(fuzz::SavedScore(), before, "one undo gives back the score of before the import");
    Redo();
    fuzz::RequireSame(fuzz::SavedScore(), after, "one redo gives back the score of after the import");
    return 0;
}
