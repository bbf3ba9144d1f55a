#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/measures.h"
#include "model/play_order.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/channels.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"
#include "playback_fixture.h"
#include "score_builder.h"

namespace notarion {
namespace {

// A small score played by the engine on the fake clock into FluidSynth without an audio driver:
// after every 10 ms cycle the synth renders those 10 ms into memory.
class PlaybackRenderTest : public PlaybackTest {
protected:
    static constexpr int kStepMs = 10;
    static constexpr int kFramesPerStep = 441;  // 10 ms at 44100 Hz

    void SetUp() override {
        PlaybackTest::SetUp();
        SetClock(&fake);
        ResetPlayCommands();
        gVoiceInfo[0].notationType = kVoiceJianpu;
        SetAudibleStart(120);
        synth = std::make_shared<FluidSynthBackend>(DefaultSoundfontPath(), false);
        out.AddBackend(synth);
        SetMidiOut(&out);
    }
    void TearDown() override {
        ResetPlayCommands();
        ui.poster.RunPosted();
        out.Close();
        SetMidiOut(&midi.out);
        SetClock(&clock.clock);
        PlaybackTest::TearDown();
    }
    double RenderStep() {
        std::vector<float> samples;
        if (!synth->Render(samples, kFramesPerStep)) return -1;
        double peak = 0;
        for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
        return peak;
    }

    FakeClock fake;
    ScopedUiPoster ui;
    ScopedPlaybackView view;
    std::shared_ptr<FluidSynthBackend> synth;
    MidiOut out;
};

TEST_F(PlaybackRenderTest, SoundWhereTheNotesAreAndSilenceAfterTheEnd) {
    ASSERT_EQ(out.Open(kFluidSynthOutputName), kMidiOutOk);
    // Four quarter notes at tempo 120: two seconds of music.
    for (int c = 3; c < 7; ++c) Note(c, 0, c - 2, 12);
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    SendProgramChanges(1);
    PrepareFreshRun();

    std::vector<double> during;
    CycleResult result = CycleResult::Going;
    for (int ms = 0; ms < 10000 && result == CycleResult::Going; ms += kStepMs) {
        double due = 0;
        result = RunPlaybackCycle(due);
        during.push_back(RenderStep());
        fake.Advance(kStepMs);
    }
    ASSERT_EQ(result, CycleResult::Ended);
    const size_t steps = during.size();
    EXPECT_GE(steps * kStepMs, 1900u) << "the run lasts its four beats";
    EXPECT_LE(steps * kStepMs, 2200u);
    // Every beat sounds: the middle of each quarter note is loud.
    for (size_t beat = 0; beat < 4; ++beat) {
        const size_t middle = beat * 50 + 25;
        ASSERT_LT(middle, steps);
        EXPECT_GT(during[middle], 0.01) << "beat " << beat;
    }
    // After the end the output is silenced: from 100 ms on only the reverb's tail remains, far
    // below a sounding note (a hanging note stays above 0.01), and half a second later nothing.
    for (int i = 0; i < 10; ++i) RenderStep();
    for (int i = 10; i < 50; ++i) EXPECT_LT(RenderStep(), 1e-3) << "10 ms step " << i << " after";
    for (int i = 50; i < 100; ++i) EXPECT_LT(RenderStep(), 1e-4) << "10 ms step " << i << " after";
}

}  // namespace
}  // namespace notarion
