/*
 * Checks how choosing a voice's notation type changes its line heads, its playback tables and
 * measure state 0, and how those values reach dialog captions and panels. Types, programs,
 * percussion flags and drum kinds live in globals, so the fixture builds a two-voice score and
 * resets them before each test. A test typically plants values that a reset would not produce,
 * makes the change, and compares what survived.
 */
#include "model/voices.h"

#include "model/measures.h"
#include "model/voice_playback.h"
#include "model_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class VoicesTest : public ScoreTest {
protected:
    // The numbered type set here makes a later SetVoiceType to a staff count as a change of
    // family. Drum kinds are zeroed separately, because tests leave values such as 4 or 1 behind.
    void SetUp() override {
        ScoreTest::SetUp();
        MakeScore(2, 5);  // voice 1 on lines 1, 3, 5
        ClearMeasureStates();
        SetAllVoiceTypes(kVoiceJianpu);
        for (int v = 0; v < kPlaybackVoices; ++v) gVoiceDrumKind[v] = 0;
    }
    struct Head {
        int32_t code, clef, key;
        bool operator==(const Head&) const = default;
    };
    static Head HeadOf(int line) {
        return {GetItemCode(gFirstColumn, line, kLineHeadSlot, 2),
                GetItemAttr(gFirstColumn, line, kLineHeadSlot, 3),
                GetItemAttr(gFirstColumn, line, kLineHeadSlot, 5)};
    }
    static void WriteHeads(int voice, Head head) {
        // The lines of two voices alternate, so a step of 2 from the voice number stays with one
        // voice: voice 1 gives 1, 3, 5 and voice 0 gives 0, 2, 4.
        for (int line = voice; line <= 5; line += 2) {
            SetItemAttr(gFirstColumn, line, kLineHeadSlot, 2, head.code);
            SetItemAttr(gFirstColumn, line, kLineHeadSlot, 3, head.clef);
            SetItemAttr(gFirstColumn, line, kLineHeadSlot, 5, head.key);
        }
    }
    static void ExpectHeads(int voice, Head want) {
        for (int line = voice; line <= 5; line += 2) EXPECT_EQ(HeadOf(line), want) << line;
    }
};

TEST_F(VoicesTest, FamilyRule) {
    // The pair 39 and 40 pins one edge of the family: 40 belongs to it, 39 does not.
    for (int type : {5, 51, 6, 4, 40, 49}) EXPECT_TRUE(IsStaffFamilyType(type)) << type;
    for (int type : {0, 1, 11, 12, 13, 2, 3, 30, 39, -5}) EXPECT_FALSE(IsStaffFamilyType(type)) << type;
}

TEST_F(VoicesTest, ChoosingTheSameTypeAgainChangesNothing) {
    WriteHeads(1, {19, 7, 0});  // a numbered voice in key code 7
    SetVoiceType(kVoiceJianpu, 1);
    ExpectHeads(1, {19, 7, 0});
    SetVoiceType(kVoiceStaff, 1);
    WriteHeads(1, {19, 1, -3});  // bass clef, three flats
    SetVoiceType(kVoiceStaff, 1);
    ExpectHeads(1, {19, 1, -3});
    EXPECT_EQ(HeadOf(0), (Head{0, 0, 0}));  // the other voice untouched
}

TEST_F(VoicesTest, HeadsFollowTheNewFamily) {
    SetVoiceType(kVoiceStaff, 1);
    ExpectHeads(1, {19, 0, 0});
    WriteHeads(1, {19, 1, -3});
    SetVoiceType(kVoiceJianpu, 1);  // a numbered voice gets a numbered head, not a staff one
    ExpectHeads(1, {0, 0, 0});
    // Field 3 holds the key code of a numbered voice but the clef of a staff one. A 7 carried over
    // to tablature would be read as a clef, hence the expected reset to 0.
    WriteHeads(1, {19, 7, 0});
    SetVoiceType(kVoiceTab, 1);
    ExpectHeads(1, {19, 0, 0});
    EXPECT_EQ(gVoiceInfo[1].notationType, kVoiceTab);
}

