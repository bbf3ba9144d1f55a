/*
 * Drives the voice settings model through the calls its controls make and checks the three places
 * an edit can land: the global settings in force, the stored measure records and the MIDI messages
 * sent. Each test first loads a measure into the model, then edits, browses, applies or closes.
 * Edits change the settings in force at once, while a measure record is written by Apply or, under
 * conditions tested here, by Close. The model is reached through one accessor and the settings are
 * globals, so the fixture rebuilds the score before a test and resets the model after it.
 */
#include "playback/voice_settings_dialog.h"

#include "model/measures.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "playback_fixture.h"
#include "render/barlines.h"
#include "support/scoped_hooks.h"

namespace notarion {
namespace {

using Bytes = std::vector<uint8_t>;

// The fixture starts with four numbered voices. A test that needs another count or notation calls
// Voices again and then Load, so that the rows are built from the new score.
class VoiceSettingsTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        Voices(4, kVoiceJianpu);
        gMeasureCount = 10;
    }
    void TearDown() override {
        // The fixture holds only a reference to the model, so page, measure and pending audition
        // would carry over into the next test without this reset. It runs while the base fixture's
        // world still stands.
        OpenDlgModel().Reset();
        PlaybackTest::TearDown();
    }
    void Voices(int count, int type) {
        MakeScore(count, 31);
        for (int v = 0; v < count; ++v) SetVoiceType(type, v);
    }
    // Copies the raw bytes of everything the recording backend has received since it was last
    // cleared, so expectations can compare whole messages.
    std::vector<Bytes> Sent() const {
        std::vector<Bytes> out;
        for (const auto& m : midi.backend->messages) out.push_back(m.bytes);
        return out;
    }
    // The last messages sent, oldest first.
    std::vector<Bytes> LastSent(size_t n) const {
        auto all = Sent();
        // With fewer than n messages the list stays whole, so a comparison with n expected
        // messages fails instead of erasing out of range.
        if (all.size() > n) all.erase(all.begin(), all.end() - static_cast<long>(n));
        return all;
    }
    VoiceSettingsDialog& d = OpenDlgModel();
    ScopedVoiceSettingsHost host;
};

TEST_F(VoiceSettingsTest, RowsFollowTheVoiceCountAndThePage) {
    const struct {
        int voices, page;
        int firstDisabled;  // first disabled row, 16 when none
        std::u16string_view command8, firstOption;
    } cases[] = {
        {12, 0, 12, u"声部设置", u"1声部"},
        {16, 0, 16, u"声部设置", u"1声部"},
        {20, 0, 16, u"点此设置后16个声部 现为1-16声部", u"1声部"},
        {20, 1, 4, u"点此设置前16个声部 现为17-32声部", u"17声部"},
    };
    // A page holds 16 rows, so the first disabled row is the voice count less 16 for each page
    // before it: 20 voices on the second page give 20 - 16 = 4, and rows 0 to 3 stay enabled.
    // Above 16 voices the caption also tells which range is shown.
    for (const auto& c : cases) {
        Voices(c.voices, kVoiceJianpu);
        d.Load(0);
        if (c.page == 1) d.SwitchPage();
        EXPECT_EQ(d.command8, c.command8) << c.voices;
        EXPECT_EQ(d.rows[0].option, c.firstOption);
        for (int r = 0; r < 16; ++r) EXPECT_EQ(d.rows[r].enabled, r < c.firstDisabled) << c.voices << " row " << r;
    }
    // With 16 voices or fewer the page switch falls back to the first page.
    Voices(12, kVoiceJianpu);
    // The page is set directly to create a state that 12 voices cannot fill, since the second page
    // would begin at voice 17. Fill has to correct it.
    d.page = 1;
    d.Fill();
    EXPECT_EQ(d.page, 0);
}

TEST_F(VoiceSettingsTest, PerVoiceControlsOfTheSecondPageChangeVoice17On) {
    Voices(20, kVoiceJianpu);
    d.Load(0);
    d.SwitchPage();
    // On the second page row r belongs to voice index 16 + r, so row 2 edits index 18 in the
    // volume, bracket and style arrays. The beat sliders have no such offset: slider 2 stays beat
    // index 2.
    d.VolumeChanged(2, 77);
    d.BracketClicked(2, BracketBox::Check3, true);
    d.CycleStyle(2);
    d.BeatChanged(2, 33);
    EXPECT_EQ(gVoiceVolume[18], 77);
    EXPECT_EQ(gSettingsFloats[2200 + 18], 3.0f);
    EXPECT_EQ(gVoiceDrumKind[18], 1);
    EXPECT_EQ(gBeatVelocity[2], 33) << "beat sliders stay beats 1 to 16";
    EXPECT_EQ(d.rows[2].volumeLabel, u"77");
    EXPECT_EQ(d.rows[2].style, u" 1演奏方式");
}

// The three boxes of a row share one stored number: none is 0, Check2 is 1, Check1 is 2 and Check3
// is 3. Ticking a box therefore replaces the previous choice, and the order of the values is not
// the order of the boxes.
TEST_F(VoiceSettingsTest, OneBracketBoxPerRow) {
    d.Load(0);
    d.BracketClicked(1, BracketBox::Check2, true);
    d.BracketClicked(1, BracketBox::Check1, true);
    EXPECT_TRUE(d.rows[1].check1);
    EXPECT_FALSE(d.rows[1].check2);
    EXPECT_FALSE(d.rows[1].check3);
    EXPECT_EQ(gSettingsFloats[2200 + 1], 2.0f);
    d.BracketClicked(1, BracketBox::Check1, false);
    EXPECT_FALSE(d.rows[1].check1);
    EXPECT_EQ(gSettingsFloats[2200 + 1], 0.0f);
    // A reload shows the stored groups.
    gSettingsFloats[2200 + 3] = 1.0f;
    d.Fill();
    EXPECT_TRUE(d.rows[3].check2);
}

TEST_F(VoiceSettingsTest, BeatSlidersFollowTheMeterNumerator) {
    d.Load(0);
    d.NumeratorChanged(3);
    d.Fill();
    for (int b = 0; b < 16; ++b) EXPECT_EQ(d.beatEnabled[b], b < 3) << b;
    // No Fill follows this call, so the handler itself has to refresh which beat sliders are
    // enabled.
    d.NumeratorChanged(6);
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 6.0f);
    for (int b = 0; b < 16; ++b) EXPECT_EQ(d.beatEnabled[b], b < 6) << b;
}

// The two voices are stepped in turn to show that the cycle length depends on the voice's
// notation: a melodic voice alternates between 0 and 1, a drum voice runs through 0, 1 and 2.
TEST_F(VoiceSettingsTest, PlayingStyleCyclesByVoiceKind) {
    Voices(2, kVoiceJianpu);
    SetVoiceType(kVoiceJianpuDrum, 1);
    d.Load(0);
    gVoiceDrumKind[0] = 0;
    gVoiceDrumKind[1] = 0;
    std::vector<int> melodic, drum;
    for (int i = 0; i < 3; ++i) {
        d.CycleStyle(0);
        melodic.push_back(gVoiceDrumKind[0]);
        d.CycleStyle(1);
        drum.push_back(gVoiceDrumKind[1]);
    }
    EXPECT_EQ(melodic, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(drum, (std::vector<int>{1, 2, 0}));
}

TEST_F(VoiceSettingsTest, InstrumentAuditionSoundsMiddleCAndReleasesItAfterASecond) {
    d.Load(0);
    d.ChooseInstrument(40);
    EXPECT_EQ(gVoiceProgram[0], 40);
    EXPECT_EQ(d.rows[0].name, u"40-小提琴");
    // Voice 0 is auditioned on the channel with low nibble 1: a program change to 40, then a
    // note-on for key 0x3C (60, middle C) at velocity 0x6E (110). The program has to come first or
    // the note would sound with the old instrument.
    EXPECT_EQ(LastSent(2), (std::vector<Bytes>{{0xC1, 40}, {0x91, 0x3C, 0x6E}}));
    // The clock stops 1 ms short of the limit, so the due check must leave the note sounding at
    // 999 ms and release it at exactly 1000. The release is a note-on with velocity 0.
    clock.clock.Advance(999);
    d.ReleaseAuditionIfDue();
    EXPECT_TRUE(d.AuditionPending());
    clock.clock.Advance(1);
    d.ReleaseAuditionIfDue();
    EXPECT_FALSE(d.AuditionPending());
    EXPECT_EQ(LastSent(1), (std::vector<Bytes>{{0x91, 0x3C, 0x00}}));
    // The next audition cuts the one still sounding first.
    d.ChooseInstrument(0);
    d.ChooseInstrument(1);
    const auto sent = Sent();
    const auto release = std::find(sent.begin(), sent.end(), Bytes{0x91, 0x3C, 0x00});
    // One release comes from the timed check above, the other from the second choice cutting the
    // first. The last audition is still sounding.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Bytes{0x91, 0x3C, 0x00}), 2);
    EXPECT_LT(release - sent.begin(), static_cast<long>(sent.size()) - 2);
}

TEST_F(VoiceSettingsTest, PercussionAuditionOnTheDrumChannelAndStaffDrumMap) {
    Voices(1, kVoiceStaffDrum);
    d.Load(0);
    EXPECT_TRUE(d.drumPanelShown);
    EXPECT_FALSE(d.list1Enabled);
    d.SetDrumPosition(20);
    const uint8_t other = DrumMapKey(0, 21);
    // The percussion list is addressed by index, not by key: index 3 selects key 38. The key is
    // stored as the voice's program and also written to the drum map at the position set just
    // before.
    d.ChoosePercussion(38 - 35);
    EXPECT_EQ(gVoiceProgram[0], 38);
    EXPECT_EQ(DrumMapKey(0, 20), 38);
    EXPECT_EQ(DrumMapKey(0, 21), other) << "only the chosen position changes";
    // Channel nibble 9 is the General MIDI percussion channel, where the key picks the sound. That
    // is why the program sent is 0 and 38 appears as the note.
    EXPECT_EQ(LastSent(2), (std::vector<Bytes>{{0xC9, 0}, {0x99, 38, 110}}));
    // Closed and opened again, the drum voice's row names the drum sound chosen, not an
    // instrument.
    d.Close();
    d.Load(0);
    EXPECT_EQ(d.rows[0].name, d.list2[38 - 35]);
}

TEST_F(VoiceSettingsTest, ApplyBrowseAndClearMeasureRecords) {
    d.Load(0);
    d.TempoChanged(90);
    d.Apply();
    d.MeasureChanged(5);
    d.TempoChanged(120);
    d.VolumeChanged(1, 30);
    d.BracketClicked(1, BracketBox::Check2, true);
    DrumMapKey(1, 20) = 50;
    d.Apply();
    EXPECT_EQ(gMeasureStates[5].changeFlag, 1);
    EXPECT_EQ(gMeasureStates[5].tempo, 120);
    EXPECT_EQ(gMeasureStates[5].voiceVolume[1], 30);
    EXPECT_EQ(gMeasureStates[5].voiceSettingCopy[1], 1) << "the bracket group is kept";
    // The record's DrumMap takes the position first and the voice second, the reverse of
    // DrumMapKey(1, 20) above.
    EXPECT_EQ(gMeasureStates[5].DrumMap(20, 1), 50) << "the drum map is kept";

    // From measure 8: left to 5 (loaded), left again to 0, right back to 5; nothing right of 5.
    d.MeasureChanged(8);
    // Browsing goes from record to record, not measure by measure, and loads what it finds into
    // the settings in force. At either end it stays where it is.
    d.GoLeft();
    EXPECT_EQ(d.measure, 5);
    d.GoLeft();
    EXPECT_EQ(d.measure, 0);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 90.0f);
    EXPECT_EQ(gSettingsFloats[2200 + 1], 0.0f);
    d.GoLeft();
    EXPECT_EQ(d.measure, 0);
    d.GoRight();
    EXPECT_EQ(d.measure, 5);
    EXPECT_EQ(d.tempo, 120);
    EXPECT_EQ(gVoiceVolume[1], 30);
    EXPECT_TRUE(d.rows[1].check2) << "loading restores the bracket group";
    EXPECT_EQ(DrumMapKey(1, 20), 50);
    d.GoRight();
    EXPECT_EQ(d.measure, 5);

    d.Clear();
    EXPECT_EQ(gMeasureStates[5].changeFlag, 0);
    EXPECT_EQ(d.measure, 0);
    d.Clear();
    EXPECT_EQ(gMeasureStates[0].changeFlag, 1) << "measure 0 is never cleared";
}

// A notation chosen at a later measure is kept in the record as a mere drum flag, 1 for a drum
// notation and 0 otherwise, and the voice's own notation stays. Only at measure 0 does the choice
// reach gVoiceInfo.
TEST_F(VoiceSettingsTest, DrumFlagOfALaterMeasureStaysAFlag) {
    d.Load(0);
    d.MeasureChanged(3);
    d.NotationChosen(2, kVoiceJianpuDrum);
    EXPECT_EQ(gVoiceInfo[2].notationType, kVoiceJianpu) << "only the record changes";
    EXPECT_EQ(d.rows[2].notation, VoiceTypeCaption(kVoiceJianpuDrum));
    d.NotationChosen(3, kVoiceStaff);
    d.Apply();
    EXPECT_EQ(gMeasureStates[3].voiceDrumFlag[2], 1);
    EXPECT_EQ(gMeasureStates[3].voiceDrumFlag[3], 0);
    EXPECT_EQ(gMeasureStates[3].voiceDrumFlag[1], 0);
    // At measure 0 the choice changes the voice's notation.
    d.MeasureChanged(0);
    d.NotationChosen(1, kVoiceStaff);
    EXPECT_EQ(gVoiceInfo[1].notationType, kVoiceStaff);
    EXPECT_EQ(d.rows[1].notation, VoiceTypeCaption(kVoiceStaff));
}

TEST_F(VoiceSettingsTest, ClosingSavesMeasureZeroOnlyWhenNothingWasApplied) {
    const struct {
        int measure;
        bool apply;
        bool record0Written;
    } cases[] = {{0, false, true}, {4, false, false}, {0, true, true}};
    for (const auto& c : cases) {
        ClearMeasureStates();
        d.Load(c.measure);
        d.VolumeChanged(0, 99);
        if (c.apply) d.Apply();
        // This edit comes after the possible Apply. Without one, closing at measure 0 must store
        // 55; with one, the record must keep the applied 99.
        d.VolumeChanged(0, 55);
        DrumMapKey(0, 15) = 44;
        d.Close();
        const MeasureState& m0 = gMeasureStates[0];
        EXPECT_EQ(m0.changeFlag == 1, c.record0Written) << c.measure;
        if (c.record0Written && !c.apply) {
            EXPECT_EQ(m0.voiceVolume[0], 55);
            EXPECT_EQ(m0.DrumMap(15, 0), 44);
        }
        if (c.apply) {
            EXPECT_EQ(m0.voiceVolume[0], 99) << "an applied record is not overwritten";
        }
    }
    // The host counts across the whole loop, one showing for each of the three closings.
    EXPECT_EQ(host.host.mainWindowShown, 3);
}

// What drawing the page behind the window leaves in the settings in force: a later change's
// tempo and meter, and its instrument, volume, accent and playing style for voice 1.
void PassLaterChange(const MeasureState& later) {
    // These writes go straight to the globals and bypass the model, so the model gets no notice
    // that the settings in force have moved away from the measure it shows.
    gSettingsFloats[kSettingTempo] = static_cast<float>(later.tempo);
    gSettingsFloats[kSettingMeterNumerator] = static_cast<float>(later.meterNumerator);
    gVoiceProgram[1] = later.voiceProgram[1];
    gVoiceVolume[1] = later.voiceVolume[1];
    gBeatVelocity[0] = later.beatVelocity[0];
    gVoiceDrumKind[1] = later.voiceDrumKind[1];
}

// The window shows, and its closing at the opening writes, the record of the measure shown with
// the user's changes, whatever later change the drawing behind it took into the settings in
// force before it opened or while it was open. Opened at a measure without a record of its own it
// shows the record in force there.
TEST_F(VoiceSettingsTest, TheWindowWritesWhatItShowsNotWhatTheDrawingLeftInForce) {
    enum class When { BeforeLoad, WhileOpen };
    enum class Edit { Nothing, Tempo, Voice0Volume, Voice1Program };
    const struct {
        const char* name;
        When when;
        Edit edit;
        int32_t openAt;  // 0, or the measure after the change whose record is in force
    } cases[] = {
        {"drawn before, nothing", When::BeforeLoad, Edit::Nothing, 0},
        {"drawn while open, nothing", When::WhileOpen, Edit::Nothing, 0},
        {"drawn while open, tempo", When::WhileOpen, Edit::Tempo, 0},
        {"drawn while open, voice 1", When::WhileOpen, Edit::Voice0Volume, 0},
        {"drawn while open, voice 2", When::WhileOpen, Edit::Voice1Program, 0},
        {"drawn before, at a later measure, back left", When::BeforeLoad, Edit::Nothing, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearMeasureStates();
        MeasureState& opening = MeasureStateAt(0);
        opening.changeFlag = 1;
        opening.tempo = 100;
        opening.meterNumerator = opening.meterDenominator = 4;
        for (int v = 0; v < 32; ++v) {
            opening.voiceVolume[static_cast<size_t>(v)] = 110;
            opening.beatVelocity[static_cast<size_t>(v)] = 80;
        }
        MeasureState later = opening;
        later.tempo = 60;
        later.meterNumerator = 3;
        later.voiceProgram[1] = 9;
        later.voiceVolume[1] = 60;
        later.beatVelocity[0] = 40;
        later.voiceDrumKind[1] = 1;
        MeasureStateAt(2) = later;
        // A copy is needed because Close may rewrite record 0. It becomes the expected record,
        // changed only by the edit under test.
        const MeasureState before = gMeasureStates[0];
        if (c.when == When::BeforeLoad) PassLaterChange(later);
        // openAt acts as a switch: any value but 0 loads measure 4, which has no record and so
        // shows the one from measure 2. Two steps left then reach measure 2 and the opening.
        if (c.openAt == 0) {
            d.Load(0);
        } else {
            // From a barline after the change (a measure without a record): the change shows.
            d.Load(4);
            EXPECT_EQ(d.tempo, 60);
            EXPECT_EQ(d.rows[1].volume, 60);
            d.GoLeft();
            ASSERT_EQ(d.measure, 2);
            d.GoLeft();
            ASSERT_EQ(d.measure, 0);
        }
        if (c.when == When::WhileOpen) PassLaterChange(later);
        // Fill rebuilds the display after the globals were disturbed. The values below must be the
        // opening's, for example volume 110 and not the later change's 60.
        d.Fill();
        EXPECT_EQ(d.tempo, 100);
        EXPECT_EQ(d.numerator, 4);
        EXPECT_EQ(d.rows[1].volume, 110);
        EXPECT_EQ(d.beat[0], 80);
        EXPECT_EQ(d.rows[1].style, u" 0演奏方式");
        MeasureState expected = before;
        switch (c.edit) {
            case Edit::Nothing: break;
            case Edit::Tempo: d.TempoChanged(90); expected.tempo = 90; break;
            case Edit::Voice0Volume: d.VolumeChanged(0, 70); expected.voiceVolume[0] = 70; break;
            case Edit::Voice1Program:
                // ChooseInstrument works on the selected row, so row 1 has to be selected first.
                d.SelectRow(1);
                d.ChooseInstrument(20);
                expected.voiceProgram[1] = 20;
                break;
        }
        d.Close();
        // Comparing whole records also catches a later value that leaked into a field no single
        // check names.
        EXPECT_TRUE(gMeasureStates[0] == expected) << "the opening holds what the window showed and the change";
        EXPECT_EQ(gMeasureStates[0].voiceProgram[1], expected.voiceProgram[1]);
        EXPECT_EQ(gMeasureStates[0].voiceVolume[1], 110);
        EXPECT_EQ(gMeasureStates[0].tempo, expected.tempo);
        EXPECT_TRUE(gMeasureStates[2] == later) << "the later change as it was";
        // The settings in force are the opening's as the window left it.
        EXPECT_EQ(gVoiceVolume[1], 110);
        EXPECT_EQ(gSettingsFloats[kSettingTempo], static_cast<float>(expected.tempo));
    }
}

TEST_F(VoiceSettingsTest, ClosingSendsProgramsRedrawsAndReturnsToTheWizard) {
    ScopedScoreWindow window;
    d.Load(0);
    gWizardAwaitsVoiceSettings = 1;
    // Clearing the messages leaves only what Close sends for the search below.
    midi.backend->messages.clear();
    d.Close();
    EXPECT_EQ(window.window.redraws, 1);
    EXPECT_EQ(host.host.wizardReturns, 1);
    const auto sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), Bytes{0xC0, 0}), sent.end());
    // While the program exits the main window is not shown again.
    gSettingsFloats[1022] = 1.0f;
    d.Load(0);
    d.Close();
    gSettingsFloats[1022] = 0.0f;
    // The count is still 1 from the first closing; the second, made with the exit setting on,
    // added nothing.
    EXPECT_EQ(host.host.mainWindowShown, 1);
}

TEST_F(VoiceSettingsTest, BarlineBoxesSetTheDrawingFlags) {
    gGroupBarlinesApart = 0;
    d.Load(0);
    EXPECT_TRUE(d.check4);
    // The box is the inverse of the flag: ticked means gGroupBarlinesApart is 0, so unticking it
    // stores 1.
    d.Check4Clicked(false);
    EXPECT_EQ(gGroupBarlinesApart, 1);
    // Check5Clicked takes no state and flips the flag, so the test compares with the value found,
    // and the second click restores it.
    const int32_t before = gShowSystemLine;
    d.Check5Clicked();
    EXPECT_EQ(gShowSystemLine, 1 - before);
    d.Check5Clicked();
    EXPECT_EQ(gShowSystemLine, before);
}

}  // namespace
}  // namespace notarion
