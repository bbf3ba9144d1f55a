/*
 * Runs MIDI output against backends that record what they are sent, and then against the
 * FluidSynth and ALSA sequencer ones. Tests that send through CurrentMidiOut() hold a
 * ScopedRecordingMidiOut and read the arrived bytes from its backend. Tests about opening build
 * their own MidiOut and keep shared pointers to the backends they add, so that they can script an
 * open result beforehand and inspect the state afterwards. The choice tests also look at the
 * stored name, which can differ from the name of the open output. The background tests must wait
 * for the open to finish before they judge its result.
 */
#include "platform/midi_out.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/clock.h"

namespace notarion {
namespace {

using Bytes = std::vector<uint8_t>;

// The packed value holds the status in its lowest byte, then the first and second data bytes:
// 0x00643C90 goes out as 0x90, 0x3C, 0x64.
struct PackCase {
    uint32_t message;
    Bytes bytes;
};

TEST(MidiOut, PackedMessagesSendAsManyBytesAsTheirStatusTakes) {
    const PackCase cases[] = {
        {0x00643C90, {0x90, 0x3C, 0x64}},  // note on
        {0x00003C93, {0x93, 0x3C, 0x00}},  // release by velocity 0
        {0x00773C83, {0x83, 0x3C, 0x77}},  // note off
        {0x000005C2, {0xC2, 0x05}},        // program change: one data byte
        {0x000040D1, {0xD1, 0x40}},        // channel pressure
        {0x00407BB0, {0xB0, 0x7B, 0x40}},  // controller
        {0x007F00E0, {0xE0, 0x00, 0x7F}},  // pitch bend
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps the count at one and the message at index 0.
        ScopedRecordingMidiOut rec;
        CurrentMidiOut().SendPacked(c.message);
        ASSERT_EQ(rec.backend->messages.size(), 1u) << std::hex << c.message;
        EXPECT_EQ(rec.backend->messages[0].bytes, c.bytes) << std::hex << c.message;
    }
}

TEST(MidiOut, AValueWithoutStatusByteSendsNothing) {
    ScopedRecordingMidiOut rec;
    // The lowest byte is 0x10, below 0x80, so it cannot be a status and no length can be derived
    // from it.
    CurrentMidiOut().SendPacked(0x00643C10);
    EXPECT_TRUE(rec.backend->messages.empty());
}

TEST(MidiOut, MessagesAreLoggedWithTheClocksTime) {
    FakeClock clock;
    SetClock(&clock);
    ScopedRecordingMidiOut rec;
    clock.now = 1234;
    CurrentMidiOut().SendPacked(0x00643C90);
    // The real clock is put back before the ASSERT, which leaves the test when it fails; the
    // global clock would otherwise still refer to the destroyed local.
    SetClock(nullptr);
    ASSERT_EQ(rec.backend->messages.size(), 1u);
    EXPECT_EQ(rec.backend->messages[0].time, 1234u);
}

TEST(MidiOut, PanicSilencesAllSixteenChannels) {
    ScopedRecordingMidiOut rec;
    CurrentMidiOut().Panic();
    std::vector<Bytes> expected;
    // The comparison is exact in order as well: each channel gets 123, 120 and 121 before the next
    // channel starts, from 0xB0 to 0xBF, 48 messages in total.
    for (uint8_t ch = 0; ch < 16; ++ch)
        for (uint8_t cc : {123, 120, 121}) expected.push_back({uint8_t(0xB0 + ch), cc, 0});
    std::vector<Bytes> sent;
    for (auto& m : rec.backend->messages) sent.push_back(m.bytes);
    EXPECT_EQ(sent, expected);
}

TEST(MidiOut, NothingIsSentWhileClosed) {
    ScopedRecordingMidiOut rec;
    CurrentMidiOut().Close();
    EXPECT_FALSE(CurrentMidiOut().IsOpen());
    CurrentMidiOut().SendPacked(0x00643C90);
    CurrentMidiOut().Panic();
    EXPECT_TRUE(rec.backend->messages.empty());
}

TEST(MidiOut, OutputsOfEveryBackendAreListedAndOpenedByName) {
    MidiOut out;
    auto a = std::make_shared<RecordingMidiBackend>();
    auto b = std::make_shared<RecordingMidiBackend>();
    a->outputs = {u"FluidSynth"};
    b->outputs = {u"Synth A:Port 1", u"Synth B:Port 2"};
    out.AddBackend(a);
    out.AddBackend(b);
    // The list follows the order in which the backends were added, and within a backend its own
    // order.
    EXPECT_EQ(out.ListOutputs(),
              (std::vector<std::u16string>{u"FluidSynth", u"Synth A:Port 1", u"Synth B:Port 2"}));
    // The name alone selects the backend: the second one lists it, so the first stays closed.
    EXPECT_EQ(out.Open(u"Synth B:Port 2"), kMidiOutOk);
    EXPECT_EQ(out.OpenName(), u"Synth B:Port 2");
    EXPECT_EQ(b->openedName, u"Synth B:Port 2");
    EXPECT_FALSE(a->IsOpen());
    EXPECT_EQ(out.Open(u"Nobody:Port"), kMidiOutNoSuchPort);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(b->IsOpen());  // the old output is closed first
}

TEST(MidiOut, AFailedOpenLeavesNoOutputOpen) {
    MidiOut out;
    auto a = std::make_shared<RecordingMidiBackend>();
    a->openResult = kMidiOutNoSoundfont;
    out.AddBackend(a);
    // The caller gets the backend's own result code, which tells a missing soundfont from a
    // missing port.
    EXPECT_EQ(out.Open({}), kMidiOutNoSoundfont);
    EXPECT_FALSE(out.IsOpen());
}

class MidiChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fallback opens the synthesizer by this constant, so the recording backend has to
        // list exactly that name.
        synth->outputs = {std::u16string(kFluidSynthOutputName)};
        ports->outputs = {u"Keys:Out"};
        out.AddBackend(synth);
        out.AddBackend(ports);
    }
    // The choice functions take no store argument; they read and write the one this object puts in
    // place for the test.
    ScopedMidiOutChoiceStore choice;
    MidiOut out;
    std::shared_ptr<RecordingMidiBackend> synth = std::make_shared<RecordingMidiBackend>();
    std::shared_ptr<RecordingMidiBackend> ports = std::make_shared<RecordingMidiBackend>();
};