TEST_F(VoicesTest, ChangeWithinAFamilyKeepsClefAndKey) {
    SetVoiceType(kVoiceStaff, 1);
    WriteHeads(1, {19, 1, -3});
    SetVoiceType(kVoiceTab, 1);
    ExpectHeads(1, {19, 1, -3});
    SetVoiceType(kVoiceStaff, 1);
    ExpectHeads(1, {19, 1, -3});
    // A drum staff takes its percussion clef; back on a pitched staff the clef is treble.
    SetVoiceType(kVoiceStaffDrum, 1);
    // The three flats go together with the bass clef, so returning to the pitched staff gives {19,
    // 0, 0} and not the earlier key.
    ExpectHeads(1, {19, 3, 0});
    SetVoiceType(kVoiceStaff, 1);
    ExpectHeads(1, {19, 0, 0});
}

TEST_F(VoicesTest, PercussionTypesAndTheirTables) {
    gVoiceDrumKind[1] = 4;
    SetVoiceType(kVoiceJianpuDrum, 1);
    // Percussion numbered types write code 19, whereas a staff voice turned into a plain numbered
    // one gets code 0.
    ExpectHeads(1, {19, 0, 0});
    EXPECT_EQ(gVoicePercussion[1], 1);
    EXPECT_EQ(gVoiceProgram[1], 35);
    // Measure state 0 holds its own copy of the flag and the program, which must change together
    // with the globals.
    EXPECT_EQ(gMeasureStates[0].voiceDrumFlag[1], 1);
    EXPECT_EQ(gMeasureStates[0].voiceProgram[1], 35);
    EXPECT_EQ(gVoiceDrumKind[1], 4);  // type 11 leaves the playing style alone
    SetVoiceType(kVoiceJianpuRhythm, 1);
    EXPECT_EQ(gVoiceDrumKind[1], 1);
    // Starting from 3 shows that this type sets the drum kind to 1 and does not merely keep what
    // was there.
    gVoiceDrumKind[0] = 3;
    SetVoiceType(kVoiceJianpuOldDrum, 0);
    EXPECT_EQ(gVoiceDrumKind[0], 1);
    SetVoiceType(kVoiceJianpu, 1);
    EXPECT_EQ(gVoicePercussion[1], 0);
    EXPECT_EQ(gMeasureStates[0].voiceDrumFlag[1], 0);
    EXPECT_EQ(gMeasureStates[0].voiceProgram[1], 0);
    EXPECT_EQ(Window().OpenDlg.drumDisplayVoice, 1);
}

TEST_F(VoicesTest, StaffDrumCopiesTheDrumMapAndKeepsThePercussionFlag) {
    gVoicePercussion[1] = 0;
    // Positions -3 and 44 are the two ends of the map, so a copy that stops one short at either
    // end fails.
    DrumMapKey(1, -3) = 36;
    DrumMapKey(1, 44) = 81;
    SetVoiceType(kVoiceStaffDrum, 1);
    ExpectHeads(1, {19, 3, 0});
    EXPECT_EQ(gVoicePercussion[1], 0);
    EXPECT_EQ(gMeasureStates[0].DrumMap(-3, 1), 36);
    EXPECT_EQ(gMeasureStates[0].DrumMap(44, 1), 81);
    // DrumMap takes the position first, while DrumMapKey takes the voice first. Position 10 was
    // not planted and still holds the start-up key 35.
    EXPECT_EQ(gMeasureStates[0].DrumMap(10, 1), 35);
    // The flat layout has 33 voices per position, with positions shifted by 3 so that -3 is row 0.
    // Position 44 of voice 1 is therefore 33 * 47 + 1 = 1552.
    EXPECT_EQ(gMeasureStates[0].drumMap[static_cast<size_t>(33 * (44 + 3) + 1)], 81);
    SetVoiceType(kVoiceStaff, 1);
    EXPECT_EQ(gMeasureStates[0].voiceDrumFlag[1], 0);
}

TEST_F(VoicesTest, NotationKindOfTheScore) {
    struct Case {
        int voices, type0, type1, kind;
    };
    // Numbered types alone give 1, staff family types alone give 5, and a mix such as 1 with 6
    // gives 10. In the first row the voice count of 1 keeps type1 out of the result.
    const Case cases[] = {{1, 51, 0, 5}, {2, 1, 6, 10}, {2, 0, 0, 1}, {2, 5, 51, 5}, {2, 12, 1, 1}};
    for (const Case& c : cases) {
        gVoiceCount = c.voices;
        gVoiceInfo[0].notationType = c.type0;
        gVoiceInfo[1].notationType = c.type1;
        EXPECT_EQ(ScoreNotationKind(), c.kind) << c.type0 << " " << c.type1;
    }
}

TEST_F(VoicesTest, SetAllVoiceTypesClearsPlaybackButNotHeads) {
    gVoicePercussion[3] = 1;
    gVoiceProgram[3] = 35;
    gMeasureStates[0].voiceDrumFlag[3] = 1;
    // SetVoiceType would reset these heads on the move from numbered to staff; the bulk change
    // leaves clef 2 and key 1 in place.
    WriteHeads(1, {19, 2, 1});
    SetAllVoiceTypes(kVoiceStaff);
    EXPECT_EQ(gVoiceInfo[31].notationType, kVoiceStaff);
    // The fill ends at voice 31; entry 32 keeps its 0.
    EXPECT_EQ(gVoiceInfo[32].notationType, 0);
    EXPECT_EQ(gVoicePercussion[3], 0);
    EXPECT_EQ(gVoiceProgram[3], 0);
    EXPECT_EQ(gMeasureStates[0].voiceDrumFlag[3], 0);
    ExpectHeads(1, {19, 2, 1});
}

TEST_F(VoicesTest, CaptionsAndPanels) {
    EXPECT_EQ(VoiceTypeCaption(13), gVoiceKindJianpuOldDrum);
    EXPECT_EQ(VoiceTypeCaption(6), gVoiceKindTab);
    EXPECT_EQ(VoiceTypeCaption(7), u"");
    Window().OpenDlg.List1 = {u"Piano", u"Bright"};
    Window().OpenDlg.List2 = {u"Kick"};
    // Program 1 picks the second name of List1. A percussion voice takes its name from List2
    // instead, where the first entry belongs to program 35.
    gVoiceProgram[0] = 1;
    gVoicePercussion[2] = 1;
    gVoicePercussion[16] = 1;
    gVoiceProgram[16] = 5;
    RefreshVoiceInstrumentPanels();
    EXPECT_EQ(Window().OpenDlg.SSPanel2[0], u"Bright");
    EXPECT_EQ(Window().OpenDlg.SSPanel2[2], u"Kick");
    EXPECT_EQ(gVoiceProgram[2], 35);
    EXPECT_EQ(gVoiceProgram[16], 5);  // voices from 16 on have no panel

    gVoiceInfo[2].notationType = kVoiceJianpuDrum;
    gVoiceDrumKind[2] = 2;
    ToggleVoiceDrumDisplay(2);
    EXPECT_EQ(Window().OpenDlg.SSPanel1[2], gVoiceKindJianpuDrum);
    EXPECT_EQ(Window().OpenDlg.SSPanel3[2], gLabelPlayingStyle + u"0");
    // The call acts on the flag it finds: with the flag off, program 35 and drum kind 2 both go
    // back to 0.
    gVoicePercussion[2] = 0;
    gVoiceDrumKind[2] = 2;
    ToggleVoiceDrumDisplay(2);
    EXPECT_EQ(gVoiceProgram[2], 0);
    EXPECT_EQ(gVoiceDrumKind[2], 0);
    // The flags are globals that outlive the test, so the ones raised here are lowered again.
    gVoicePercussion[2] = 0;
    gVoicePercussion[16] = 0;
}

TEST_F(VoicesTest, WizardStaffLineCounts) {
    // With nothing chosen in the list, a staff falls back to 5 lines.
    Window().向导.Combo2.ListIndex = -1;
    ApplyWizardVoiceTypes(kVoiceStaff, 0);
    EXPECT_EQ(gVoiceInfo[0].staffLineCount, 5);
    EXPECT_TRUE(Window().向导.Combo2.Enabled);
    Window().向导.Combo2.ListIndex = 4;
    ApplyWizardVoiceTypes(kVoiceTab, 0);
    EXPECT_EQ(gVoiceInfo[0].staffLineCount, 4);
    // The list still stands at 4, but a drum staff ignores it, takes 5 lines and disables the
    // choice.
    ApplyWizardVoiceTypes(kVoiceStaffDrum, 0);
    EXPECT_EQ(gVoiceInfo[0].staffLineCount, 5);
    EXPECT_FALSE(Window().向导.Combo2.Enabled);
    ApplyWizardVoiceTypes(kVoiceJianpuRhythm, 0);
    EXPECT_EQ(gVoiceInfo[0].staffLineCount, 0);
}

}  // namespace
}  // namespace notarion
