// The click dispatch and the handlers of the symbol, barline, block, text, grace, range and
// user-symbol tools: what each click writes, and that one Undo takes the click back whole.
#include "input/tool_category.h"

#include <functional>

#include "click_fixture.h"
#include "input/grace_dialog.h"
#include "input/small_dialogs.h"
#include "model/edit_copy.h"
#include "model/page_layout.h"
#include "model/cell_ops.h"
#include "model/line_tables.h"
#include "layout/systems.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

TEST(ToolCategoryTest, EveryCodeHasItsCategory) {
    struct Row {
        int category;
        std::vector<int> codes;
    };
    const Row rows[] = {
        {1, {1, 2, -11, -12, 10, 57, 88, 69, 70, 62}},
        {3, {95, 32, 40, 61, 71}},
        {8, {96, 92, 97, 98, 99, 100}},
        {13, {3, 4, 5, 6, 7, 8}},
        {11, {-13, -14, -15, -16}},
        {2, {26, 31, 38, 39, 23, 9, 19, 60}},
        {9, {11, 12, 13, 14, 15, 16, 17, 42, 43, 44, 45, 46, 47, 48, 49, 50, 72, 73, 74, 75, 76, 77, 78, 79}},
        {10, {-1, -2, -3, -4, -5, -6, -7}},
        {4, {20, 21, 22, 28, 29, 18, 89, 90, 91, 58, 59, 41}},
        {5, {51, 52, 30, 53, 24, 27}},
        {6, {33, 34, 36, 37, 64, 65, 66, 67, 68, 35}},
        {7, {54, 80, 81, 83, 82, 84, 85, 86, 87, 55, 56, 25}},
        {12, {101, 340, 1001, 5000}},
        {0, {0, -8, -17, 63, 93, 94, 200 - 200}},
    };
    for (const Row& row : rows)
        for (int code : row.codes) EXPECT_EQ(CategoryOfTool(code), row.category) << code;
}

class DispatchTest : public ClickTest {
protected:
    // One click that changes the score: one undo step; Undo gives the cells as before, Redo as
    // after.
    void ExpectOneStep(const Snapshot& before, int undoIndexBefore) {
        const Snapshot after = TakeSnapshot(7);
        EXPECT_NE(after, before);
        EXPECT_EQ(gUndoIndex, (undoIndexBefore + 1) % kUndoRingSize);
        EXPECT_EQ(gScoreModified, 1);
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before);
        RedoStep();
        EXPECT_EQ(TakeSnapshot(7), after);
    }
    // A click that is refused or changes nothing: score, undo ring and modified flag stay.
    void ExpectNothing(int tool, int column, int line, int slot) {
        const Snapshot before = TakeSnapshot(7);
        const int undoIndex = gUndoIndex, newest = gUndoNewest;
        const int nextCount = gUndoRing[(undoIndex + 1) % kUndoRingSize].count;
        const int modified = gScoreModified;
        EXPECT_FALSE(Click(tool, column, line, slot));
        EXPECT_EQ(TakeSnapshot(7), before);
        EXPECT_EQ(gUndoIndex, undoIndex);
        EXPECT_EQ(gUndoNewest, newest);
        EXPECT_EQ(gUndoRing[(undoIndex + 1) % kUndoRingSize].count, nextCount);
        EXPECT_EQ(gScoreModified, modified);
    }
};

TEST_F(DispatchTest, RefusedClicksLeaveScoreUndoAndModifiedFlag) {
    Build(kVoiceJianpu, 2);
    Note(8, 0, 4);
    Click(46, 9, 0, 23);  // one step to keep
    gScoreModified = 0;
    Bar(12, 0);
    ExpectNothing(46, gFirstColumn, 0, 23);     // the line-head column
    ExpectNothing(46, gEndColumn, 0, 23);       // column gEndColumn
    ExpectNothing(46, 12, 0, 23);               // a barline column
    ExpectNothing(-3, 10, 0, 23);               // a staff tool on a numbered line
    ExpectNothing(46, 10, 0, 47);               // a slot below 46
    gClickOnlyInput = 1;
    ExpectNothing(46, 10, 0, 0);                // a point on no line
    gInputLocked = 1;
    ExpectNothing(46, 10, 0, 23);
    gInputLocked = 0;
    input.services.keyEntryMode = true;
    ExpectNothing(46, 10, 0, 23);
}

TEST_F(DispatchTest, ANoteClickIsOneStep) {
    Build(kVoiceJianpu);
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(46, 10, 0, 23));
    EXPECT_EQ(Degree(10, 0), 4);
    EXPECT_EQ(gCursorColumn, 10);
    ExpectOneStep(before, 0);
}

// The group marks the measure check writes into the measure's other notes are in the step.
TEST_F(DispatchTest, TheGroupMarksOfTheMeasureAreInTheClicksStep) {
    Build(kVoiceJianpu);
    Bar(4, 0);
    Bar(13, 0);
    Note(5, 0, 1, 24);
    const Snapshot before = TakeSnapshot(7);
    PressButton(75);
    ASSERT_TRUE(Click(45, 6, 0, 23));
    EXPECT_EQ(GetItemAttr(5, 0, 23, kAttrGroup), 1);
    EXPECT_EQ(GetItemAttr(6, 0, 23, kAttrGroup), 3);
    ExpectOneStep(before, 0);
}

TEST_F(DispatchTest, SymbolTools) {
    struct Case {
        int tool, slot, code, codeSlot;
    };
    const Case cases[] = {
        {18, 14, kCodeFermata, 14}, {20, 28, kCodeAccent, 28},         {21, 28, kCodeStaccato, 28},
        {22, 28, kCodeTenuto, 28},  {41, 23, kCodeRepeatMeasure, 23}, {28, 23, kCodeOctaveUpLine, 30},
        {28, 20, kCodeOctaveUpLine, 16}, {29, 10, kCodeOctaveDownLine, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        Build(kVoiceJianpu);
        const Snapshot before = TakeSnapshot(7);
        ASSERT_TRUE(Click(c.tool, 10, 0, c.slot));
        EXPECT_EQ(GetItemCode(10, 0, c.codeSlot, kAttrCode), c.code);
        ExpectOneStep(before, 0);
    }
}

TEST_F(DispatchTest, BarlinesGoThroughTheSystem) {
    const std::pair<int, int> tools[] = {{54, 4},    {55, 248}, {56, 249}, {80, 241}, {81, 242}, {82, 244},
                                         {83, 245}, {84, 246}, {85, 247}, {86, 250}, {87, 251}};
    for (auto [tool, code] : tools) {
        SCOPED_TRACE(tool);
        Build(kVoiceJianpu, 3);
        const Snapshot before = TakeSnapshot(7);
        ASSERT_TRUE(Click(tool, 10, 4, 20));  // the middle voice of the second system
        for (int line = 3; line <= 5; ++line) EXPECT_EQ(GetItemCode(10, line, 45, kAttrCode), code) << line;
        EXPECT_EQ(GetItemCode(10, 2, 45, kAttrCode), 0);
        ExpectOneStep(before, 0);
    }
    // On a cell with a note after the row's first nothing is written; on the row's first note
    // the barline goes to the row's start. Tool 25 writes only the clicked slot.
    Build(kVoiceJianpu, 3);
    Note(9, 4, 2);
    Note(10, 4, 1);
    ExpectNothing(54, 10, 4, 30);
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(54, 9, 4, 23));
    for (int line = 3; line <= 5; ++line) EXPECT_EQ(GetItemCode(gFirstNoteColumn, line, 45, kAttrCode), 4) << line;
    EXPECT_EQ(GetItemCode(9, 4, 45, kAttrCode), 0);
    ExpectOneStep(before, 0);
    ASSERT_TRUE(Click(25, 11, 4, 30));
    EXPECT_EQ(GetItemCode(11, 4, 30, kAttrCode), 91);
    EXPECT_EQ(GetItemCode(11, 3, 45, kAttrCode), 0);
}

class BlockClickTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        Build(kVoiceJianpu, 2);
        Note(5, 0, 1);
        Note(6, 0, 2);
        Note(5, 1, 16);
    }
    // Copies with the tool from (first) to (second) in two clicks.
    void Copy(int tool, int firstColumn, int firstLine, int secondColumn, int secondLine) {
        PressButton(tool);
        ClickCell(firstColumn, firstLine, 23);
        EXPECT_EQ(gTwoClickStep, 1);
        ClickCell(secondColumn, secondLine, 23);
        EXPECT_EQ(gTwoClickStep, 0);
    }
};

TEST_F(BlockClickTest, ASecondCornerBeforeTheFirstMakesItTheStart) {
    Copy(33, 7, 0, 5, 0);
    EXPECT_EQ(gEditColumn, 5);
    EXPECT_EQ(gBlockEndColumn, 7);
    EXPECT_EQ(gBlockStartLine, 0);
    EXPECT_EQ(gBlockEndLine, 0);
    EXPECT_EQ(gBlockCopyKind, 1);
    EXPECT_FALSE(Window().ToolbarButtonPressed(u"a33"));
    EXPECT_TRUE(Window().ToolbarButtonEnabled(u"a64"));
    EXPECT_FALSE(Window().ToolbarButtonEnabled(u"a65"));
}