TEST_F(MidiChoiceTest, TheChoiceIsKeptByNameAndReopened) {
    EXPECT_EQ(ChooseMidiOutput(out, u"Keys:Out"), kMidiOutOk);
    EXPECT_EQ(choice.store.name, u"Keys:Out");
    out.Close();
    // The flag starts as the opposite of the expected value, which shows that the call writes it
    // on the normal path too.
    bool fellBack = true;
    EXPECT_EQ(OpenChosenMidiOutput(out, fellBack), kMidiOutOk);
    EXPECT_FALSE(fellBack);
    EXPECT_EQ(out.OpenName(), u"Keys:Out");
}

TEST_F(MidiChoiceTest, NothingChosenOpensTheSynthesizer) {
    bool fellBack = true;
    EXPECT_EQ(OpenChosenMidiOutput(out, fellBack), kMidiOutOk);
    // Opening the synthesizer because nothing was chosen does not count as falling back; that is
    // reported when a stored name could not be used.
    EXPECT_FALSE(fellBack);
    EXPECT_EQ(out.OpenName(), kFluidSynthOutputName);
}

TEST_F(MidiChoiceTest, AVanishedPortFallsBackToTheSynthesizer) {
    choice.store.name = u"Gone:Port";
    bool fellBack = false;
    EXPECT_EQ(OpenChosenMidiOutput(out, fellBack), kMidiOutOk);
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(out.OpenName(), kFluidSynthOutputName);
    EXPECT_EQ(choice.store.name, u"Gone:Port");  // kept: the port may come back
}

