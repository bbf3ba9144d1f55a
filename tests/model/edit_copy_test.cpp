/*
 * Checks copying and pasting blocks of cells and opening or closing space in a line, within a
 * measure, across barlines and for all voices together. The commands take much of their input from
 * globals such as gEditColumn, gBlockEndColumn, gInsertDeleteCount and gCurrentTool, so a test
 * sets these first. A copy fills gBufferCells, and a paste writes the buffer from the edit
 * position on. Results are compared as maps from column to note degree, or as snapshots taken
 * before a command and after its undo.
 */
#include <functional>

#include "block_fixture.h"
#include "model/settings.h"

namespace notarion {
namespace {

using Map = std::map<int, int>;

// The last line is kept among the float settings, so it is cast before being compared with line
// numbers.
int LastLine() { return static_cast<int>(gSettingsFloats[kSettingLastLine]); }

// The end column is not part of the block: from 3 to 7 copies columns 3 to 6, four cells. Copyn2
// takes its block from these globals, so they must be set before the call.
void CopyOneVoice(int fromColumn, int line, int toColumn, int toLine) {
    gEditColumn = fromColumn;
    gBlockStartLine = line;
    gBlockEndColumn = toColumn;
    gBlockEndLine = toLine;
    gBlockCopyKind = 2;
    gEditCopy.Copyn2();
}

// The step is opened before the paste, so that one UndoStep takes back the paste and nothing
// earlier.
void PasteOneVoice(int column, int line) {
    gEditColumn = column;
    gEditLine = line;
    BeginUndoStep();
    gEditCopy.Writen2();
}

TEST_F(BlockTest, OneVoiceCopyLeavesBarlineEntriesEmptyAndPasteSkipsTargetBarlines) {
    Note(3, 0, 1);
    Note(4, 0, 2);
    Bar(5, 0);
    Note(6, 0, 3);
    CopyOneVoice(3, 0, 7, 0);
    EXPECT_EQ(gBlockCellCount, 4);
    EXPECT_EQ(gEditCopy.CopyBz, 2);
    EXPECT_EQ(BufferHeaderCopyKind(), 2);
    // Buffer entries count from 1, so entry 3 is column 5. It keeps its place but has no item
    // list, which preserves the spacing without copying the barline.
    EXPECT_EQ(gBufferCells[3].listNumber, 0);  // the barline column
    EXPECT_NE(gBufferCells[4].listNumber, 0);

    Bar(5, 1);  // barline in the same column: note for note
    PasteOneVoice(3, 1);
    EXPECT_EQ(Degrees(1), (Map{{3, 1}, {4, 2}, {6, 3}}));
    EXPECT_TRUE(IsBar(5, 1));

    Bar(4, 2);  // one column earlier: the note of that column waits, the rest lands one later
    PasteOneVoice(3, 2);
    // Entry 2 is due in column 4, meets the barline and goes to 5; the empty entry 3 then falls on
    // 6 and entry 4 on 7.
    EXPECT_EQ(Degrees(2), (Map{{3, 1}, {5, 2}, {7, 3}}));
    EXPECT_TRUE(IsBar(4, 2));
}

TEST_F(BlockTest, PastesGrowTheScoreInsteadOfDroppingTheRest) {
    Make(1, 3);
    Note(3, 0, 1);
    Note(4, 0, 2);
    Note(5, 0, 3);
    CopyOneVoice(3, 0, 6, 0);
    PasteOneVoice(55, 3);
    EXPECT_EQ(Degree(55, 3), 1);
    EXPECT_EQ(Degree(56, 3), 2);
    EXPECT_EQ(Degree(3, 4), 3);
    EXPECT_EQ(LastLine(), 4);

    Make(2, 7);
    Note(10, 0, 1);
    Note(10, 1, 2);
    Note(11, 0, 3);
    gEditColumn = 10;
    gBlockStartLine = 0;
    gBlockEndColumn = 12;
    gBlockEndLine = 1;
    gBlockCopyKind = 1;
    gEditCopy.Copyn();
    // Two columns, 10 and 11, times two voices give four cells.
    EXPECT_EQ(gBlockCellCount, 4);
    EXPECT_EQ(BufferHeaderVoiceCount(), 2);
    gEditColumn = 56;
    gEditLine = 6;
    BeginUndoStep();
    gEditCopy.Writen();
    EXPECT_EQ(Degree(56, 6), 1);
    EXPECT_EQ(Degree(56, 7), 2);
    EXPECT_EQ(Degree(3, 8), 3);
    EXPECT_EQ(LastLine(), 9);  // a whole system more
}

TEST_F(BlockTest, CopyMarksTheBlockOnlyForTheCopyToolsAndMarksAreCleared) {
    Note(3, 0, 1);
    // Tool 33 is one of those that mark the copied block. A mark is an item in slot 47 with code
    // 1, written to empty cells as well, and clearing sets its code to 0 without removing the
    // item.
    gCurrentTool = 33;
    CopyOneVoice(3, 0, 5, 0);
    EXPECT_EQ(GetItemCode(3, 0, 47, 2), 1);
    EXPECT_EQ(GetItemCode(4, 0, 47, 2), 1);
    EXPECT_EQ(gBlockMarked, 1);
    EXPECT_EQ(gBufferCells[1].itemCount, 1);  // the mark is not part of the copied cell
    ClearSelectionMarks();
    EXPECT_EQ(GetItemCode(3, 0, 47, 2), 0);
    EXPECT_EQ(GetItemCode(4, 0, 47, 2), 0);

    gCurrentTool = 0;
    CopyOneVoice(3, 0, 5, 0);
    // Column 4 never had a note, so the cleared mark is its item number 1.
    EXPECT_EQ(LocateItemBySlot(4, 0, 47), 1);  // the old cleared item, no new mark
    EXPECT_EQ(GetItemCode(4, 0, 47, 2), 0);
}

TEST_F(BlockTest, InsertInMeasureWithoutClosingBarlineChangesNothing) {
    Note(5, 0, 1);
    Note(6, 0, 2);
    const auto before = Take(20);
    // No barline follows column 5 on this line, so there is no measure end to move the notes
    // towards, and the command leaves the score alone.
    InsertSpaceInMeasure(5, 0);
    EXPECT_EQ(Take(20), before);
}

TEST_F(BlockTest, InsertInFullMeasureDropsTheLastNoteSaysSoAndUndoBringsItBack) {
    Note(16, 0, 1);
    Note(17, 0, 2);
    Note(18, 0, 3);
    Bar(20, 0);
    Note(21, 0, 4);
    const auto before = Take(20);
    gInsertDeleteCount = 2;
    gBlockCellCount = 7;
    InsertSpaceInMeasure(16, 0);
    // With a width of 2, note 1 goes from 16 to 18 and note 2 from 17 to 19. Note 3 would land on
    // the barline in 20 and is dropped, while note 4 in the next measure stays at 21.
    EXPECT_EQ(Degrees(0), (Map{{18, 1}, {19, 2}, {21, 4}}));
    EXPECT_TRUE(IsBar(20, 0));
    EXPECT_EQ(gEditCopy.DroppedCells(), 1);
    EXPECT_EQ(Window().StatusBar1.Panels[1], MeasureFullDropText());
    EXPECT_EQ(gBlockCellCount, 7);  // a copied block can still be pasted
    UndoStep();
    EXPECT_EQ(Take(20), before);
}

TEST_F(BlockTest, DeleteInMeasureStopsAtTheBarline) {
    for (int c = 16; c <= 19; ++c) Note(c, 0, c - 15);
    Bar(20, 0);
    Note(21, 0, 5);
    gCurrentTool = 67;
    DeleteSpace(16, 0);
    // Note 1 is deleted and the other three move one column left. Column 19 stays empty, because
    // tool 67 does not pull note 5 over the barline.
    EXPECT_EQ(Degrees(0), (Map{{16, 2}, {17, 3}, {18, 4}, {21, 5}}));
    EXPECT_TRUE(IsBar(20, 0));
}

TEST_F(BlockTest, DeleteAcrossMeasuresHopsOverTheBarline) {
    Bar(20, 0);
    Note(21, 0, 5);
    Note(22, 0, 6);
    gCurrentTool = 68;
    DeleteSpace(19, 0);
    // The barline is passed over when columns are counted: column 21 follows column 19, so note 5
    // goes to 19 and note 6 to 21, while the barline keeps column 20.
    EXPECT_EQ(Degrees(0), (Map{{19, 5}, {21, 6}}));
    EXPECT_TRUE(IsBar(20, 0));

    // The keyboard delete takes the note at the cursor and stops at the barline like tool 67.
    gMoveMode = 2;
    // gCurrentTool is still 68 here, so gMoveMode has to take precedence; with tool 68 in effect,
    // note 6 would be pulled to column 19.
    DeleteSpace(19, 0);
    EXPECT_EQ(Degrees(0), (Map{{21, 6}}));
}

TEST_F(BlockTest, InsertAcrossMeasuresFlowsThroughBarlinesAndGrowsTheScore) {
    Make(1, 1);
    Note(19, 0, 1);
    Bar(20, 0);
    Note(21, 0, 2);
    Note(56, 1, 9);
    InsertSpaceAcrossMeasures(19, 0);
    EXPECT_EQ(Degrees(0), (Map{{21, 1}, {22, 2}}));
    EXPECT_TRUE(IsBar(20, 0));
    EXPECT_EQ(Degree(3, 2), 9);
    EXPECT_EQ(LastLine(), 2);
}

TEST_F(BlockTest, TwoCellsNeverMeetWhenABarlineLiesWithinTheMoveWidth) {
    Note(10, 0, 1);
    Note(11, 0, 2);
    Bar(12, 0);
    gInsertDeleteCount = 2;
    InsertSpaceAcrossMeasures(10, 0);
    // Adding 2 to each column and then stepping off the barline would send both notes to 13, since
    // 10 gives 12 and 11 gives 13. Counting the free columns without the barline gives 13 and 14.
    EXPECT_EQ(Degrees(0), (Map{{13, 1}, {14, 2}}));
}

TEST_F(BlockTest, EndColumnCellAndNextLineStartBothSurvive) {
    Make(1, 3);
    using Command = std::function<void()>;
    for (const auto& [name, command, expected] :
         std::vector<std::tuple<const char*, Command, int>>{
             {"insert all voices", [] { InsertSpaceAllVoices(3, 0); }, 4},
             {"insert across measures", [] { InsertSpaceAcrossMeasures(3, 0); }, 4},
             {"delete all voices", [] { DeleteSpaceAllVoices(3, 1); }, 3},
             {"delete across measures", [] { DeleteSpace(3, 1); }, 3}}) {
        SCOPED_TRACE(name);
        Make(1, 3);
        Note(57, 0, 7);
        // The expected column also picks the start: an insert moves the note from 3 to 4, a delete
        // from 4 to 3. Column 57 lies behind the last note column, so its cell must neither move
        // nor be overwritten by the cells passing between the lines.
        Note(expected == 4 ? 3 : 4, 1, 8);
        command();
        EXPECT_EQ(Degree(57, 0), 7);
        EXPECT_EQ(Degree(expected, 1), 8);
    }
}

TEST_F(BlockTest, WholeRowInsertMovesEverySystemDownAndCarriesTheLyricTexts) {
    Make(2, 3);
    // A width of a whole row moves complete systems: with two voices each line goes down by 2 and
    // the notes keep their columns.
    gInsertDeleteCount = gEndColumn - gFirstColumn;
    gToolSubState = 9;
    gLyricInsertArmed = 1;
    Note(3, 0, 1);
    Note(10, 1, 2);
    Note(56, 2, 3);
    Note(5, 3, 4);
    const char16_t* texts[] = {u"a", u"b", u"c", u"d"};
    for (int l = 0; l < 4; ++l) LyricTextOfLine(l) = texts[l];
    InsertSpaceAllVoices(3, 0);
    EXPECT_EQ(Degree(3, 2), 1);
    EXPECT_EQ(Degree(10, 3), 2);
    EXPECT_EQ(Degree(56, 4), 3);
    EXPECT_EQ(Degree(5, 5), 4);
    EXPECT_EQ(LastLine(), 5);
    EXPECT_EQ(LyricTextOfLine(0), u"");
    EXPECT_EQ(LyricTextOfLine(1), u"");
    EXPECT_EQ(LyricTextOfLine(2), u"a");
    EXPECT_EQ(LyricTextOfLine(5), u"d");

    // Deleting has its own flag for the lyric texts, separate from the one that was set for the
    // insert.
    gLyricDeleteArmed = 1;
    DeleteSpaceAllVoices(3, 0);
    EXPECT_EQ(Degree(3, 0), 1);
    EXPECT_EQ(Degree(5, 3), 4);
    EXPECT_EQ(LyricTextOfLine(0), u"a");
    EXPECT_EQ(LyricTextOfLine(3), u"d");
    EXPECT_EQ(LyricTextOfLine(5), u"");
}

TEST_F(BlockTest, LyricTextsMoveOnlyWhenArmed) {
    Make(1, 3);
    gInsertDeleteCount = gEndColumn - gFirstColumn;
    LyricTextOfLine(0) = u"a";
    InsertSpaceAllVoices(3, 0);
    EXPECT_EQ(LyricTextOfLine(0), u"a");
    EXPECT_EQ(LyricTextOfLine(1), u"");
}

TEST_F(BlockTest, AllVoiceDeleteDropsTheDeletedColumnsAndPullsTheRestBack) {
    Make(1, 3);
    Note(3, 0, 1);
    Note(4, 0, 2);
    Note(5, 0, 3);
    Note(3, 1, 4);
    const auto before = Take(10);
    gInsertDeleteCount = 2;
    DeleteSpaceAllVoices(4, 0);
    EXPECT_EQ(Degrees(0), (Map{{3, 1}, {55, 4}}));
    EXPECT_EQ(Degrees(1), Map{});
    UndoStep();
    EXPECT_EQ(Take(10), before);
}

TEST_F(BlockTest, WholeRowChoiceMovesANoteColumnRowWidth) {
    gInsertDeleteCount = gEndColumn - gFirstColumn;
    gEditColumn = 10;
    // From a note column, a whole row means the note columns alone; from gFirstColumn it is the
    // full width. Any other chosen count, such as 3 below, is used unchanged.
    EXPECT_EQ(OneVoiceMoveWidth(), gEndColumn - gFirstNoteColumn);
    gEditColumn = gFirstColumn;
    EXPECT_EQ(OneVoiceMoveWidth(), gEndColumn - gFirstColumn);
    gInsertDeleteCount = 3;
    gEditColumn = 10;
    EXPECT_EQ(OneVoiceMoveWidth(), 3);
}

// Every command is one undo step that brings back every cell it changed, grown lines included.
TEST_F(BlockTest, OneUndoRestoresEveryCommand) {
    using Command = std::function<void()>;
    const std::vector<std::pair<const char*, Command>> commands = {
        {"insert in measure", [] { InsertSpaceInMeasure(4, 0); }},
        {"insert across measures", [] { InsertSpaceAcrossMeasures(4, 0); }},
        {"delete in measure", [] { gCurrentTool = 67; DeleteSpace(4, 0); }},
        {"delete across measures", [] { gCurrentTool = 68; DeleteSpace(4, 0); }},
        {"insert all voices", [] { InsertSpaceAllVoices(4, 0); }},
        {"delete all voices", [] { DeleteSpaceAllVoices(4, 0); }},
        {"paste one voice",
         [] {
             CopyOneVoice(3, 0, 30, 0);
             PasteOneVoice(40, 3);
         }},
        {"paste all voices",
         [] {
             gEditColumn = 3;
             gBlockStartLine = 0;
             gBlockEndColumn = 30;
             gBlockEndLine = 1;
             gBlockCopyKind = 1;
             gEditCopy.Copyn();
             gEditColumn = 50;
             gEditLine = 2;
             BeginUndoStep();
             gEditCopy.Writen();
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        Make(2, 3);
        gInsertDeleteCount = 3;
        for (int c = 3; c <= 56; c += 2) {
            Note(c, 0, c);
            Note(c + 1, 1, c);
            Note(c, 2, c + 100);
        }
        // The barlines close the measures that the in-measure commands need, and give the other
        // commands something to step over.
        for (int l = 0; l <= 3; ++l) {
            Bar(20, l);
            Bar(38, l);
        }
        const auto before = Take(40);
        command();
        // Without this check a command that did nothing would pass, because the comparison after
        // the undo would hold anyway.
        ASSERT_NE(Take(40), before);
        UndoStep();
        EXPECT_EQ(Take(40), before);
    }
}

}  // namespace
}  // namespace notarion
