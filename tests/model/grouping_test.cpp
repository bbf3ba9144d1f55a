// Grouping of short notes: numbered underlines and staff beams with their stem directions.
#include "model/grouping.h"

#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "model/voices.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class GroupingTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ScoreBuilder().Voices(1).LastLine(3).Build();
    }
    static void Range(int first, int last, int line = 0, int lastLine = 0) {
        gRangeStartColumn = first;
        gRangeEndColumn = last;
        gRangeStartLine = line;
        gRangeEndLine = lastLine;
    }
    static int Mark(int column, int slot) { return GetItemAttr(column, 0, slot, kAttrGroup); }
    static int Stem(int column, int slot) { return GetItemAttr(column, 0, slot, kAttrStem); }
};

TEST_F(GroupingTest, NumberedNotesOfARange) {
    struct Case {
        const char* name;
        std::vector<int> durations;  // columns 5, 6, ...
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"four eighths", {24, 24, 24, 24}, {1, 2, 2, 3}},
        {"a half note first stops at once", {6, 24}, {0, 0}},
        {"a long note cuts the group: its last note ends it", {24, 24, 24, 6}, {1, 2, 3, 0}},
        {"a lone note before a long one keeps no mark", {24, 6, 24}, {0, 0, 0}},
        {"one note is no group", {24}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreBuilder().Voices(1).LastLine(3).Build();
        for (size_t i = 0; i < c.durations.size(); ++i) Note(5 + static_cast<int>(i), 0, 1, c.durations[i]);
        Range(5, 4 + static_cast<int>(c.durations.size()));
        GroupSelectedJianpuNotes();
        for (size_t i = 0; i < c.marks.size(); ++i) EXPECT_EQ(Mark(5 + static_cast<int>(i), 23), c.marks[i]) << i;
    }
}

TEST_F(GroupingTest, ARangeOverTwoLinesGroupsNothing) {
    for (int c = 5; c <= 8; ++c) Note(c, 0, 1, 24);
    Range(5, 8, 0, 1);
    GroupSelectedJianpuNotes();
    for (int c = 5; c <= 8; ++c) EXPECT_EQ(Mark(c, 23), 0);
}

// Slots 20 and 22 weigh 4 and 2 above the middle line, 26 weighs 3 below: stems down.
TEST_F(GroupingTest, StaffWeightsTurnTheStems) {
    StaffNote(5, 0, 20, 24);
    StaffNote(6, 0, 22, 24);
    StaffNote(7, 0, 26, 24);
    Range(5, 7);
    GroupSelectedStaffNotes(0);
    EXPECT_EQ(Mark(5, 20), 1);
    EXPECT_EQ(Mark(6, 22), 2);
    EXPECT_EQ(Mark(7, 26), 3);
    for (auto [c, s] : {std::pair{5, 20}, {6, 22}, {7, 26}}) EXPECT_EQ(Stem(c, s), kStemDown);
}

TEST_F(GroupingTest, LayerRules) {
    struct Case {
        const char* name;
        int layer;
        int lastColumn;  // the range's last column
        int marks[2];
    };
    // Two notes in columns 5 and 6, well above the middle line.
    const Case cases[] = {
        {"layer 1 keeps its stems up", 1, 6, {1, 3}},
        {"small notes filling the range are marked", 3, 6, {1, 3}},
        {"small notes in a range twice as wide get no marks", 3, 8, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreBuilder().Voices(1).LastLine(3).Build();
        StaffNote(5, 0, 12, 24, 0, c.layer);
        StaffNote(6, 0, 14, 24, 0, c.layer);
        SetItemAttr(5, 0, 12, kAttrStem, kStemDown);
        Range(5, c.lastColumn);
        GroupSelectedStaffNotes(c.layer);
        EXPECT_EQ(Mark(5, 12), c.marks[0]);
        EXPECT_EQ(Mark(6, 14), c.marks[1]);
        EXPECT_EQ(Stem(5, 12), kStemUp);
        EXPECT_EQ(Stem(6, 14), kStemUp);
    }
}

TEST_F(GroupingTest, AChordIsMarkedAsOne) {
    StaffNote(5, 0, 20, 24);
    StaffNote(5, 0, 24, 24);
    StaffNote(6, 0, 22, 24);
    Range(5, 6);
    GroupSelectedStaffNotes(0);
    EXPECT_EQ(Mark(5, 20), 1);
    EXPECT_EQ(Mark(5, 24), 1);
    EXPECT_EQ(Mark(6, 22), 3);
}

// A rest in a manual range: one message, from the run of the rest's own layer; the marks
// written before it stay and are recorded for undo.
TEST_F(GroupingTest, ARestInAManualRangeStopsWithOneMessage) {
    StaffNote(5, 0, 20, 24);
    StaffNote(6, 0, 22, 24);
    StaffNote(7, 0, 23, 24);
    SetItemAttr(7, 0, 23, kAttrPitch, kStaffKindRest);
    StaffNote(8, 0, 21, 24);
    StaffNote(9, 0, 30, 24, 0, 1);
    StaffNote(10, 0, 30, 24, 0, 1);
    Range(5, 10);
    BeginUndoStep();
    for (int layer = 0; layer <= 5; ++layer) GroupSelectedStaffNotes(layer);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgManualGroupFailed);
    EXPECT_EQ(Mark(5, 20), 1);
    EXPECT_EQ(Mark(6, 22), 2);
    EXPECT_EQ(Mark(8, 21), 0);
    EXPECT_EQ(Mark(9, 30), 1);  // the other layer passes the rest by
    EXPECT_EQ(Mark(10, 30), 3);
    UndoStep();
    EXPECT_EQ(Mark(5, 20), 0);
    EXPECT_EQ(Mark(6, 22), 0);
}