TEST_F(MidiChoiceTest, AFailedChoiceIsNotRemembered) {
    choice.store.name = u"Keys:Out";
    // The name is stored after a successful open, so a failed attempt leaves the earlier choice in
    // place.
    EXPECT_EQ(ChooseMidiOutput(out, u"Nobody:Port"), kMidiOutNoSuchPort);
    EXPECT_EQ(choice.store.name, u"Keys:Out");
}

TEST(MidiOut, SendingFromTwoThreadsLosesNoMessage) {
    ScopedRecordingMidiOut rec;
    constexpr int kPerThread = 2000;
    auto sender = [](uint8_t channel) {
        // The remainder keeps the note within a 7-bit data byte. For channel 1 and i = 130 the
        // note is 2 and the value 0x00640291, sent as 0x91, 0x02, 0x64.
        for (int i = 0; i < kPerThread; ++i)
            CurrentMidiOut().SendPacked(0x90u + channel + 256u * (i % 128) + 65536u * 100u);
    };
    std::thread t1(sender, 0), t2(sender, 1);
    t1.join();
    t2.join();
    // The recorder is read after both joins, when no thread can still be appending to it.
    ASSERT_EQ(rec.backend->messages.size(), 2u * kPerThread);
    for (auto& m : rec.backend->messages) EXPECT_EQ(m.bytes.size(), 3u);
}

// Returns the largest absolute sample, and 0 for an empty buffer, so a caller must check
// separately that rendering succeeded.
double Peak(const std::vector<float>& samples) {
    double peak = 0;
    for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

TEST(FluidSynthOutput, ANoteRendersIntoMemoryAndIsNotSilent) {
    FluidSynthBackend synth(DefaultSoundfontPath(), /*withAudioDriver=*/false);
    ASSERT_EQ(synth.Open(kFluidSynthOutputName), kMidiOutOk);
    std::vector<float> before, during;
    // Rendering once before the note gives a silent baseline, so the later peak must come from the
    // note.
    ASSERT_TRUE(synth.Render(before, 4410));
    EXPECT_LT(Peak(before), 1e-6);
    const uint8_t on[3] = {0x90, 60, 100};
    synth.Send(on);
    ASSERT_TRUE(synth.Render(during, 4410));
    EXPECT_GT(Peak(during), 0.01);
    synth.Close();
    EXPECT_FALSE(synth.IsOpen());
}

TEST(FluidSynthOutput, AMissingSoundfontFailsTheOpen) {
    FluidSynthBackend synth("/nonexistent/folder/none.sf2", false);
    // Constructing with a bad path is accepted; the soundfont is missed at the open, and Render
    // then returns false.
    EXPECT_EQ(synth.Open(kFluidSynthOutputName), kMidiOutNoSoundfont);
    EXPECT_FALSE(synth.IsOpen());
    std::vector<float> out;
    EXPECT_FALSE(synth.Render(out, 10));
}

// Without an audio device the synthesizer still opens: it takes notes that nobody hears.
TEST(FluidSynthOutput, AnAudioDriverThatCannotStartLeavesTheSynthesizerOpenAndSilent) {
    FluidSynthBackend synth;
    // The file driver is pointed into a folder that does not exist, so it fails to start even on a
    // machine with sound. The settings have to be in place before Open.
    synth.SetDriverSettings({{"audio.driver", "file"},
                             {"audio.file.name", "/nonexistent-folder/notarion.raw"}});
    ASSERT_EQ(synth.Open(kFluidSynthOutputName), kMidiOutOk);
    EXPECT_TRUE(synth.IsOpen());
    EXPECT_TRUE(synth.Silent());
    const uint8_t on[3] = {0x90, 60, 100};
    EXPECT_TRUE(synth.Send(on));
    synth.Close();
    // Silent() describes an open synthesizer whose driver failed; it is false once closed, and
    // also when no driver was asked for.
    EXPECT_FALSE(synth.Silent());
    FluidSynthBackend rendered(DefaultSoundfontPath(), /*withAudioDriver=*/false);
    ASSERT_EQ(rendered.Open(kFluidSynthOutputName), kMidiOutOk);
    EXPECT_FALSE(rendered.Silent()) << "rendered by its caller";
}

// A backend whose open waits until the test lets it finish.
class SlowBackend : public RecordingMidiBackend {
public:
    int32_t Open(std::u16string_view name) override {
        std::unique_lock lock(mutex);
        // The wait gives up the mutex while blocked, so Release can take it. Testing the flag also
        // covers a Release that comes before the Open.
        released.wait(lock, [this] { return release; });
        return RecordingMidiBackend::Open(name);
    }
    void Release() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        // Notifying after the inner scope lets the woken thread take the mutex at once.
        released.notify_all();
    }
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by the mutex; it is never reset, so later opens pass straight through.
    bool release = false;
};

