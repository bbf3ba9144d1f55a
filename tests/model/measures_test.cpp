#include "render/measure_number.h"
#include "model/measures.h"

#include <gmock/gmock.h>

#include <functional>
#include <utility>
#include <vector>

#include "model/cell_ops.h"
#include "model/score_helpers.h"
#include "model/score_store.h"

#include "model_fixture.h"
#include "recording_target.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

using ::testing::ElementsAre;

class MeasuresTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ClearMeasureStates();
        gBarNumberInterval = 0;
        gBarNumberBoxOff = 0;
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gZoom = 1;
        gFontZoom = 1;
    }
    static int32_t Index(int column, int line) { return gCellGrid(column, line).measureIndex; }
};

TEST_F(MeasuresTest, ScoreWithoutBarlinesCountsNothingAndWritesNoRecord) {
    MakeScore(2, 5);
    const MeasureStateTable before = gMeasureStates;
    const int32_t inUse = MeasureRecordsInUse();
    SetItemAttr(10, 1, 23, 2, -1);
    RenumberMeasures();
    EXPECT_EQ(gMeasureCount, 0);
    EXPECT_EQ(Index(10, 1), 0);
    EXPECT_TRUE(gMeasureStates == before);
    EXPECT_EQ(MeasureRecordsInUse(), inUse);
}

TEST_F(MeasuresTest, OnlyBarlinesOfTheLastVoiceCount) {
    MakeScore(2, 3);
    Bar(10, 0);  // voice 0 only: no measure
    Bar(20, 1);  // last voice of system 0
    Bar(30, 2);  // voice 0 of system 1
    RenumberMeasures();
    EXPECT_EQ(gMeasureCount, 1);
    EXPECT_EQ(Index(15, 0), 0);
    EXPECT_EQ(Index(15, 1), 0);
    EXPECT_EQ(Index(20, 0), 1);
    EXPECT_EQ(Index(20, 1), 1);
    EXPECT_EQ(Index(35, 2), 1);
}

TEST_F(MeasuresTest, CountedCodes) {
    const std::pair<int, bool> codes[] = {{4, true},    {241, true},  {243, true},
                                          {249, true},  {250, true},  {251, true},
                                          {252, false}, {253, false}, {240, false},
                                          {19, false}};
    for (auto [code, counted] : codes) {
        MakeScore(1, 0);
        Bar(10, 0, code);
        RenumberMeasures();
        EXPECT_EQ(gMeasureCount, counted ? 1 : 0) << code;
    }
    EXPECT_EQ(IsBarOrJumpCode(252), 0);
    EXPECT_TRUE(IsBarlineCode(252));
    EXPECT_EQ(IsBarOrJumpCode(253), 1);
    EXPECT_EQ(IsBarOrJumpCodeForLoad(253), 1);
    EXPECT_EQ(IsBarOrJumpCode(240), 0);
}

TEST_F(MeasuresTest, EdgeColumns) {
    MakeScore(1, 0);
    Bar(gFirstColumn + 1, 0);  // not scanned
    Bar(gEndColumn, 0);        // not scanned
    RenumberMeasures();
    EXPECT_EQ(gMeasureCount, 0);
    Bar(gFirstColumn + 2, 0);
    Bar(gEndColumn - 1, 0);  // final barline of the line
    RenumberMeasures();
    EXPECT_EQ(gMeasureCount, 2);
    EXPECT_EQ(Index(gFirstColumn + 2, 0), 1);
    EXPECT_EQ(Index(gEndColumn - 1, 0), 2);
    // The line head and the last column are never stamped.
    EXPECT_EQ(Index(gFirstColumn, 0), 0);
    EXPECT_EQ(Index(gFirstColumn + 1, 0), 0);
    EXPECT_EQ(Index(gEndColumn, 0), 0);
}

TEST_F(MeasuresTest, FourVoicesStampEveryLineOfTheSystem) {
    MakeScore(4, 7);
    Bar(20, 3);
    Bar(20, 7);
    RenumberMeasures();
    EXPECT_EQ(gMeasureCount, 2);
    for (int line = 4; line <= 7; ++line) {
        EXPECT_EQ(Index(19, line), 1) << line;
        EXPECT_EQ(Index(20, line), 2) << line;
    }
    EXPECT_EQ(Index(20, 2), 1);
    EXPECT_NE(gCellDataIndex(20, 7).record, 0);
    EXPECT_EQ(gCellDataIndex(20, 6).record, 0);
}

// A numbering pass after an edit stamps every cell as a pass over a score just made does, though
// it stamps again only the systems written since the last pass and those whose first measure
// moved. The edits follow one another on one score of three voices and eight systems.
TEST_F(MeasuresTest, EveryEditLeavesTheStampsOfAFreshPass) {
    constexpr int kVoices = 3;
    constexpr int kSystems = 8;
    MakeScore(kVoices, kVoices * kSystems - 1);
    const auto lastLineOf = [](int system) { return system * kVoices + kVoices - 1; };
    for (int s = 0; s < kSystems; ++s) {
        Bar(20, lastLineOf(s));
        Bar(40, lastLineOf(s));
    }
    RenumberMeasures();
    ASSERT_EQ(gMeasureCount, 2 * kSystems);
    const auto removeBar = [](int column, int line) {
        RemoveCellItem(column, line, LocateItemBySlot(column, line, kSlotBarline));
    };
    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"a barline added in system 1: the measures after it a measure later",
         [&] { Bar(30, lastLineOf(1)); }},
        {"a note in system 5: no measure moves", [&] { SetItemAttr(25, 5 * kVoices, 23, 2, -1); }},
        {"a barline taken out of system 3", [&] { removeBar(40, lastLineOf(3)); }},
        {"a barline of system 2 turned into one the numbering does not count",
         [&] { CellItem(20, lastLineOf(2), LocateItemBySlot(20, lastLineOf(2), kSlotBarline))->code = 252; }},
        {"one barline added in system 0 and one taken out of system 6: the systems between move",
         [&] {
             Bar(10, lastLineOf(0));
             removeBar(20, lastLineOf(6));
         }},
        {"a barline in a voice that does not count", [&] { Bar(30, 4 * kVoices); }},
        {"barlines added in two systems, the later one first",
         [&] {
             Bar(35, lastLineOf(6));
             Bar(25, lastLineOf(2));
         }},
        {"a barline added in the last system", [&] { Bar(50, lastLineOf(kSystems - 1)); }},
        {"one system written twice, with a pass between",
         [&] {
             Bar(15, lastLineOf(5));
             RenumberMeasures();
             Bar(55, lastLineOf(5));
         }},
        {"a system written, and the final barline search taking its own list before the pass",
         [&] {
             Bar(45, lastLineOf(4));
             int32_t column = 0;
             FindFinalBarline(column);
         }},
        {"the score a system shorter", [&] { gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLineOf(kSystems - 2)); }},
        {"the score a system longer again, with a barline in it",
         [&] {
             gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLineOf(kSystems - 1));
             Bar(30, lastLineOf(kSystems - 1));
         }},
    };
    // The stamps of the score's lines (those beyond its last line are not the numbering's).
    const auto stamps = [] {
        std::vector<int32_t> out;
        for (int line = 0; line <= ScoreLastLine(); ++line)
            for (int c = gFirstColumn; c <= gEndColumn; ++c) out.push_back(std::as_const(gCellGrid)(c, line).measureIndex);
        return out;
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply();
        RenumberMeasures();
        const std::vector<int32_t> after = stamps();
        const int32_t count = gMeasureCount;
        // The same grid made anew: the next pass stamps every system.
        const GridTable<ScoreCell> copy = gCellGrid;
        gCellGrid = copy;
        for (int line = 0; line <= ScoreLastLine(); ++line)
            for (int c = gFirstColumn; c <= gEndColumn; ++c) gCellGrid.Unmarked(c, line).measureIndex = 0;
        RenumberMeasures();
        EXPECT_EQ(count, gMeasureCount);
        EXPECT_EQ(after, stamps());
    }
}

// The record in force in a measure follows the score at once: a barline inserted before a change
// moves the measures after it on, with one numbering pass, and the records themselves are never
// written by the numbering.
TEST_F(MeasuresTest, TheRecordInForceFollowsAnInsertedBarlineAtOnce) {
    MakeScore(1, 0);
    MeasureStateAt(2).changeFlag = 1;
    MeasureStateAt(2).tempo = 150;
    Bar(10, 0);
    Bar(20, 0);
    Bar(30, 0);
    RenumberMeasures();
    const MeasureStateTable before = gMeasureStates;
    const auto tempoAt = [](int column) { return RecordOfMeasureAt(column, 0).tempo; };
    const int32_t opening = MeasureStateAt(0).tempo;
    ASSERT_NE(opening, 150);
    EXPECT_EQ(tempoAt(15), opening);  // measure 1: the opening
    EXPECT_EQ(tempoAt(25), 150);  // measure 2, the change
    EXPECT_EQ(tempoAt(35), 150);

    Bar(15, 0);  // inserted into measure 1: the cells from column 15 on are a measure later
    RenumberMeasures();
    EXPECT_EQ(gMeasureCount, 4);
    EXPECT_EQ(Index(15, 0), 2);
    EXPECT_EQ(Index(30, 0), 4);
    EXPECT_EQ(tempoAt(12), opening);
    EXPECT_EQ(tempoAt(17), 150);  // now measure 2
    EXPECT_EQ(tempoAt(25), 150);
    EXPECT_EQ(tempoAt(35), 150);
    EXPECT_TRUE(gMeasureStates == before) << "the numbering writes no record";
}

TEST_F(MeasuresTest, SettingsInForceAtACell) {
    MakeScore(2, 1);
    MeasureState& initial = MeasureStateAt(0);
    initial.changeFlag = 1;
    initial.meterNumerator = 4;
    initial.meterDenominator = 4;
    initial.voiceProgram[1] = 40;
    MeasureState& change = MeasureStateAt(2);
    change.changeFlag = 1;
    change.meterNumerator = 3;
    change.meterDenominator = 8;
    change.voiceProgram[1] = 73;
    for (int c : {10, 20, 30}) Bar(c, 1);
    RenumberMeasures();
    EXPECT_EQ(Index(25, 1), 2);
    EXPECT_EQ(GetMeasureMeterNumerator(25, 1), 4);  // index 2: the change is not yet in force
    EXPECT_EQ(GetMeasureMeterNumerator(30, 1), 3);
    EXPECT_EQ(GetMeasureMeterDenominator(40, 0), 8);
    EXPECT_EQ(GetMeasureVoiceProgram(40, 1), 73);
    EXPECT_EQ(GetMeasureVoiceProgram(40, 0), 0);
    EXPECT_EQ(GetMeasureMeterNumerator(gFirstColumn, 1), 4);  // the line head: record 0
}

TEST_F(MeasuresTest, RecordsBeyondFiveThousandMeasuresAreInForce) {
    MakeScore(1, 99);
    for (int line = 0; line <= 99; ++line)
        for (int c = gFirstColumn + 2; c <= gEndColumn - 1; ++c) Bar(c, line);
    MeasureStateAt(5100).changeFlag = 1;
    MeasureStateAt(5100).tempo = 150;
    RenumberMeasures();
    const int32_t count = 100 * (gEndColumn - gFirstColumn - 2);
    EXPECT_EQ(gMeasureCount, count);
    EXPECT_EQ(RecordOfMeasure(5101).tempo, 150);
    EXPECT_EQ(RecordOfMeasure(count).tempo, 150);
    EXPECT_EQ(&RecordOfMeasure(5099), &gMeasureStates[0]);
    const RecordsInForce records;
    for (int32_t m : {0, 5099, 5100, 5101, count})
        EXPECT_EQ(&records.OfMeasure(m), &RecordOfMeasure(m)) << m;
}

// Every record handed out counts as in use, the table's growth included; a clear leaves only
// record 0.
TEST_F(MeasuresTest, RecordsInUseReachTheHighestRecordHandedOut) {
    struct Step {
        int32_t record;
        int32_t inUse;
    };
    const Step steps[] = {{-1, 1}, {0, 1}, {7, 8}, {3, 8}, {5000, 5001}, {6000, 6001}, {-5, 6001}};
    EXPECT_EQ(MeasureRecordsInUse(), 1);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.record);
        if (s.record != -1) MeasureStateAt(s.record);
        EXPECT_EQ(MeasureRecordsInUse(), s.inUse);
    }
    ClearMeasureStates();
    EXPECT_EQ(MeasureRecordsInUse(), 1);
}

// --- Drawing ---------------------------------------------------------------------------------

class MeasureNumberDrawing : public MeasuresTest {
protected:
    // One voice; lines 0 and 1 each with barlines at columns 10, 20 and 30: measures 1 to 6.
    void SetUp() override {
        MeasuresTest::SetUp();
        MakeScore(1, 1);
        for (int line : {0, 1})
            for (int c : {10, 20, 30}) Bar(c, line);
        RenumberMeasures();
    }
    std::vector<int32_t> DrawnNumbers() {
        std::vector<int32_t> drawn;
        for (int line : {0, 1})
            for (int c : {10, 20, 30}) {
                RecordingModelTarget target;
                DrawMeasureNumber(0, 0, c, line);
                if (target.Drew()) drawn.push_back(Index(c, line));
            }
        return drawn;
    }
};

TEST_F(MeasureNumberDrawing, FramedNumberOnTheScreen) {
    RecordingModelTarget target;
    gFontZoom = 0.8f;
    gZoom = 1.5f;
    gZoomedFonts[11].size = 10;
    gDefaultFontName = u"Noto Sans CJK TC";
    DrawMeasureNumber(1000, 2000, 20, 1);
    // The frame unit is the width of "1" in the window's font, zoomed: 1.5 x 0.8 x 100 = 120.
    EXPECT_TRUE(target.windowMeasured);
    EXPECT_THAT(target.Calls("text"), ElementsAre("text 1000,2000 [32,53] Noto Sans CJK TC 8 c0,0,0"));
    EXPECT_THAT(target.Calls("rect"), ElementsAre("rect 1060,2000 1300,2240"));
    EXPECT_TRUE(target.printer.calls.empty());
}

TEST_F(MeasureNumberDrawing, ThreeDigitsGetAFrameFourDigitsWide) {
    // 53 barlines on each line: the barline in column 10 of line 2 closes measure 113.
    MakeScore(1, 2);
    for (int line = 0; line <= 2; ++line)
        for (int c = 4; c <= 56; ++c) Bar(c, line);
    RenumberMeasures();
    RecordingModelTarget target;
    DrawMeasureNumber(0, 0, 10, 2);
    ASSERT_EQ(target.Calls("text").size(), 1u);
    EXPECT_TRUE(target.Calls("text")[0].starts_with("text 0,0 [32,49,49,51]"));
    EXPECT_THAT(target.Calls("rect"), ElementsAre("rect 50,0 450,200"));
}

TEST_F(MeasureNumberDrawing, Intervals) {
    gBarNumberInterval = 0;
    EXPECT_THAT(DrawnNumbers(), ElementsAre(1, 2, 3, 4, 5, 6));
    gBarNumberInterval = 1;
    EXPECT_THAT(DrawnNumbers(), ElementsAre(1, 3, 5));
    gBarNumberInterval = 2;
    EXPECT_THAT(DrawnNumbers(), ElementsAre(1, 4));
    // "行首显示": the first measure of every row.
    gBarNumberInterval = 7;
    EXPECT_THAT(DrawnNumbers(), ElementsAre(1, 4));
}

TEST_F(MeasureNumberDrawing, RowStartIntervalWithFourVoices) {
    MakeScore(4, 11);
    for (int line : {3, 7, 11})
        for (int c : {15, 40}) Bar(c, line);
    RenumberMeasures();
    gBarNumberInterval = 7;
    std::vector<int32_t> drawn;
    for (int line : {0, 4, 8})  // the first line of each system, as the barline drawing asks
        for (int c : {15, 40}) {
            RecordingModelTarget target;
            DrawMeasureNumber(0, 0, c, line);
            if (target.Drew()) drawn.push_back(Index(c, line));
        }
    EXPECT_THAT(drawn, ElementsAre(1, 3, 5));
}

TEST_F(MeasureNumberDrawing, MeasureZeroOnlyWithEveryNumber) {
    RecordingModelTarget target;
    gBarNumberInterval = 1;
    DrawMeasureNumber(0, 0, 5, 0);  // a cell before the first barline holds 0
    EXPECT_FALSE(target.Drew());
    gBarNumberInterval = 0;
    DrawMeasureNumber(0, 0, 5, 0);
    ASSERT_EQ(target.Calls("text").size(), 1u);
    EXPECT_TRUE(target.Calls("text")[0].starts_with("text 0,0 [32,48]"));
}

TEST_F(MeasureNumberDrawing, UnframedAndPrinted) {
    gZoomedFonts[11].size = 10;
    {
        RecordingModelTarget target;
        gBarNumberBoxOff = 1;
        DrawMeasureNumber(0, 0, 10, 0);
        EXPECT_TRUE(target.Drew());
        EXPECT_TRUE(target.windowMeasured);
        EXPECT_TRUE(target.Calls("rect").empty());
    }
    {
        RecordingModelTarget target;
        gBarNumberBoxOff = 0;
        gDrawingToPrint = 1;
        gTargetIsPrinter = -1;
        DrawMeasureNumber(0, 0, 10, 0);
        // Printing measures "1" on the print target itself and makes the text background clear.
        EXPECT_FALSE(target.windowMeasured);
        EXPECT_TRUE(target.screen.calls.empty());
        const int p = static_cast<int>(target.printer.TextWidth(u"1"));
        EXPECT_THAT(target.Calls("rect"),
                    ElementsAre("rect " + std::to_string(p / 2) + ",0 " + std::to_string(p / 2 + 2 * p) +
                                "," + std::to_string(2 * p)));
        EXPECT_EQ(target.printer.calls.back(), "transparent 1");
    }
}

TEST_F(MeasureNumberDrawing, PrintedFrameUsesTheZoomedFontOnce) {
    gZoomedFonts[11].size = 10;
    gZoom = 2;
    gFontZoom = 0.8f;
    gDrawingToPrint = 1;
    gTargetIsPrinter = 0;
    RecordingModelTarget target;
    DrawMeasureNumber(0, 0, 10, 0);
    // The print target's font is already zoomed: the width of "1" is taken as it is measured.
    EXPECT_FALSE(target.windowMeasured);
    EXPECT_THAT(target.Calls("text"), ElementsAre(::testing::AllOf(::testing::StartsWith("text 0,0 [32,49] "),
                                                                ::testing::HasSubstr(" 8 c"))));
    const int p = static_cast<int>(target.printer.TextWidth(u"1"));
    EXPECT_THAT(target.Calls("rect"), ElementsAre("rect " + std::to_string(p / 2) + ",0 " +
                                                  std::to_string(p / 2 + 2 * p) + "," + std::to_string(2 * p)));
}

}  // namespace
}  // namespace notarion
