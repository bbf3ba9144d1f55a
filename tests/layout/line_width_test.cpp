// The line-width change: the whole score flows into the new row length in reading order, the
// line heads go with their content, and the block delete and the block pastes.
#include <map>
#include <vector>

#include "layout/line_width.h"
#include "layout_fixture.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"

namespace notarion::testing {
namespace {

// Tests that fill a small score, reflow it or edit a marked block, and compare what remains. The
// reflow tests take a ReadingOrder snapshot, run ChangeNotesPerRow, and expect the same sequence
// with a new last line. The block tests set the edit position and block bounds in globals, copy
// through gEditCopy, then delete or paste and undo. Score, block and tool state is global, so
// SetUp resets it before each test.
class LineWidthTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        InitClipBuffer();
        gBlockMarked = 0;
        gBlockCellCount = 0;
        gCurrentTool = 0;
        gLineHeadTable.clear();
    }

    // A score with `notes` note columns per row.
    void MakeRows(int voices, int lastLine, int notes) {
        MakeScore(voices, lastLine);
        gEndColumn = gFirstNoteColumn + notes;
        AllocateCellGrid(lastLine + 32);
    }
    static void Head(int line, int clef, int key) {
        SetItemAttr(gFirstColumn, line, kSlotClefKey, 2, 19);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, 3, clef);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, 5, key);
    }
    // Reads back the three attributes Head writes, in the same order, so a whole line head can be
    // compared in one expectation.
    static LineHeadRecord HeadOf(int line) {
        return {static_cast<int16_t>(GetItemAttr(gFirstColumn, line, kSlotClefKey, 2)),
                static_cast<int16_t>(GetItemAttr(gFirstColumn, line, kSlotClefKey, 3)),
                static_cast<int16_t>(GetItemAttr(gFirstColumn, line, kSlotClefKey, 5))};
    }
    static void Note(int column, int line, int degree) {
        SetItemAttr(column, line, kSlotMiddle, 2, -1);
        SetItemAttr(column, line, kSlotMiddle, 3, degree);
        SetItemAttr(column, line, kSlotMiddle, 6, 12);
    }

    // Every item of a voice's note columns in reading order; empty cells are kept as empty
    // entries, trailing empty cells are dropped.
    static std::vector<std::vector<ScoreItem>> ReadingOrder(int voice) {
        // One voice owns every gVoiceCount-th line, so the walk starts at the voice's own line and
        // steps over the others. Row breaks leave no trace in the result, which lets snapshots
        // from different row lengths be compared.
        std::vector<std::vector<ScoreItem>> out;
        for (int line = voice; line <= ScoreLastLine(); line += gVoiceCount)
            for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
                std::vector<ScoreItem> items;
                const ScoreCell& cell = gCellGrid(c, line);
                // A list number of 0 means the cell has no items. Items are numbered from 1 and
                // copied by value, so a snapshot taken before a reflow does not change with the
                // score.
                if (cell.listNumber != 0)
                    for (int n = 1; n <= cell.itemCount; ++n) items.push_back(*CellItem(c, line, n));
                out.push_back(items);
            }
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

    void ChangeNotesPerRow(int notes) {
        const int oldEnd = gEndColumn;
        // BeginLineWidthChange has to run while gEndColumn still describes the old rows. The old
        // end is saved first because ApplyLineWidthChange needs it after the global has been
        // overwritten.
        BeginLineWidthChange();
        gEndColumn = gFirstNoteColumn + notes;
        ApplyLineWidthChange(oldEnd);
    }
};

TEST_F(LineWidthTest, ThreeSystemsGoFrom48To36NotesAndBackKeepingEveryItemInReadingOrder) {
    MakeRows(2, 5, 48);
    for (int line = 0; line <= 5; ++line) {
        Head(line, line % 2 == 0 ? 0 : 3, 2);
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
            // Each cell gets a barline or a note, so no position is empty. Some cells hold two
            // items: column 10 gets both a barline and a lyric, which must move together.
            if (c % 4 == 2) SetItemAttr(c, line, kSlotBarline, 2, 4);
            else Note(c, line, 1 + (c + line) % 7);
            if (c % 5 == 0) SetItemAttr(c, line, kSlotFirstLyric, 2, 89);
        }
    }
    const auto voice0 = ReadingOrder(0), voice1 = ReadingOrder(1);

    ChangeNotesPerRow(36);
    EXPECT_EQ(gEndColumn, gFirstNoteColumn + 36);
    // Two voices times four systems make eight lines, 0 to 7.
    EXPECT_EQ(ScoreLastLine(), 7);  // four systems of 36 hold 144 = 3 x 48 positions
    EXPECT_EQ(ReadingOrder(0), voice0);
    EXPECT_EQ(ReadingOrder(1), voice1);
    for (int line = 0; line <= 7; ++line)
        EXPECT_EQ(HeadOf(line), (LineHeadRecord{19, static_cast<int16_t>(line % 2 == 0 ? 0 : 3), 2}))
            << "line " << line;

    ChangeNotesPerRow(48);
    EXPECT_EQ(ScoreLastLine(), 5);
    EXPECT_EQ(ReadingOrder(0), voice0);
    EXPECT_EQ(ReadingOrder(1), voice1);
    UndoStep();  // a reflow drops the undo history: nothing to take back
    EXPECT_EQ(ReadingOrder(0), voice0);
}