// An open on its own thread: the output answers questions meanwhile, a note waits for the open
// instead of being lost, and the report comes once the open has finished.
TEST(MidiOut, ABackgroundOpenMakesNotesWaitForIt) {
    auto backend = std::make_shared<SlowBackend>();
    MidiOut out;
    out.AddBackend(backend);
    std::atomic<int32_t> reported{-1};
    out.OpenInBackground(u"Recorder", [&reported](int32_t result) { reported = result; });
    // The backend is still held back here, so the open cannot have finished and these answers do
    // not depend on timing.
    EXPECT_TRUE(out.Opening());
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.ListOutputs(), std::vector<std::u16string>{u"Recorder"});
    std::atomic<bool> sent{false};
    // The send needs its own thread: it blocks until the open is done, and this thread has to call
    // Release. The result is the same if the sender starts late.
    std::thread sender([&out, &sent] {
        sent = out.SendPacked(0x643C90);
    });
    backend->Release();
    sender.join();
    EXPECT_TRUE(sent.load());
    // A finished send does not prove that the report was delivered, so the test waits before
    // reading it.
    out.WaitUntilOpened();
    EXPECT_EQ(reported.load(), kMidiOutOk);
    EXPECT_FALSE(out.Opening());
    EXPECT_TRUE(out.IsOpen());
    EXPECT_EQ(out.OpenName(), u"Recorder");
    ASSERT_EQ(backend->messages.size(), 1u);
    EXPECT_EQ(backend->messages[0].bytes, (Bytes{0x90, 0x3C, 0x64}));
}

TEST(MidiOut, ABackgroundOpenThatFailsLeavesNothingOpen) {
    auto backend = std::make_shared<RecordingMidiBackend>();
    backend->openResult = kMidiOutNoSoundfont;
    MidiOut out;
    out.AddBackend(backend);
    // A plain integer is enough because it is read after WaitUntilOpened.
    int32_t reported = -1;
    out.OpenInBackground(u"Recorder", [&reported](int32_t result) { reported = result; });
    out.WaitUntilOpened();
    EXPECT_EQ(reported, kMidiOutNoSoundfont);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.SendPacked(0x643C90));
}

TEST(AlsaSeqOutput, WritablePortsAreListedAsClientColonPort) {
    if (!AlsaSeqBackend::Available()) GTEST_SKIP() << "no ALSA sequencer on this machine";
    AlsaSeqBackend seq;
    // The loop also passes when the sequencer has no writable ports.
    for (const auto& name : seq.ListOutputs()) EXPECT_NE(name.find(u':'), std::u16string::npos);
    EXPECT_EQ(seq.Open(u"No such client:No such port"), kMidiOutNoSuchPort);
    EXPECT_FALSE(seq.IsOpen());
}

TEST(AlsaSeqOutput, WithoutTheSequencerNothingIsListed) {
    if (AlsaSeqBackend::Available()) GTEST_SKIP() << "the sequencer exists here";
    AlsaSeqBackend seq;
    EXPECT_TRUE(seq.ListOutputs().empty());
    // A missing sequencer has its own result, distinct from the missing port in the test above.
    EXPECT_EQ(seq.Open(u"Any:Port"), kMidiOutNoSequencer);
}

}  // namespace
}  // namespace notarion