// A whole-score command empties the undo rings and then regroups (an import, a notation
// conversion): with no step open the grouping records nothing, so that undo takes back no part
// of it. A step opened and given up since changes nothing; the next step opened records again.
TEST_F(GroupingTest, WithNoStepOpenTheGroupingRecordsNothing) {
    struct Case {
        const char* name;
        bool rest;  // a rest in the range: the message asks for undo
        void (*emptyRings)();
    };
    const Case cases[] = {
        {"the rings emptied, their indexes kept", false, [] {
             BeginUndoStep();
             RecordCellForUndo(9, 1);
             CreateUndoRings();
         }},
        {"the rings reset after the floor moved on", false, [] {
             for (int step = 0; step < kUndoRingSize + 1; ++step) {
                 BeginUndoStep();
                 RecordCellForUndo(9, 1);
             }
             ResetUndoRings();
         }},
        {"a rest in the range", true, [] {
             BeginUndoStep();
             RecordCellForUndo(9, 1);
             CreateUndoRings();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreBuilder().Voices(1).LastLine(3).Build();
        ResetUndoRings();
        boxes.boxes.shown.clear();
        StaffNote(5, 0, 20, 24);
        StaffNote(6, 0, 22, 24);
        StaffNote(7, 0, 21, 24);
        if (c.rest) SetItemAttr(7, 0, 21, kAttrPitch, kStaffKindRest);
        c.emptyRings();
        {
            // A step opened and given up (a refused command) leaves none open.
            UndoCheckpoint checkpoint;
            BeginUndoStep();
            checkpoint.Discard();
        }
        ASSERT_FALSE(UndoStepOpen());
        Range(5, 7);
        GroupSelectedStaffNotes(0);
        ASSERT_EQ(Mark(5, 20), 1);
        EXPECT_TRUE(OpenUndoStep().Empty());
        const int32_t index = gUndoIndex;
        UndoStep();
        EXPECT_EQ(gUndoIndex, index) << "nothing was undone";
        EXPECT_EQ(Mark(5, 20), 1);
        EXPECT_EQ(Mark(6, 22), 2);
        EXPECT_EQ(Mark(7, 21), c.rest ? 0 : 3);
        EXPECT_EQ(boxes.boxes.shown.size(), c.rest ? 1u : 0u);

        // A step opened now is open: the grouping records into it, and undo takes it back.
        ClearMeasureGrouping(6, 0, 22);
        BeginUndoStep();
        ASSERT_TRUE(UndoStepOpen());
        GroupSelectedStaffNotes(0);
        ASSERT_EQ(Mark(5, 20), 1);
        UndoStep();
        EXPECT_EQ(Mark(5, 20), 0);
        EXPECT_EQ(Mark(6, 22), 0);
    }
}

TEST_F(GroupingTest, AQuarterStopsAStaffGroupSilently) {
    StaffNote(5, 0, 20, 24);
    StaffNote(6, 0, 20, 12);
    StaffNote(7, 0, 20, 24);
    Range(5, 7);
    GroupSelectedStaffNotes(0);
    EXPECT_EQ(Mark(5, 20), 1);
    EXPECT_EQ(Mark(7, 20), 0);
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

}  // namespace
}  // namespace notarion