TEST_F(LineWidthTest, WiderRowsScaleTheLineCountByTheEndColumns) {
    MakeRows(1, 23, 54);
    for (int line = 0; line <= 23; ++line) {
        Head(line, 0, 1);
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c) Note(c, line, 1 + line % 7);
    }
    const auto before = ReadingOrder(0);
    ChangeNotesPerRow(108);
    EXPECT_EQ(ScoreLastLine(), 12);  // 23 x 57 / 111 rounded
    EXPECT_EQ(ReadingOrder(0), before);
    for (int c = gFirstNoteColumn; c < gEndColumn; ++c) EXPECT_EQ(gCellGrid(c, 12).listNumber, 0);
    EXPECT_EQ(HeadOf(12), (LineHeadRecord{19, 0, 1})) << "a new line takes its voice's head";
}

TEST_F(LineWidthTest, NarrowerRowsGrowTheScoreUntilTheWholeContentFits) {
    MakeRows(1, 11, 108);
    for (int line = 0; line <= 11; ++line)
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c) Note(c, line, 1 + c % 7);
    const auto before = ReadingOrder(0);
    ChangeNotesPerRow(54);
    // 12 x 108 = 1296 notes need 24 rows of 54, so the last line is 23.
    EXPECT_EQ(ScoreLastLine(), 23);  // the end-column ratio alone would give 22
    EXPECT_EQ(ReadingOrder(0), before);
}

TEST_F(LineWidthTest, LineHeadsTravelWithTheContentThatBeginsTheirLine) {
    // One voice, the key changes at the start of every old line.
    MakeRows(1, 3, 54);
    for (int line = 0; line <= 3; ++line) {
        Head(line, 0, static_cast<int16_t>(line + 1));
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c) Note(c, line, 1);
    }
    ChangeNotesPerRow(108);
    // New line 1 begins with the content of old line 2.
    EXPECT_EQ(HeadOf(0).key, 1);
    EXPECT_EQ(HeadOf(1).key, 3);
}

TEST_F(LineWidthTest, BlockDeleteEmptiesMarkedCellsKeepsBarlinesAndIsUndoable) {
    MakeRows(1, 1, 54);
    for (int c = gFirstNoteColumn; c < 12; ++c) Note(c, 0, 1 + c % 7);
    // Column 8 now holds a note and a barline, the one cell in the block where the delete must
    // remove one item and keep another.
    SetItemAttr(8, 0, kSlotBarline, 2, 4);
    Note(20, 0, 5);
    gCurrentTool = 33;  // a copy tool marks what it copies
    gBlockCopyKind = 2;
    gEditColumn = 5;
    gBlockStartLine = 0;
    // The end column is exclusive: the block covers columns 5 to 10, and the note in column 11
    // must survive.
    gBlockEndColumn = 11;
    gBlockEndLine = 0;
    gEditCopy.Copyn2();
    gCurrentTool = 0;
    ASSERT_EQ(gBlockMarked, 1);

    DeleteSelectedBlock();
    for (int c = 5; c < 11; ++c) {
        if (c == 8) {
            EXPECT_EQ(GetItemAttr(8, 0, kSlotBarline, 2), 4);
            EXPECT_EQ(GetItemAttr(8, 0, kSlotMiddle, 2), 0);
        } else {
            EXPECT_EQ(gCellGrid(c, 0).listNumber, 0) << "column " << c;
        }
    }
    EXPECT_EQ(GetItemAttr(4, 0, kSlotMiddle, 3), 1 + 4 % 7);
    EXPECT_EQ(GetItemAttr(11, 0, kSlotMiddle, 3), 1 + 11 % 7);
    EXPECT_EQ(GetItemAttr(20, 0, kSlotMiddle, 3), 5);
    // The block stays marked after its contents are gone.
    EXPECT_EQ(gBlockMarked, 1);

    // A single undo must bring back the whole block, including the note that shared column 8 with
    // the barline.
    UndoStep();
    for (int c = 5; c < 11; ++c) EXPECT_EQ(GetItemAttr(c, 0, kSlotMiddle, 3), 1 + c % 7) << c;
    EXPECT_EQ(GetItemAttr(8, 0, kSlotBarline, 2), 4);
}

TEST_F(LineWidthTest, BlockDeleteWithoutAMarkedBlockChangesNothing) {
    MakeRows(1, 1, 54);
    Note(5, 0, 3);
    // The cell carries a selection item while gBlockMarked is 0, which shows that the flag decides
    // whether anything is deleted.
    SetItemAttr(5, 0, kSlotSelection, 2, 1);
    gBlockMarked = 0;
    DeleteSelectedBlock();
    EXPECT_EQ(GetItemAttr(5, 0, kSlotMiddle, 3), 3);
}

TEST_F(LineWidthTest, AllVoicePasteMakesRoomAndOneUndoTakesItBack) {
    MakeRows(1, 1, 54);
    for (int c = 3; c < 8; ++c) Note(c, 0, c - 2);
    gBlockCopyKind = 1;
    gEditColumn = 3;
    gBlockStartLine = 0;
    // With the end exclusive, the copy takes columns 3 and 4, degrees 1 and 2.
    gBlockEndColumn = 5;
    gBlockEndLine = 0;
    gEditCopy.Copyn();
    gEditColumn = 3;
    gEditLine = 0;
    const int redraws = Window().redraws;
    WriteBlock(0);
    // The two pasted columns come first and the old notes 1 to 5 move from columns 3 to 7 to
    // columns 5 to 9.
    const std::vector<int> expected = {1, 2, 1, 2, 3, 4, 5};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(GetItemAttr(3 + i, 0, kSlotMiddle, 3), expected[i]) << i;
    EXPECT_GT(Window().redraws, redraws);
    UndoStep();
    for (int c = 3; c < 8; ++c) EXPECT_EQ(GetItemAttr(c, 0, kSlotMiddle, 3), c - 2);
    // Column 8 held a shifted note after the paste, so finding it empty shows that the undo also
    // took back the shift.
    EXPECT_EQ(gCellGrid(8, 0).listNumber, 0);
}

}  // namespace
}  // namespace notarion::testing
