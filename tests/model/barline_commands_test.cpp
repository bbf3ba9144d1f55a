
/*
 * Runs the barline, rest-filling, tidy and staff-shift commands on small in-memory scores and
 * checks the grid they leave behind. A typical test places notes and barlines, takes a snapshot
 * with Take, runs one command, reads the result through helpers such as Barlines and Degrees, and
 * compares a second snapshot after UndoStep. The commands work on global settings, voice data and
 * a replaceable CompilePerformanceOrder, so the fixture sets a known start before a test and puts
 * the hook and voice data back after it.
 */
#include "block_fixture.h"
#include "model/barline_commands.h"
#include "model/measure_check.h"
#include "model/play_order.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"

namespace notarion {
namespace {

class BarlineCommandsTest : public BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        // The voice count test compares a message title with its simplified Chinese text, so the
        // language has to be fixed first.
        SetGlobalTextsSimplified();
        gBarsPerRowMode = 0;
        // Starting at 0 lets the default barline test see the command itself set the width, which
        // it expects to be 18 afterwards.
        gBarlineColumnThreshold = 0;
        gScoreModified = 0;
        gSettingsFloats[kSettingMeterNumerator] = 4;
        gSettingsFloats[kSettingMeterDenominator] = 4;
    }
    void TearDown() override {
        // Two tests put their own lambda in this global. Left there, it would replace the real
        // compiler for whatever test runs next in the same process.
        CompilePerformanceOrder = &CompilePerformanceOrderDefault;
        // The staff shift tests change notation types, and these entries are global too, so they
        // go back to their defaults.
        for (auto& info : gVoiceInfo) info = VoiceInfo{};
    }
    static int CountNotes(int lastLine) {
        int count = 0;
        for (int l = 0; l <= lastLine; ++l) count += static_cast<int>(Degrees(l).size());
        return count;
    }
    static int LastLine() { return static_cast<int>(gSettingsFloats[kSettingLastLine]); }
};

// A row has 54 note columns, 3 to 56, so three measures of 18 end at 20, 38 and 56. One UndoStep
// must take back the barlines of all 16 lines, which means the command may not open a new step per
// line.
TEST_F(BarlineCommandsTest, DefaultBarlinesFallOnTwentyThirtyEightAndFiftySixInOneUndoStep) {
    const auto before = Take(20);
    AddBarlinesToEmptyRows();
    for (int l = 0; l <= 15; ++l) EXPECT_EQ(Barlines(l), (std::vector<int>{20, 38, 56})) << l;
    EXPECT_EQ(gBarlineColumnThreshold, 18);
    UndoStep();
    EXPECT_EQ(Take(20), before);

    // With this mode at -1 the command must leave the grid as it was, although every row is empty
    // again after the undo.
    gBarsPerRowMode = -1;
    AddBarlinesToEmptyRows();
    EXPECT_EQ(Take(20), before);
}

TEST_F(BarlineCommandsTest, SystemsWithABarlineAreSkippedFromThatLineOn) {
    Make(2, 3);
    Bar(10, 0);  // first line of system 0: the whole system is skipped
    Bar(12, 3);  // second line of system 1: its first line still gets barlines
    AddBarlinesToEmptyRows();
    EXPECT_EQ(Barlines(0), std::vector<int>{10});
    EXPECT_EQ(Barlines(1), std::vector<int>{});
    EXPECT_EQ(Barlines(2), (std::vector<int>{20, 38, 56}));
    EXPECT_EQ(Barlines(3), std::vector<int>{12});
}

