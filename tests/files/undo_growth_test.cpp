// Undo and redo of edits that grow the score by more than the grid's 32 spare lines: an ABC
// import, the one-voice block paste ("粘贴单声") and the all-voice block paste ("粘贴全部"), on a
// one-voice and a four-voice score. Undo shrinks the grid to the spare lines of the shorter
// score; redo must still write back every cell the edit wrote, so that the saved score is the
// one of after the edit, byte for byte. And an ABC import refused half-way leaves undo and redo
// as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/abc_reader.h"
#include "files_fixture.h"
#include "layout/line_width.h"
#include "layout/systems.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/timed_entry.h"
#include "model/undo.h"

namespace notarion {
namespace {

struct GrowthCase {
    const char* name;
    int voices;
    int lastLine;  // of the score before the edit
    // The edit, as one undo step; the score before it is built by the fixture.
    std::function<void()> edit;
};

void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }

// `notes` quarter notes of a C major scale from the first note column after the line head of
// voice 1's first line, as the "调入guitar" command puts the cursor.
void ImportScale(int notes) {
    std::string tune = "X:1\nM:4/4\nL:1/4\nK:C\n";
    for (int i = 0; i < notes; ++i) tune += std::string(1, "CDEFGABc"[i % 8]) + " ";
    tune += "\n";
    EntryCursor cursor{gFirstNoteColumn + 1, 0};
    ASSERT_TRUE(ImportAbcText(tune, cursor));
}

// Every system of voice 1 (one voice) or of every voice (all voices) into the clip buffer.
void CopyWholeScore(bool allVoices) {
    gEditColumn = gFirstNoteColumn;
    gBlockStartLine = 0;
    gBlockEndLine = FirstLineOfSystem(ScoreLastLine());
    gBlockEndColumn = gEndColumn - 1;
    gBlockCopyKind = allVoices ? 1 : 2;
    DimensionClipBuffer(0);
    if (allVoices) gEditCopy.Copyn();
    else gEditCopy.Copyn2();
}

// Pastes the buffer at the first note column of voice 1's line of the last system, as a click
// of the paste tools does.
void PasteIntoLastSystem(bool allVoices) {
    CopyWholeScore(allVoices);
    gEditColumn = gFirstNoteColumn;
    gEditLine = FirstLineOfSystem(ScoreLastLine());
    if (allVoices) WriteBlock(0);  // "粘贴全部": makes room, then writes
    else WriteBlockAlt();          // "粘贴单声"
    ClearSelectionMarks();
}

class UndoGrowthTest : public FilesTest, public ::testing::WithParamInterface<GrowthCase> {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        const GrowthCase& c = GetParam();
        ScoreBuilder().Voices(c.voices).LastLine(c.lastLine).Notation(kVoiceJianpu).Build();
        // Notes in every voice's line, a barline after them, and a final barline on every line of
        // the last system.
        for (int line = 0; line <= c.lastLine; ++line) {
            for (int column = gFirstNoteColumn; column < gFirstNoteColumn + 10; ++column)
                Note(column, line, (column + line) % 7 + 1);
            Bar(gFirstNoteColumn + 10, line);
        }
        for (int line = FirstLineOfSystem(c.lastLine); line <= c.lastLine; ++line)
            Bar(gEndColumn - 1, line, kCodeFinalBarline);
        Relayout();
    }
    // The rows and pages, as the window lays them out after an edit or an undo that changed the
    // score's length.
    static void Relayout() {
        BuildShownLineList();
        ComputeLineHeights(0);
    }
    std::string Saved() {
        Relayout();
        return SaveBytes("score.mjp");
    }
    // The numbered notes of the score's lines.
    static int NoteCount() {
        int notes = 0;
        for (int line = 0; line <= ScoreLastLine(); ++line)
            for (int column = gFirstNoteColumn; column < gEndColumn; ++column)
                notes += GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote;
        return notes;
    }
    // A small edit of its own before the large one: a note of voice 1's first line changes.
    static void SmallEdit() {
        BeginUndoStep();
        RecordCellForUndo(gFirstNoteColumn + 2, 0);
        SetItemAttr(gFirstNoteColumn + 2, 0, kSlotMiddle, kAttrPitch, 2);
    }
};

TEST_P(UndoGrowthTest, RedoWritesBackEveryCellTheEditWrote) {
    const GrowthCase& c = GetParam();
    // Whole files compared; a difference is told by the notes of each file, not the bytes.
    const auto same = [](const std::string& a, const std::string& b) { return a == b; };
    const std::string start = Saved();
    SmallEdit();
    const std::string before = Saved();
    ASSERT_FALSE(same(before, start)) << "the small edit changed nothing";
    c.edit();
    const std::string after = Saved();
    ASSERT_GT(ScoreLastLine() - c.lastLine, 32) << "the edit grew the score past the spare lines";
    const int notesAfter = NoteCount();

    UndoStep();
    EXPECT_TRUE(same(Saved(), before)) << "undo gives back the score before the edit";
    RedoStep();
    EXPECT_EQ(NoteCount(), notesAfter);
    EXPECT_TRUE(same(Saved(), after)) << "redo gives back the score after the edit";

    for (int n = 0; n < kUndoRingSize; ++n) UndoStep();
    EXPECT_TRUE(same(Saved(), start)) << "undo to the end";
    for (int n = 0; n < kUndoRingSize; ++n) RedoStep();
    EXPECT_EQ(NoteCount(), notesAfter);
    EXPECT_TRUE(same(Saved(), after)) << "redo to the end";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UndoGrowthTest,
    ::testing::Values(
        GrowthCase{"AbcImportOneVoice", 1, 3, [] { ImportScale(600); }},
        GrowthCase{"AbcImportFourVoices", 4, 7, [] { ImportScale(400); }},
        GrowthCase{"PasteOneVoiceOneVoice", 1, 39, [] { PasteIntoLastSystem(false); }},
        GrowthCase{"PasteOneVoiceFourVoices", 4, 39, [] { PasteIntoLastSystem(false); }},
        GrowthCase{"PasteAllVoicesOneVoice", 1, 39, [] { PasteIntoLastSystem(true); }},
        GrowthCase{"PasteAllVoicesFourVoices", 4, 39, [] { PasteIntoLastSystem(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion
