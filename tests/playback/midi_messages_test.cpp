/*
 * Checks the path from musical settings to the bytes on the MIDI output, with a recording backend
 * in place of a real port. The first test packs and sends single messages. The startup tests open
 * the remembered output or the built-in synthesizer, whose late opening runs on a worker and
 * reports back through the UI poster. The rest assign channels to voices and apply measure states,
 * then read the globals and the recorded messages. Those messages pile up in the backend, so a
 * test clears them just before the call it measures.
 */
#include "playback/midi_messages.h"

#include "app/midi_startup.h"
#include "model/measures.h"
#include "model/voices.h"
#include "playback/channels.h"
#include "model/voice_playback.h"
#include "platform/ui_thread.h"
#include "playback_fixture.h"

namespace notarion {
namespace {

using Bytes = std::vector<uint8_t>;

// One call and its expected result. The packed value is velocity << 16 | key << 8 | status, and
// the status is kind << 4 | channel: velocity 100, key 60, channel 0 and kind 9 give 0x64, 0x3C
// and 0x90, so 0x643C90. The bytes leave in the opposite order, status first.
struct SendCase {
    int32_t velocity, key, channel, kind, raw;
    int32_t packed;
    Bytes bytes;
};

TEST_F(PlaybackTest, MessagesArePackedStatusKeyVelocity) {
    // The kind 8 row passes velocity 55 but expects 0x77, so a note off does not carry the
    // caller's velocity. A nonzero raw value wins over the other arguments, as the row of nines
    // shows, and a program change (0xC2) goes out as two bytes, without the third one of its
    // packed value. In the last two rows 17 & 15 gives channel 1 and 200 & 127 gives 72, which is
    // 0x48.
    const SendCase cases[] = {
        {100, 60, 0, 9, 0, 0x643C90, {0x90, 0x3C, 0x64}},
        {0, 60, 3, 9, 0, 0x003C93, {0x93, 0x3C, 0x00}},
        {55, 60, 3, 8, 0, 0x773C83, {0x83, 0x3C, 0x77}},
        {0, 0, 0, 0, 0x0513C2, 0x0513C2, {0xC2, 0x13}},  // raw: sent as it stands
        {99, 99, 9, 9, 0x00407BB3, 0x00407BB3, {0xB3, 0x7B, 0x40}},
        {100, 60, 17, 9, 0, 0x643C91, {0x91, 0x3C, 0x64}},  // channel kept to 0-15
        {200, 188, 0, 9, 0, 0x483C90, {0x90, 0x3C, 0x48}},  // data kept to 0-127
    };
    for (const auto& c : cases) {
        midi.backend->messages.clear();
        EXPECT_EQ(SendMidiMessage(c.velocity, c.key, c.channel, c.kind, c.raw), c.packed);
        ASSERT_EQ(midi.backend->messages.size(), 1u);
        EXPECT_EQ(midi.backend->messages[0].bytes, c.bytes);
    }
}

class MidiStartupTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // Unplugged:Port is left out of this list, so choosing it plays the part of a port that is
        // gone.
        midi.backend->outputs = {std::u16string(kFluidSynthOutputName), u"Keys:Out"};
    }
    ScopedMidiOutChoiceStore choice;
};

TEST_F(MidiStartupTest, TheRememberedOutputOpens) {
    choice.store.name = u"Keys:Out";
    EXPECT_EQ(OpenMidiOut(), 0);
    EXPECT_EQ(gMidiOutOpen, 1);
    EXPECT_EQ(midi.backend->openedName, u"Keys:Out");
    EXPECT_TRUE(Window().StatusBar1.Panels[1].empty());
    CloseMidiOut();
    EXPECT_EQ(gMidiOutOpen, 0);
    EXPECT_FALSE(CurrentMidiOut().IsOpen());
}

TEST_F(MidiStartupTest, AVanishedPortFallsBackWithAStatusNote) {
    choice.store.name = u"Unplugged:Port";
    // Falling back still counts as success: the result is 0, as for the remembered port, and the
    // status panel tells the user.
    EXPECT_EQ(OpenMidiOut(), 0);
    EXPECT_EQ(midi.backend->openedName, kFluidSynthOutputName);
    EXPECT_EQ(Window().StatusBar1.Panels[1], gMsgMidiOutputFellBack);
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

// A chosen outside port that fails or is gone: the question before the window, No the default.
TEST_F(MidiStartupTest, AChosenPortThatFailsAsksAndNoEndsTheProgram) {
    // Keys:Out is listed but refuses to open, while Unplugged:Port is not listed; both must lead
    // to the same question.
    for (const char16_t* port : {u"Keys:Out", u"Unplugged:Port"}) {
        // Narrows the first four UTF-16 units to chars for the trace label, which works because
        // they are ASCII.
        SCOPED_TRACE(std::string(port, port + 4));
        choice.store.name = port;
        midi.backend->openResult = kMidiOutNoSoundfont;  // what Keys:Out answers
        boxes.boxes.shown.clear();
        // The answer is queued first, because the question is asked and answered inside the
        // startup call.
        boxes.boxes.QueueAnswer(kAnswerNo);
        EXPECT_FALSE(OpenMidiOutAtStartup());
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, gMsgMidiDeviceBusy);
        EXPECT_EQ(boxes.boxes.shown[0].title, u"系统检测信息");
        EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_EQ(gMidiOutOpen, 0);
    }
}

// Yes to the question: the built-in synthesizer stands in once the window is shown.
TEST_F(MidiStartupTest, AChosenPortGoneAndYesLetsTheSynthesizerStandIn) {
    ScopedUiPoster ui;
    choice.store.name = u"Unplugged:Port";
    boxes.boxes.QueueAnswer(kAnswerYes);
    EXPECT_TRUE(OpenMidiOutAtStartup());
    // Yes lets the program go on but opens nothing yet; that is left to the call after the window
    // is shown.
    EXPECT_FALSE(CurrentMidiOut().IsOpen());
    OpenMidiOutAfterWindowShown();
    // The order matters: the worker has to finish before RunPosted, or its result may not be in
    // the queue yet and the status panel would be read too early.
    CurrentMidiOut().WaitUntilOpened();
    ui.poster.RunPosted();
    EXPECT_EQ(midi.backend->openedName, kFluidSynthOutputName);
    EXPECT_EQ(Window().StatusBar1.Panels[1], gMsgMidiOutputFellBack);
    EXPECT_EQ(gMidiOutOpen, 1);
}

// The built-in synthesizer is opened after the window, on a worker, whatever becomes of it:
// never a question, one status note.
TEST_F(MidiStartupTest, TheSynthesizerOpensAfterTheWindowAndTellsTheStatusBar) {
    struct Case {
        const char* name;
        int32_t openResult;
        // A silent backend opens without an error but has no audio device, so it still counts as
        // open and differs in its status note.
        bool silent;
        const std::u16string* note;  // nullptr: the status panel is empty afterwards
        int32_t open;
    };
    const Case cases[] = {
        {"sound", kMidiOutOk, false, nullptr, 1},
        {"no audio device", kMidiOutOk, true, &gMsgNoAudioOutput, 1},
        {"no soundfont", kMidiOutNoSoundfont, false, &gMsgMidiOutputNotOpened, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedUiPoster ui;
        // The case before may have left the output open, which would hide whether this one opens
        // it.
        CloseMidiOut();
        choice.store.name.clear();
        midi.backend->openResult = c.openResult;
        midi.backend->silent = c.silent;
        const int32_t opensBefore = midi.backend->openCount;
        EXPECT_TRUE(OpenMidiOutAtStartup());
        EXPECT_EQ(midi.backend->openCount, opensBefore) << "nothing opens before the window";
        OpenMidiOutAfterWindowShown();
        EXPECT_EQ(Window().StatusBar1.Panels[1], gMsgSoundfontLoading);
        // A note sent meanwhile waits for the open instead of being lost.
        midi.backend->messages.clear();
        SendMidiMessage(100, 60, 0, kMidiKindNoteOn, 0);
        // No wait stands before this check: the send itself returned only after the open had
        // ended. If the open failed, the note goes nowhere, hence the expected count of 0 without
        // a soundfont.
        EXPECT_FALSE(CurrentMidiOut().Opening());
        EXPECT_EQ(midi.backend->messages.size(), c.openResult == kMidiOutOk ? 1u : 0u);
        CurrentMidiOut().WaitUntilOpened();
        // Exactly one posted task means one status note per open, which replaces the loading text.
        EXPECT_EQ(ui.poster.RunPosted(), 1);
        EXPECT_EQ(Window().StatusBar1.Panels[1], c.note ? *c.note : std::u16string());
        EXPECT_EQ(gMidiOutOpen, c.open);
        EXPECT_TRUE(boxes.boxes.shown.empty());
    }
    // The last case leaves the backend refusing to open, so it is made to work and opened again.
    midi.backend->openResult = kMidiOutOk;
    midi.backend->silent = false;
    CurrentMidiOut().Open({});
}

TEST_F(MidiStartupTest, TheChoiceIsKeptInTheSettingsStore) {
    SettingsMidiOutChoice store;
    store.Save(u"Keys:Out");
    EXPECT_EQ(store.Load(), u"Keys:Out");
    SetMidiOutChoiceStore(&store);
    EXPECT_EQ(OpenMidiOut(), 0);
    EXPECT_EQ(midi.backend->openedName, u"Keys:Out");
    // The store is a local object, so the fixture's own goes back in before the pointer to it
    // would dangle.
    SetMidiOutChoiceStore(&choice.store);
    store.Save(u"");
}

// --- Channels, programs and measure states ----------------------------------------------------

class ChannelTest : public PlaybackTest {
protected:
    // Builds a single system with one line per voice; the second argument of MakeScore is the last
    // line's index, hence size - 1.
    void SetTypes(std::initializer_list<int32_t> types) {
        MakeScore(static_cast<int>(types.size()), static_cast<int>(types.size()) - 1);
        int v = 0;
        for (int32_t t : types) gVoiceInfo[v++].notationType = t;
    }
    std::vector<Bytes> Sent() const {
        std::vector<Bytes> out;
        for (auto& m : midi.backend->messages) out.push_back(m.bytes);
        return out;
    }
};

TEST_F(ChannelTest, MelodicVoicesTakeChannelsInOrderAndDrumsNine) {
    SetTypes({1, 5, 11, 1, 51, 6, 12, 13});
    AssignMidiChannels();
    // gVoiceChannel counts voices from 1, whereas gVoiceInfo, gVoiceProgram and GetVoiceChannel
    // count from 0. Voice 4 is therefore gVoiceChannel[4] but GetVoiceChannel(3). Drum types take
    // 9 without using up a melodic channel, so voice 4 gets 2.
    const int16_t expected[] = {0, 1, 9, 2, 9, 3, 9, 9};
    for (int v = 0; v < 8; ++v) EXPECT_EQ(gVoiceChannel[v + 1], expected[v]) << "voice " << v + 1;
    EXPECT_EQ(GetVoiceChannel(3), 2);
}

TEST_F(ChannelTest, NoVoiceGetsAChannelAboveFifteen) {
    SetTypes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // With different programs, no voice after the fifteenth finds a channel that already plays its
    // own, so sharing goes by turn.
    for (int v = 0; v < 20; ++v) gVoiceProgram[v] = v;  // all different
    gVoiceProgram[17] = 4;                               // voice 18 plays voice 5's program
    AssignMidiChannels();
    const int16_t firstFifteen[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
    for (int v = 0; v < 15; ++v) EXPECT_EQ(gVoiceChannel[v + 1], firstFifteen[v]);
    EXPECT_EQ(gVoiceChannel[16], 0);   // shares in turn
    EXPECT_EQ(gVoiceChannel[17], 1);
    EXPECT_EQ(gVoiceChannel[18], 4);   // prefers the channel with its program
    // Voice 18 did not use up a turn, so the count goes on from 1 to 2.
    EXPECT_EQ(gVoiceChannel[19], 2);
    // Also covers the entries past the 20 voices of this score.
    for (int v = 1; v <= 32; ++v) {
        EXPECT_GE(gVoiceChannel[v], 0);
        EXPECT_LE(gVoiceChannel[v], 15);
    }
}

TEST_F(ChannelTest, ProgramChangesGoToEveryVoiceAndDrumsSendProgramZero) {
    SetTypes({1, 11, 5});
    gVoiceProgram[0] = 40;
    gVoiceProgram[1] = 38;  // a percussion key, not a program
    gVoiceProgram[2] = 73;
    midi.backend->messages.clear();
    EXPECT_EQ(SendProgramChanges(2), 1);
    // The drum voice holds 38 but sends 0 on channel 9, and the voice after it gets channel 1, not
    // 2.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xC0, 40}, {0xC9, 0}, {0xC1, 73}}));
}

TEST_F(ChannelTest, ResetSilencesAndSendsTheProgramsAgain) {
    SetTypes({1});
    gVoiceProgram[0] = 5;
    midi.backend->messages.clear();
    ResetMidiOut();
    const auto sent = Sent();
    // Three messages on each of the 16 channels, then one program change for the single voice: 49.
    // The first is controller 123, all notes off, and the programs come last.
    ASSERT_EQ(sent.size(), 16u * 3 + 1);
    EXPECT_EQ(sent[0], (Bytes{0xB0, 123, 0}));
    EXPECT_EQ(sent.back(), (Bytes{0xC0, 5}));
}

class MeasureStateTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        SetTypes({1, 5});
        MeasureState& m = MeasureStateAt(3);
        m.changeFlag = 1;
        m.meterNumerator = 3;
        m.meterDenominator = 8;
        m.tempo = 90;
        m.octaveShift = -1;
        m.voiceProgram[0] = 20;
        m.voiceProgram[1] = 21;
        m.voiceVolume[1] = 77;
        gCellGrid(10, 1).measureIndex = 3;
        gCellGrid(11, 1).measureIndex = 2;
    }
};

TEST_F(MeasureStateTest, ModeZeroSetsTheMeasureAndSendsPrograms) {
    midi.backend->messages.clear();
    EXPECT_EQ(ApplyMeasureState(10, 45, 1, 0), 1);
    EXPECT_EQ(gSettingsFloats[412], 3);
    EXPECT_EQ(gSettingsFloats[413], 8);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 90);
    EXPECT_EQ(gOctaveShift, -1);
    EXPECT_EQ(gVoiceProgram[1], 21);
    EXPECT_EQ(gVoiceVolume[1], 77);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{0xC0, 20}, {0xC1, 21}}));
}

TEST_F(MeasureStateTest, ModeFiveAppliesWithoutSending) {
    midi.backend->messages.clear();
    EXPECT_EQ(ApplyMeasureState(10, 45, 1, 5), 1);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 90);
    EXPECT_EQ(gVoiceProgram[1], 21);
    EXPECT_TRUE(midi.backend->messages.empty());
}

TEST_F(MeasureStateTest, AMeasureWithoutChangesLeavesEverything) {
    gSettingsFloats[kSettingTempo] = 120;
    EXPECT_EQ(ApplyMeasureState(11, 45, 1, 0), 0);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 120);
}

TEST_F(MeasureStateTest, TheInitialStateCanKeepThePrograms) {
    MeasureState& m = MeasureStateAt(0);
    m.changeFlag = 1;
    m.tempo = 66;
    m.voiceProgram[0] = 30;
    m.voiceVolume[0] = 88;
    // The index order is swapped between the two accessors: DrumMap takes position, then voice,
    // and DrumMapKey takes voice, then position.
    m.DrumMap(23, 1) = 40;
    gVoiceProgram[0] = 1;
    midi.backend->messages.clear();
    // Argument 1 applies tempo, volume and drum map but keeps the programs and sends nothing; 0
    // also sets program 30 and sends it.
    ApplyInitialMeasureState(1);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 66);
    EXPECT_EQ(gVoiceVolume[0], 88);
    EXPECT_EQ(gVoiceProgram[0], 1);
    EXPECT_EQ(DrumMapKey(1, 23), 40);
    EXPECT_TRUE(midi.backend->messages.empty());
    ApplyInitialMeasureState(0);
    EXPECT_EQ(gVoiceProgram[0], 30);
    EXPECT_FALSE(midi.backend->messages.empty());
}

}  // namespace
}  // namespace notarion