TEST_F(BarlineCommandsTest, RemoveAllBarlinesClearsTheBarlineSlotAndTheUndoHistory) {
    Note(5, 0, 1);
    Bar(10, 0);
    Bar(20, 1, 248);
    SetItemAttr(20, 1, 45, 4, u"D.C.");
    CompilePerformanceOrder(0);  // the row-start mark 253 at the head column
    // Puts a recorded cell into the undo history, so that the disabled undo and redo entries
    // checked at the end show a history that was really dropped.
    BeginUndoStep();
    RecordCellForUndo(5, 0);
    gBlockMarked = 1;
    // An item outside the barline slot 45. The command is expected to remove it together with the
    // block mark, while the note in the same cell stays.
    SetItemAttr(5, 0, 47, 2, 1);
    gSettingsDialogVoice = 3;
    RemoveAllBarlines();
    EXPECT_EQ(Barlines(0), std::vector<int>{});
    EXPECT_EQ(Barlines(1), std::vector<int>{});
    EXPECT_EQ(GetItemText(20, 1, 45, 4), u"");
    EXPECT_EQ(Degree(5, 0), 1);
    EXPECT_EQ(GetItemCode(5, 0, 47, 2), 0);
    EXPECT_EQ(gBlockMarked, 0);
    EXPECT_EQ(gScoreModified, 1);
    EXPECT_EQ(gSettingsDialogVoice, 0);
    EXPECT_FALSE(Window().undofh.Enabled);
    EXPECT_FALSE(Window().redofh.Enabled);
}

// The result has three values: 1 when the count is unchanged and no box is shown, 2 after Yes, and
// 0 after No. Callers therefore can't treat it as a plain yes or no without deciding what 1 and 2
// mean to them.
TEST_F(BarlineCommandsTest, VoiceCountChangeAsksOnlyForADifferentCount) {
    ScopedMessageBoxes boxes;
    EXPECT_EQ(ConfirmVoiceCountChange(gVoiceCount), 1);
    EXPECT_TRUE(boxes.boxes.shown.empty());
    boxes.boxes.QueueAnswer(kAnswerYes);
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_EQ(ConfirmVoiceCountChange(gVoiceCount + 1), 2);
    EXPECT_EQ(ConfirmVoiceCountChange(gVoiceCount + 1), 0);
    // Fatal on purpose: the checks below index shown[0], which would be out of range if no box had
    // appeared.
    ASSERT_EQ(boxes.boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgVoiceCountChangeWarning);
    EXPECT_EQ(boxes.boxes.shown[0].title, u"设置警报");
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(boxes.boxes.shown[0].icon, MsgIcon::Warning);
}

// The lambdas installed as compiler capture nothing, so they leave what they saw in these globals.
// The -1 is neither fill mode, 0 or 1, and so stands for a lambda that has not run.
int gCompileCalls = 0;
int gFillModeSeen = -1;

TEST_F(BarlineCommandsTest, ErrorCheckToggleShowsItsStateOnItsOwnButton) {
    gCompileCalls = 0;
    CompilePerformanceOrder = [](int32_t) { ++gCompileCalls; };
    gErrorCheckOn = 0;
    // Released beforehand so that the check after the first toggle proves a24 was left alone while
    // a32 was pressed.
    CurrentScoreWindow().SetToolbarButtonPressed(u"a24", false);
    ToggleErrorCheck();
    EXPECT_EQ(gErrorCheckOn, 1);
    EXPECT_TRUE(Window().ToolbarButtonPressed(u"a32"));
    EXPECT_FALSE(Window().ToolbarButtonPressed(u"a24"));
    ToggleErrorCheck();
    EXPECT_EQ(gErrorCheckOn, 0);
    EXPECT_FALSE(Window().ToolbarButtonPressed(u"a32"));
    // The performance order is compiled again on both toggles, when the check goes off as well as
    // when it goes on.
    EXPECT_EQ(gCompileCalls, 2);
}

TEST_F(BarlineCommandsTest, FillWithRestsRunsTheCompilerInFillModeInsideOneUndoStep) {
    CompilePerformanceOrder = [](int32_t) {
        gFillModeSeen = gFillRestsMode;
        // The cell is recorded before the note is written, since undo restores the recorded
        // content. The test opens no step itself, so the undo below works only if
        // FillMeasuresWithRests opened one before calling the compiler.
        RecordCellForUndo(6, 0);
        Note(6, 0, 0);
    };
    FillMeasuresWithRests();
    EXPECT_EQ(gFillModeSeen, 1);
    EXPECT_EQ(gFillRestsMode, 0);
    EXPECT_NE(gCellGrid(6, 0).listNumber, 0);
    UndoStep();
    EXPECT_EQ(gCellGrid(6, 0).listNumber, 0);
}

TEST_F(BarlineCommandsTest, StaffShiftMovesOnlyStaffPositionsOfStaffLines) {
    Make(2, 3);
    gVoiceInfo[0].notationType = kVoiceStaff;
    gVoiceInfo[1].notationType = kVoiceJianpu;
    gPageTable[0].firstLine = 0;
    gPageTable[0].lastLine = 3;
    // The shift finds its lines through the page table and this shown-line mapping, so both have
    // to describe page 0 before the call.
    for (int l = 0; l <= 3; ++l) {
        gShownLineToLine[l] = l;
        gLineLayouts[l].page = 0;
    }
    for (int slot : {-3, 20, 44, 45, 47, 48, 57}) {
        SetItemAttr(10, 0, slot, 2, slot == 45 ? 4 : 5);
        SetItemAttr(10, 1, slot, 2, 5);
    }
    const auto before = Take(5);
    ShiftStaffItemsUpOnPage(0);
    std::vector<int> slots;
    for (int n = 1; n <= gCellGrid(10, 0).itemCount; ++n) slots.push_back(CellItem(10, 0, n)->slot);
    EXPECT_EQ(slots, (std::vector<int>{-3, 19, 43, 45, 47, 48, 57}));  // the top position stays
    const std::pair<int, int> numbered{10, 1};
    // The use of at makes a missing cell throw, so the comparison can't pass merely because the
    // cell is absent from both snapshots.
    EXPECT_EQ(Take(5).at(numbered), before.at(numbered));  // numbered line untouched
    EXPECT_EQ(gScoreModified, 1);
    UndoStep();
    EXPECT_EQ(Take(5), before);
}

// A staff cell's items after a shift of the page up or down: every item stays on a position a
// score file stores (-3 to 44), a cell never holds two items on one slot, and the items that
// cannot move (at the edge, or next to an item there) keep their slots.
TEST_F(BarlineCommandsTest, StaffShiftKeepsEveryItemOnItsOwnStaffPosition) {
    struct Case {
        int step;
        std::vector<int> before, after;
    };
    // A blocked item blocks its neighbour in turn: in the second case -3 is at the edge, so -2 and
    // -1 stay as well, and only 5 moves to 4. The expected lists are in stored order, not sorted
    // by slot, as {44, 20} becoming {44, 21} shows.
    const Case cases[] = {
        {-1, {-3, 10}, {-3, 9}},
        {-1, {-3, -2, -1, 5}, {-3, -2, -1, 4}},
        {-1, {-2, 0, 44}, {-3, -1, 43}},
        {+1, {44, 20}, {44, 21}},
        {+1, {42, 43, 44}, {42, 43, 44}},
        {+1, {-3, 41, 43}, {-2, 42, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + (c.step < 0 ? " up" : " down"));
        Make(1, 1);
        gVoiceInfo[0].notationType = kVoiceStaff;
        gPageTable[0].firstLine = 0;
        gPageTable[0].lastLine = 1;
        for (int l = 0; l <= 1; ++l) {
            gShownLineToLine[l] = l;
            gLineLayouts[l].page = 0;
        }
        for (int slot : c.before) SetItemAttr(10, 0, slot, 2, 5);
        const auto before = Take(1);
        ShiftStaffItemsOnPage(0, c.step);
        std::vector<int> slots;
        for (int n = 1; n <= gCellGrid(10, 0).itemCount; ++n) slots.push_back(CellItem(10, 0, n)->slot);
        EXPECT_EQ(slots, c.after);
        // The case {42, 43, 44} moves nothing, so there is no change for an undo to take back.
        if (c.before != c.after) {
            UndoStep();
            EXPECT_EQ(Take(1), before);
        }
    }
}

TEST_F(BarlineCommandsTest, TidyNeverShrinksTheScore) {
    Make(1, 3);
    Note(3, 0, 1);
    Note(4, 1, 2);
    TidyScore();
    EXPECT_EQ(LastLine(), 3);
    EXPECT_EQ(CountNotes(3), 2);

    Make(1, 63);
    TidyScore();
    EXPECT_EQ(LastLine(), 175);

    Make(3, 5);
    TidyScore();
    EXPECT_EQ(LastLine(), 5);  // a whole system, not less than before
}

TEST_F(BarlineCommandsTest, TidyEvensMeasuresToTheMeasureWidthAndUndoRestoresIt) {
    // The degree equals the starting column, so the map expected below shows where each single
    // note went: the note from column 3 ends at 6, the one from column 8 at 24.
    for (int c = 3; c <= 6; ++c) Note(c, 0, c);
    Bar(7, 0);
    for (int c = 8; c <= 11; ++c) Note(c, 0, c);
    Bar(12, 0);
    gBarlineColumnThreshold = 18;
    const auto before = Take(60);
    TidyScore();
    ASSERT_FALSE(Barlines(0).empty());
    EXPECT_EQ(Barlines(0)[0], 20);
    // Four quarters share a measure of 18 columns at a spacing of 4. The first measure counts from
    // column 2 and gives 6, 10, 14 and 18; the second counts from its barline at 20 and gives 24,
    // 28, 32 and 36.
    EXPECT_EQ(Degrees(0), (std::map<int, int>{{6, 3}, {10, 4}, {14, 5}, {18, 6}, {24, 8}, {28, 9}, {32, 10}, {36, 11}}));
    EXPECT_EQ(Barlines(0)[1], 38);
    EXPECT_EQ(GetItemAttr(6, 0, 23, 8), 3);  // each quarter a beat of its own
    UndoStep();
    EXPECT_EQ(Take(60), before);
}

TEST_F(BarlineCommandsTest, TidyKeepsEveryNoteOfAnOverfullMeasure) {
    // These 28 notes can't fit into 18 columns, so tidying has to spread them over more room. With
    // the note after the barline the total is 29, counted up to LastLine() because the score may
    // have grown.
    for (int c = 3; c <= 30; ++c) Note(c, 0, c);
    Bar(31, 0);
    Note(33, 0, 99);
    gBarlineColumnThreshold = 18;
    TidyScore();
    EXPECT_EQ(CountNotes(LastLine()), 29);
}

TEST_F(BarlineCommandsTest, TidyKeepsTheBarlinesOfASystemAligned) {
    Make(2, 3);
    for (int l = 0; l <= 1; ++l) {
        Note(3, l, 1);
        // An eighth is 24 units long, so a quarter and an eighth fill 72 of the 192 units of 4/4.
        // Such short measures still get the full width, with barlines at 20 and 38 in both voices.
        Note(4, l, 2, 24);
        Bar(7, l);
        Note(8, l, 3, 6);
        Bar(12, l);
    }
    gBarlineColumnThreshold = 18;
    TidyScore();
    EXPECT_EQ(Barlines(0), (std::vector<int>{20, 38}));
    EXPECT_EQ(Barlines(1), Barlines(0));
    EXPECT_EQ(CountNotes(LastLine()), 6);
}

TEST_F(BarlineCommandsTest, TidyStepThreeGroupsNumberedNotesByBeats) {
    // The two eighths of 24 units fill a quarter beat of 48, so the first gets group 1 and the
    // second, which ends the beat, group 3.
    Note(3, 0, 1, 24);
    Note(4, 0, 2, 24);
    Note(5, 0, 3, 12);
    Note(6, 0, 4, 6);
    Note(7, 0, 5, 24);
    Note(8, 0, 6, 24);
    Bar(10, 0);
    // The step is run directly instead of through TidyScore, so the test opens the undo step
    // itself.
    BeginUndoStep();
    GlobalTidyStep3();
    auto group = [](int c) { return GetItemAttr(c, 0, 23, 8); };
    EXPECT_EQ((std::vector<int>{group(3), group(4), group(5), group(6), group(7), group(8)}),
              (std::vector<int>{1, 3, 3, 0, 1, 3}));
}

// A 4/4 score with a change to 6/8 at its second measure: eight eighths in measure 1, six in
// measure 2. Each measure's eighths are grouped by its own beat (pairs in 4/4, each eighth a
// beat of its own in 6/8), whichever of the two meters drawing or playing left in force.
TEST_F(BarlineCommandsTest, TidyStepThreeGroupsEachMeasureByItsOwnMeter) {
    struct Case {
        const char* name;
        int32_t numeratorInForce, denominatorInForce;
    };
    for (const Case& c : {Case{"the opening in force", 4, 4}, Case{"the change in force", 6, 8}}) {
        SCOPED_TRACE(c.name);
        Make(1, 3);
        SetStartState(4, 4, 100);
        MeasureState& change = MeasureStateAt(1);
        // Copies the opening state first, so that measure 2 differs from measure 1 in its meter
        // alone.
        change = MeasureStateAt(0);
        change.meterNumerator = 6;
        change.meterDenominator = 8;
        for (int column = 3; column <= 10; ++column) Note(column, 0, 1, 24);
        Bar(11, 0);
        for (int column = 12; column <= 17; ++column) Note(column, 0, 2, 24);
        Bar(18, 0);
        RenumberMeasures();
        gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(c.numeratorInForce);
        gSettingsFloats[kSettingMeterDenominator] = static_cast<float>(c.denominatorInForce);
        BeginUndoStep();
        GlobalTidyStep3();
        std::vector<int> first, second;
        for (int column = 3; column <= 10; ++column) first.push_back(GetItemAttr(column, 0, 23, kAttrGroup));
        for (int column = 12; column <= 17; ++column) second.push_back(GetItemAttr(column, 0, 23, kAttrGroup));
        // The beat of 4/4 is 48 units, two eighths, hence 1 then 3. In 6/8 it is 24 units, so each
        // eighth ends its own beat and gets 3.
        EXPECT_EQ(first, (std::vector<int>{1, 3, 1, 3, 1, 3, 1, 3})) << "4/4: eighths in pairs";
        EXPECT_EQ(second, (std::vector<int>{3, 3, 3, 3, 3, 3})) << "6/8: an eighth a beat";
    }
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// Where a barline put at a row's start goes, and whether it begins the row's first measure: two
// voices, rows of 54 note columns (3 to 56); what the row before holds at its end, what the row
// holds at its start, and the column the barline is put at.
TEST_F(BarlineCommandsTest, ABarlineAtARowsStartGoesWhereItReads) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> notes;     // (column, line)
        std::vector<std::pair<int, int>> barlines;  // (column, line), written through the system
        int column;                                 // put at, in the second system (lines 2 and 3)
        int expected;
        bool beginsFirstMeasure;  // a barline at the expected column
    };
    const int first = gFirstNoteColumn, counted = gFirstColumn + 2;
    ASSERT_EQ(counted, first + 1) << "the numbering counts from the column after the first note column";
    const Case cases[] = {
        {"after a row ending with its barline", {{50, 0}, {6, 2}}, {{55, 0}}, counted, first, true},
        {"at the first note column after it", {{50, 0}, {6, 2}}, {{55, 0}}, first, first, true},
        {"an empty column after the barline", {{50, 0}}, {{54, 0}}, counted, first, true},
        {"music of the other voice after it", {{50, 0}, {56, 1}}, {{54, 0}}, counted, counted, false},
        {"music running on", {{56, 0}}, {}, first, counted, false},
        {"music running on, a note at the counted column", {{56, 0}, {counted, 3}}, {}, first, first, false},
        {"a note at the first note column", {{50, 0}, {first, 2}}, {{55, 0}}, counted, counted, false},
        {"inside the row", {{50, 0}}, {{55, 0}}, counted + 1, counted + 1, false},
        {"an empty row before, ending with a barline", {}, {{56, 0}}, counted, first, true},
        {"an empty row before without barlines: the score's start", {}, {}, counted, first, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh score for each case, since notes and barlines of the one before would change
        // what the row start reads.
        Make(2, 7);
        for (const auto& [column, line] : c.notes) Note(column, line, 1);
        for (const auto& [column, line] : c.barlines) {
            Bar(column, line);
            Bar(column, line + 1);
        }
        EXPECT_EQ(RowStartBarlineColumn(c.column, 2), c.expected);
        EXPECT_EQ(RowStartBarlineColumn(c.column, 3), c.expected) << "from the other voice's line";
        EXPECT_EQ(BeginsRowsFirstMeasure(c.expected, 3), c.beginsFirstMeasure);
    }
    // The first system: nothing before it.
    Make(2, 7);
    // With no system before it, the row start counts as the start of a measure, and a note further
    // in, at column 6, doesn't change that.
    EXPECT_EQ(RowStartBarlineColumn(counted, 0), first);
    EXPECT_TRUE(BeginsRowsFirstMeasure(first, 1));
    Note(counted + 2, 0, 1);
    EXPECT_EQ(RowStartBarlineColumn(counted, 1), first);
}

}  // namespace
}  // namespace notarion
