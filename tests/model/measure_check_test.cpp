#include "model/measure_check.h"

#include "block_fixture.h"
#include "model/voices.h"
#include "platform/beep.h"

namespace notarion {
namespace {

class MeasureCheckTest : public BlockTest {
protected:
    void SetUp() override {
        BlockTest::SetUp();
        SetGlobalTextsSimplified();
        gMeasureCheckOff = 0;
        gVoiceInfo[0].notationType = kVoiceJianpu;
        Meter(4, 4);
    }
    void TearDown() override { gVoiceInfo[0].notationType = 0; }
    // The score's opening meter, in its first measure record, which the check counts the first
    // measure in; the settings in force are left in another meter, which the check does not read.
    static void Meter(int numerator, int denominator) {
        SetStartState(numerator, denominator, 100);
        gSettingsFloats[kSettingMeterNumerator] = 5;
        gSettingsFloats[kSettingMeterDenominator] = 2;
    }
    static void Dotted(int column, int line, int dots) { SetItemAttr(column, line, 23, 10, dots); }
    static void StaffNote(int column, int line, int duration, bool rest = false, int layer = 0) {
        SetItemAttr(column, line, 23, 2, 5);
        SetItemAttr(column, line, 23, 6, duration);
        SetItemAttr(column, line, 23, 11, layer);
        if (rest) SetItemAttr(column, line, 23, 3, 2);
    }
    static int Group(int column, int line = 0) { return GetItemAttr(column, line, 23, 8); }
    const std::u16string& Status() { return Window().StatusBar1.Panels[1]; }
    ScopedBeepRecorder beeps;
};

TEST_F(MeasureCheckTest, ReportsShortCompleteAndOverlongMeasures) {
    struct Case {
        int notes;
        const std::u16string* text;
        int beeps;
    };
    for (const Case& c : {Case{3, &gMsgMeasureIncomplete, 0}, Case{4, &gMsgMeasureComplete, 1},
                          Case{5, &gMsgMeasureOverflow, 1}, Case{0, &gMsgMeasureIncomplete, 0}}) {
        SCOPED_TRACE(c.notes);
        MakeScore(1, 15);
        beeps.recorder.count = 0;
        for (int k = 0; k < c.notes; ++k) Note(3 + k, 0, 1);
        Bar(3 + c.notes, 0);
        CheckMeasureJianpu(3, 0, 23);
        EXPECT_EQ(Status(), *c.text);
        EXPECT_EQ(beeps.recorder.count, c.beeps);
    }
    EXPECT_EQ(gMsgMeasureComplete, u"本小节时值已经标准");
}

TEST_F(MeasureCheckTest, CarryAfterADottedQuarterKeepsTheNextBeatUngrouped) {
    Note(3, 0, 1, 12);
    Dotted(3, 0, 1);
    Note(4, 0, 2, 24);
    Note(5, 0, 3, 24);
    Note(6, 0, 4, 24);
    Note(7, 0, 5, 12);
    Bar(8, 0);
    CheckMeasureJianpu(7, 0, 23);
    EXPECT_EQ(Group(3), 0);
    EXPECT_EQ(Group(4), 0);
    EXPECT_EQ(Group(5), 1);
    EXPECT_EQ(Group(6), 3);
    EXPECT_EQ(Status(), gMsgMeasureComplete);
}

TEST_F(MeasureCheckTest, SixEightGroupsByDottedQuartersAndThreeEightOnlyOnStaffRows) {
    Meter(6, 8);
    for (int c = 3; c <= 8; ++c) Note(c, 0, 1, 24);
    Bar(9, 0);
    CheckMeasureJianpu(3, 0, 23);
    EXPECT_EQ((std::vector<int>{Group(3), Group(4), Group(5), Group(6), Group(7), Group(8)}),
              (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(Status(), gMsgMeasureComplete);

    Meter(3, 8);
    for (int c = 3; c <= 5; ++c) Note(c, 1, 1, 24);
    Bar(6, 1);
    CheckMeasureJianpu(3, 1, 23);
    EXPECT_EQ(Group(3, 1) + Group(4, 1) + Group(5, 1), 0);

    gVoiceInfo[0].notationType = kVoiceStaff;
    for (int c = 3; c <= 5; ++c) StaffNote(c, 2, 24);
    Bar(6, 2);
    CheckMeasureStaff(3, 2, 23);
    EXPECT_EQ((std::vector<int>{Group(3, 2), Group(4, 2), Group(5, 2)}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Status(), gMsgMeasureComplete);
}

TEST_F(MeasureCheckTest, StaffBeatWithARestIsNotBeamed) {
    gVoiceInfo[0].notationType = kVoiceStaff;
    StaffNote(3, 0, 24, true);
    StaffNote(4, 0, 24);
    StaffNote(5, 0, 24);
    StaffNote(6, 0, 24);
    StaffNote(7, 0, 6);
    StaffNote(8, 0, 12, false, 1);  // another layer does not count for the report
    Bar(9, 0);
    CheckMeasureStaff(4, 0, 23);
    EXPECT_EQ(Group(3) + Group(4), 0);
    EXPECT_EQ(Group(5), 1);
    EXPECT_EQ(Group(6), 3);
    EXPECT_EQ(Status(), gMsgMeasureComplete);
}

TEST_F(MeasureCheckTest, AChordCountsOnce) {
    for (int c = 3; c <= 6; ++c) Note(c, 0, 1);
    SetItemAttr(3, 0, 17, 2, -1);
    SetItemAttr(3, 0, 17, 6, 12);
    Bar(7, 0);
    CheckMeasureJianpu(3, 0, 23);
    EXPECT_EQ(Status(), gMsgMeasureComplete);
}

TEST_F(MeasureCheckTest, SwitchedOffStillGroupsButNeitherWritesNorBeeps) {
    gMeasureCheckOff = 1;
    Window().StatusBar1.Panels[1].assign(1, u'x');
    Note(3, 0, 1, 24);
    Note(4, 0, 2, 24);
    Bar(5, 0);
    CheckMeasureJianpu(3, 0, 23);
    EXPECT_EQ(Group(3), 1);
    EXPECT_EQ(Group(4), 3);
    EXPECT_EQ(Status(), u"x");
    EXPECT_EQ(beeps.recorder.count, 0);
}

// A measure wider than 35 columns (a run of thirty-seconds with room for its signs, or notes
// typed apart) is checked whole from any of its notes: its beats are grouped and its length told.
TEST_F(MeasureCheckTest, AMeasureAsWideAsARowIsCheckedWhole) {
    ASSERT_GT(gEndColumn, 50);
    for (const int changed : {3, 41, 48}) {
        SCOPED_TRACE(changed);
        MakeScore(1, 15);
        Bar(20, 1);  // another line's barline does not bound the measure
        Note(3, 0, 1, 24);
        Note(41, 0, 2, 24);
        for (int c : {44, 46, 48}) Note(c, 0, 3);
        Bar(50, 0);
        Window().StatusBar1.Panels[1].clear();
        CheckMeasureJianpu(changed, 0, 23);
        EXPECT_EQ(Group(3), 1);
        EXPECT_EQ(Group(41), 3);
        EXPECT_EQ(Status(), gMsgMeasureComplete);
    }
}

TEST_F(MeasureCheckTest, ColumnSearches) {
    SetItemAttr(5, 0, 44, 2, 4);  // a barline code outside the barline slot
    Note(10, 0, 1);
    EXPECT_EQ(FindMeasureStartColumn(10, 0, 0), gFirstNoteColumn);  // only slot 45 counts
    EXPECT_EQ(FindMeasureEndColumn(3, 0, 0), 5);                    // any slot counts
    EXPECT_EQ(FindMeasureEndColumn(40, 0, 0), gEndColumn);
    ASSERT_GT(gEndColumn, 50);
    EXPECT_EQ(FindMeasureStartColumn(50, 0, 0), gFirstNoteColumn);  // the whole row is searched
    Bar(8, 0, 252);
    Bar(6, 0, 253);
    EXPECT_EQ(FindMeasureStartColumn(10, 0, 0), 8);
    EXPECT_EQ(FindMeasureStartColumn(50, 0, 0), 8);  // 42 columns back
    EXPECT_EQ(FindBarlineColumnLeft(10, 0, 0), 6);  // 253 counts, 252 does not
    EXPECT_EQ(FindBarlineColumnLeft(50, 0, 0), 6);
    EXPECT_EQ(FindBarlineColumnLeft(3, 0, 0), 0);
    SetItemAttr(gEndColumn, 0, 44, 2, 90);  // any item of the end-mark slot ends the last measure
    EXPECT_EQ(FindMeasureEndColumn(40, 0, 0), gEndColumn);
}

}  // namespace
}  // namespace notarion
