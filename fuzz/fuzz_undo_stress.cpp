// Random edit sequences against undo and redo, in the shared test world with the input
// services and the MIDI output as recording doubles. The first bytes build a score
// (fuzz_scores.h) and choose the undo rings' byte budget, from 2 KB to the default; every
// following choice is one thing a user does: a note click, an insert or delete click, an
// erasing click, a block copied and pasted (one voice or all voices), "减行" answered yes or no,
// the status bar's "减少行数", an ABC import of 1 to 400 notes at a numbered line, a click that
// changes nothing or one that shows a box telling the user to press undo, undo, redo, or a walk
// to both ends of the rings.
//
// The saved score after every edit is remembered. Every undo and redo must give a saved score
// the user had after some edit; a walk undoes to the end and redoes to the end, which must give
// back the saved score byte for byte, and does it once more. Every input ends with a walk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

#include "app/page_commands.h"
#include "files/abc_reader.h"
#include "fuzz_scores.h"
#include "input/button_dispatch.h"
#include "input/input_services.h"
#include "input/page_click.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/score_helpers.h"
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

// The undo budgets tried, from 2 KB to the default.
constexpr size_t kBudgets[] = {size_t{2} << 10, size_t{8} << 10, size_t{32} << 10, size_t{128} << 10,
                               size_t{1} << 20, size_t{8} << 20, kUndoByteBudget, kUndoByteBudget};

class Run {
public:
    explicit Run(fuzz::ByteStream& in) : in_(in) {}

    void Start() {
        shape_ = fuzz::BuildScore(in_, 12);
        SetUndoByteBudget(kBudgets[in_.Below(8)]);
        gClickOnlyInput = 1;
        gSlideInputMode = 0;
        Remember();
    }

    void Step() {
        switch (in_.Below(16)) {
            case 0:
            case 1: NoteClick(); break;
            case 2: Click(kInsertTools[in_.Below(3)]); break;
            case 3: Click(kDeleteTools[in_.Below(3)]); break;
            case 4: EraseClick(); break;
            case 5: CopyAndPaste(); break;
            case 6: RemoveSystem(); break;
            case 7: ReduceRows(); break;
            case 8:
            case 9: ImportTune(); break;
            case 10: UnchangingClick(); break;
            case 11: PressUndoClick(); break;
            case 12:
            case 13: Undo(); break;
            case 14: Redo(); break;
            default: Walk(); break;
        }
    }

    // Redo to the newest edit; then undo to the end and redo to the end, twice.
    void Walk() {
        for (int redone = 0; redone <= kUndoRingSize && PressAndMove(kRedoButton); ++redone)
            RequireSeen("a redo gives a score the user had");
        const std::u16string now = fuzz::SavedScore();
        for (int round = 0; round < 2; ++round) {
            int undone = 0, redone = 0;
            while (undone <= kUndoRingSize && PressAndMove(kUndoButton)) {
                ++undone;
                RequireSeen("an undo of the walk gives a score the user had");
            }
            fuzz::Require(undone <= kUndoRingSize, "undo stops at the end of its ring");
            while (redone <= kUndoRingSize && PressAndMove(kRedoButton)) {
                ++redone;
                RequireSeen("a redo of the walk gives a score the user had");
            }
            fuzz::Require(redone == undone, "redo goes as far as undo went");
            fuzz::RequireSame(fuzz::SavedScore(), now, "undo to the end and redo to the end give back the saved score");
        }
    }

private:
    int Column() { return gFirstNoteColumn + in_.Below(gEndColumn - gFirstNoteColumn); }
    int Line() { return in_.Below(ScoreLastLine() + 1); }

    void Remember() { seen_.insert(fuzz::SavedScore()); }
    void RequireSeen(const char* what) { fuzz::Require(seen_.count(fuzz::SavedScore()) != 0, what); }

    // An insert or delete tool, the cells it moves by, then a click.
    void Click(int tool) {
        const int count = 1 + in_.Below(8);
        const int column = Column(), line = Line();
        ClickAt(tool, column, line, kSlotMiddle, count);
    }
    // The tool button, then a click; the saved score after it is one the user had.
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
        ClickAt(all ? kPasteAllTool : kPasteOneTool, column, all ? FirstLineOfSystem(line) : line, kSlotMiddle);
    }

    // "减行": a system with notes asks first, answered yes or no.
    void RemoveSystem() {
        ScriptedMessageBoxes& boxes = TheWorld().hooks.boxes.boxes;
        boxes.defaultAnswer = in_.Below(4) == 0 ? kAnswerNo : 0;
        Command2_Click();
        boxes.defaultAnswer = 0;
        Remember();
    }

    void ReduceRows() {
        // Empty systems at the end, for the reduction to remove.
        const int add = in_.Below(12);
        for (int i = 0; i < add; ++i) {
            Command3_Click();
            Remember();
        }
        StatusBarPanelClick(u"TOTALPAGE");  // its question answered yes
        Remember();
    }

    // A tune of 1 to 400 notes in quarters, eighths or halves, at a numbered line; now and then
    // in the lowest octave, which a key change ahead may refuse half-way.
    void ImportTune() {
        const int notes = 1 + in_.WideBelow(400);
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
    // made; on a line with notes the click may regroup the notes of its measure.
    void UnchangingClick() {
        const int column = Column(), line = Line();
        if (CellInGrid(column, line) && gCellGrid(column, line).itemCount > 0) return;
        bool notes = false;
        for (int c = gFirstNoteColumn; c < gEndColumn && !notes; ++c)
            for (int n = 1; CellInGrid(c, line) && n <= gCellGrid(c, line).itemCount; ++n)
                if (const ScoreItem* item = CellItem(c, line, n); item->code == kCodeJianpuNote || item->code == kCodeStaffNote)
                    notes = true;
        const std::u16string before = fuzz::SavedScore();
        const int32_t undoIndex = gUndoIndex;
        ClickAt(kEraserTool, column, line, kSlotMiddle);
        if (notes) return;
        fuzz::RequireSame(fuzz::SavedScore(), before, "an eraser click on an empty line changes nothing");
        fuzz::Require(gUndoIndex == undoIndex, "a click that changes nothing makes no undo step");
    }

    // A natural sign clicked where no note is near: the box tells the user to press undo.
    void PressUndoClick() { ClickAt(kNaturalTool, Column(), Line(), kSlotMiddle); }

    void Undo() {
        PressButton(kUndoButton);
        RequireSeen("an undo gives a score the user had");
    }
    void Redo() {
        PressButton(kRedoButton);
        RequireSeen("a redo gives a score the user had");
    }

    // Presses undo or redo; true when it moved along the rings.
    static bool PressAndMove(int button) {
        const int32_t before = gUndoIndex;
        PressButton(button);
        return gUndoIndex != before;
    }

    fuzz::ByteStream& in_;
    fuzz::ScoreShape shape_;
    std::unordered_set<std::u16string> seen_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = TheWorld();
    world.hooks.boxes.boxes.shown.clear();
    world.midi.backend->messages.clear();
    fuzz::ByteStream in(data, size);
    Run run(in);
    run.Start();
    for (int steps = 0; steps < 64 && !in.Empty(); ++steps) run.Step();
    run.Walk();
    SetUndoByteBudget(kUndoByteBudget);
    return 0;
}
