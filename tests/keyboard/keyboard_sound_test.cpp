/*
 * Checks the keyboard against working MIDI backends rather than a recording sink. One test renders
 * a synthesizer into memory and compares peaks before, during and after a key; the other plays a
 * key into an ALSA sequencer port and skips where none exists. Both install a local MidiOut as the
 * global output.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "keyboard/keyboard.h"
#include "keyboard/keyboard_host.h"
#include "platform/midi_out.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

double Peak(const std::vector<float>& samples) {
    double peak = 0;
    for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

class KeyboardSoundTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        clock.clock.now = 1000;
    }
    void TearDown() override {
        // Each test's MidiOut is a local, already destroyed here, so the global pointer is dropped
        // before the base teardown.
        SetMidiOut(nullptr);
        WorldTest::TearDown();
    }
    ScopedKeyboardHost host;
};

TEST_F(KeyboardSoundTest, AKeyPressSoundsThroughTheBuiltInSynthesizer) {
    // With no audio driver the samples are pulled through Render, so no sound card is needed.
    auto synth = std::make_shared<FluidSynthBackend>(DefaultSoundfontPath(), /*withAudioDriver=*/false);
    MidiOut out;
    out.AddBackend(synth);
    ASSERT_EQ(out.Open(kFluidSynthOutputName), kMidiOutOk);
    SetMidiOut(&out);
    std::vector<float> before, during, after;
    ASSERT_TRUE(synth->Render(before, 4410));
    EXPECT_LT(Peak(before), 1e-6);
    gKeyboardKeyMap[14] = 65;
    Form_KeyDown(65, 0);
    ASSERT_TRUE(synth->Render(during, 4410));
    EXPECT_GT(Peak(during), 0.01);
    // Silencing is the layer's panic: the sound dies away.
    Command5Click();
    ASSERT_TRUE(synth->Render(after, 44100));
    // Just the last 4410 samples are judged, which leaves the note time to fade.
    std::vector<float> tail(after.end() - 4410, after.end());
    EXPECT_LT(Peak(tail), 1e-3);
}

TEST_F(KeyboardSoundTest, AChosenSequencerPortTakesTheKeys) {
    if (!AlsaSeqBackend::Available()) GTEST_SKIP() << "no ALSA sequencer on this machine";
    auto seq = std::make_shared<AlsaSeqBackend>();
    const auto ports = seq->ListOutputs();
    if (ports.empty()) GTEST_SKIP() << "no writable sequencer port";
    MidiOut out;
    out.AddBackend(seq);
    ASSERT_EQ(out.Open(ports.front()), kMidiOutOk);
    SetMidiOut(&out);
    gKeyboardKeyMap[14] = 65;
    Form_KeyDown(65, 0);
    Form_KeyUp(65, 0);
    EXPECT_EQ(gKeyboardMessageLog.count, 2);
    out.Close();
}

}  // namespace
}  // namespace notarion