TEST_F(BlockClickTest, CopyAllVoicesThenPasteIntoAllVoices) {
    Copy(33, 5, 0, 7, 0);
    const Snapshot before = TakeSnapshot(7);
    const int undoIndex = gUndoIndex;
    ASSERT_TRUE(Click(64, 20, 0, 23));
    EXPECT_EQ(Degree(20, 0), 1);
    EXPECT_EQ(Degree(21, 0), 2);
    EXPECT_EQ(Degree(20, 1), 16);
    EXPECT_FALSE(Window().ToolbarButtonPressed(u"a64"));
    ExpectOneStep(before, undoIndex);
}

TEST_F(BlockClickTest, PastesOfTheWrongKindAreRefused) {
    Copy(33, 5, 0, 7, 0);
    ExpectNothing(65, 20, 0, 23);
    EXPECT_FALSE(Window().ToolbarButtonPressed(u"a65"));
    EXPECT_EQ(gBlockPendingStep, 0);
    Copy(34, 5, 0, 7, 0);
    EXPECT_EQ(gBlockCopyKind, 2);
    ExpectNothing(64, 20, 0, 23);
    ASSERT_TRUE(Click(65, 20, 0, 23));
    EXPECT_EQ(Degree(20, 0), 1);
    EXPECT_EQ(Degree(21, 0), 2);
    EXPECT_EQ(Degree(20, 1), 0);
}

TEST_F(BlockClickTest, ABlockOfAnotherVoiceCountIsNotPastedIntoAllVoices) {
    Copy(33, 5, 0, 7, 0);
    Build(kVoiceJianpu, 3);
    ExpectNothing(64, 20, 0, 23);
}

// Insert mode with the whole-row count: a click in a note column shifts every voice by the
// row's note columns, so the line's notes move one system down, then the note is entered.
TEST_F(DispatchTest, InsertModeWithTheWholeRowCount) {
    Build(kVoiceJianpu);
    Note(10, 0, 2);
    gInsertModeOn = 1;
    gInsertDeleteCount = gEndColumn - gFirstColumn;
    const int saved = gBlockCellCount;
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(44, 10, 0, 23));
    EXPECT_EQ(Degree(10, 0), 1);
    EXPECT_EQ(Degree(10, 1), 2);
    EXPECT_EQ(gBlockCellCount, saved);
    ExpectOneStep(before, 0);
    gInsertModeOn = 0;
}

// A one-system, two-voice score laid out on its page, its final barline in the last note column.
// An insert in all voices or a paste in all voices that runs past the system grows the score;
// the click lays the new system out, so the barline and notes moved there are on a page.
TEST_F(BlockClickTest, SystemsAClickAddsAreLaidOutOnPages) {
    struct Case {
        const char* name;
        std::function<bool()> click;
        std::vector<std::pair<int, int>> expected;  // (column, line) of items past the first system
    };
    const int last = gEndColumn - 1;
    const std::vector<Case> cases = {
        {"insert one column in all voices",
         [this] {
             gInsertModeOn = 1;
             gInsertDeleteCount = 1;
             const bool changed = Click(44, 10, 0, 23);
             gInsertModeOn = 0;
             return changed;
         },
         {{gFirstNoteColumn, 2}, {gFirstNoteColumn, 3}}},
        {"paste in all voices",
         [this, last] {
             Copy(33, 5, 0, 8, 0);
             return Click(64, last - 1, 0, 23);
         },
         {{gFirstNoteColumn, 2}, {gFirstNoteColumn + 2, 2}, {gFirstNoteColumn + 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreBuilder().Voices(2).LastLine(1).Notation(kVoiceJianpu).Build();
        Note(5, 0, 1);
        Note(6, 0, 2);
        Note(7, 0, 4);
        Note(5, 1, 16);
        Bar(last, 0, kCodeFinalBarline);
        Bar(last, 1, kCodeFinalBarline);
        ResetUndoRings();
        BuildShownLineList();
        ComputeLineHeights(0);
        ASSERT_EQ(gPageTable[gLastPageIndex].lastLine, 1);

        ASSERT_TRUE(c.click());
        ASSERT_EQ(ScoreLastLine(), 3) << "one system added";
        for (const auto& [column, line] : c.expected) {
            EXPECT_TRUE(CellInGrid(column, line) && gCellGrid(column, line).itemCount > 0)
                << column << "," << line;
            const int32_t shown = gLineToShownLine[line];
            EXPECT_EQ(gShownLineToLine[shown], line) << line;
            EXPECT_LE(shown, gPageTable[gLastPageIndex].lastLine) << "line " << line << " is on a page";
        }
        EXPECT_EQ(gPageTable[gLastPageIndex].lastLine, gLineToShownLine[3]);
    }
}

TEST_F(DispatchTest, ATextItemKeepsItsFieldsApart) {
    Build(kVoiceJianpu);
    input.services.textDialogScript = [] { gForm10.Text1 = u"A~B"; };
    gForm10.FontSize = 14;
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(26, 10, 0, 12));
    EXPECT_EQ(GetItemCode(10, 0, 12, kAttrCode), kCodeText);
    EXPECT_EQ(GetItemText(10, 0, 12, kAttrText), u"A～B~" + gDefaultFontName + u"~False~False~14~");
    ExpectOneStep(before, 0);
    // The next text click on the item shows its text.
    input.services.textDialogScript = [] { EXPECT_EQ(gForm10.Text1, u"A～B"); };
    gForm10.Text1.clear();
    Click(26, 10, 0, 12);
    EXPECT_EQ(input.services.textDialogsShown, 2);
}

TEST_F(DispatchTest, AGraceClickAnchorsAtSlot20AndItsDialogWritesIntoTheSameStep) {
    Build(kVoiceJianpu);
    Note(10, 0, 4);
    input.services.graceDialogScript = [] {
        Form9Model form;
        form.Form_Load();
        form.Command7_Click(2);  // "3"
        form.Command8_Click(1);  // ":"
        form.Command9_Click(1);  // "="
        form.Command1_Click();
        form.Command5_Click();
    };
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(23, 10, 0, 35));
    EXPECT_EQ(GetItemCode(10, 0, 20, kAttrCode), kCodeGraceBefore);
    EXPECT_EQ(GetItemAttr(10, 0, 21, kAttrPitch), 4);
    EXPECT_EQ(GetItemAttr(10, 0, 21, kAttrOctave), 12);
    EXPECT_EQ(GetItemAttr(10, 0, 21, kAttrDuration), 48);
    EXPECT_EQ(GetItemAttr(10, 0, 21, kAttrAccidental), 0);
    ExpectOneStep(before, 0);
}

TEST_F(DispatchTest, TheRangeToolGroupsItsRangeAsOneStep) {
    Build(kVoiceJianpu);
    for (int c = 5; c <= 8; ++c) Note(c, 0, 1, 24);
    PressButton(60);
    EXPECT_FALSE(Click(60, 8, 0, 23));  // the first corner changes nothing
    EXPECT_EQ(gRangeClickStep, 1);
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(ClickCell(5, 0, 23));  // before the first: it becomes the start
    EXPECT_EQ(gRangeClickStep, 2);
    for (int c = 5; c <= 8; ++c) EXPECT_EQ(GetItemAttr(c, 0, 23, kAttrGroup), c == 5 ? 1 : c == 8 ? 3 : 2);
    ExpectOneStep(before, 0);
}

TEST_F(DispatchTest, AUserSymbolTakesTheSetsCode) {
    Build(kVoiceJianpu);
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(101, 10, 0, 14));
    EXPECT_EQ(gCurrentTool, 1001);
    EXPECT_EQ(GetItemCode(10, 0, 14, kAttrCode), 1001);
    ExpectOneStep(before, 0);
}

// While a keyboard performance waits for its place, a click only marks the place.
TEST_F(DispatchTest, AClickDuringAKeyboardPerformanceOnlyMarksThePlace) {
    Build(kVoiceJianpu);
    input.services.keyboardSessionBusy = true;
    ExpectNothing(46, 12, 0, 23);
    EXPECT_EQ(gCursorColumn, 12);
    EXPECT_EQ(input.services.keyboardPerformanceShown, 1);
}

TEST_F(DispatchTest, WhileTheGraceButtonIsTheLastOneEveryClickUsesSlot20) {
    Build(kVoiceJianpu);
    PressButton(23);
    for (int slot : {-2, 23, 40}) {
        ClickCell(10 + slot / 10, 0, slot);
        EXPECT_EQ(GetItemCode(10 + slot / 10, 0, 20, kAttrCode), kCodeGraceBefore) << slot;
    }
    EXPECT_EQ(input.services.graceDialogsShown, 3);
}

TEST_F(DispatchTest, ArcClicksGoToTheArcEntry) {
    Build(kVoiceStaff);
    static std::vector<int> calls;
    calls.clear();
    StartStaffArc = [](int32_t&, int32_t&, int32_t&) { calls.push_back(1); };
    FinishStaffArc = [](int32_t&, int32_t&, int32_t&) { calls.push_back(2); };
    StartJianpuArc = [](int32_t&, int32_t&, int32_t&) { calls.push_back(3); };
    PressButton(52);
    ClickCell(10, 0, 20);
    EXPECT_EQ(gSlurEntryState, 2);
    gTwoClickStep = 1;
    ClickCell(12, 0, 20);
    PressButton(24);  // a volta goes to the numbered entry on any line
    ClickCell(12, 0, 16);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    ResetArcClickState();
}

}  // namespace
}  // namespace notarion
