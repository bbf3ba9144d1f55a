/*
 * Runs signals through the effects chain and checks echo, amplifier, phaser and equaliser one at a
 * time. Chain builds an object with rate, channels and the chosen effect bits, since processing
 * changes nothing until both rate and channels are set. Samples are interleaved 16-bit values
 * changed in place, and the chain keeps echo lines and filter history between calls. RunSplit uses
 * this to show that the way a signal is cut into buffers does not alter the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "recorder/effects.h"
#include "signals.h"

namespace notarion {
namespace {

using test::Peak;
using test::Rms;
using test::Sine;

// Uses EXPECT because an ASSERT returns without a value and cannot stand in a function that
// returns an object. A refused setting therefore marks the test as failed, but the chain is still
// handed back.
录音数字信号类 Chain(int rate, int channels, int32_t effects) {
    录音数字信号类 fx;
    EXPECT_TRUE(fx.Setsamplerate(rate));
    EXPECT_TRUE(fx.SetChannels(static_cast<int16_t>(channels)));
    fx.SetEffectsUsed(effects);
    return fx;
}

// Runs the chain over the signal in pieces of the given sizes (repeated to the end).
void RunSplit(录音数字信号类& fx, std::vector<int16_t>& v, std::vector<size_t> pieces) {
    // The list of sizes is used in a circle and the last piece is cut to what remains: {7, 1000,
    // 333} goes on with 7 again. The list must not be empty, and zeros alone would never advance.
    size_t at = 0, k = 0;
    while (at < v.size()) {
        const size_t n = std::min(pieces[k++ % pieces.size()], v.size() - at);
        fx.ProcessSamples(std::span<int16_t>(v.data() + at, n));
        at += n;
    }
}

TEST(EffectsTest, NothingHappensBeforeRateAndChannelsAreSet) {
    录音数字信号类 fx;
    fx.SetEffectsUsed(kEffectEcho | kEffectAmplify | kEffectPhaseShift | kEffectEqualizer);
    std::vector<int16_t> v = Sine(440, 10000, 44100, 100);
    const auto before = v;
    fx.ProcessSamples(v);
    EXPECT_EQ(v, before);
    // The rate alone is not enough: the channel count is still 0, so the signal must stay as it
    // was.
    fx.Setsamplerate(44100);
    fx.ProcessSamples(v);
    EXPECT_EQ(v, before);
}

TEST(EffectsTest, DefaultsAndRangesOfTheSettings) {
    录音数字信号类 fx;
    EXPECT_EQ(fx.EchoLength(), 100);
    EXPECT_FLOAT_EQ(fx.EchoAmp(), 0.4f);
    EXPECT_EQ(fx.AmplifyDB(), 3);
    EXPECT_FLOAT_EQ(fx.PhaseShiftWet(), 1.0f);
    EXPECT_FLOAT_EQ(fx.PhaseShiftDry(), 1.0f);
    EXPECT_FLOAT_EQ(fx.PhaseShiftFeedback(), 0.5f);
    EXPECT_FLOAT_EQ(fx.PhaseShiftSweepRate(), 1.0f);
    EXPECT_FLOAT_EQ(fx.PhaseShiftSweepRange(), 4.0f);
    EXPECT_FLOAT_EQ(fx.PhaseShiftFrequency(), 100.0f);
    EXPECT_EQ(fx.EqualizerBands(), 7);
    // Refused values change nothing.
    EXPECT_FALSE(fx.Setsamplerate(0));
    EXPECT_FALSE(fx.Setsamplerate(96001));
    EXPECT_TRUE(fx.Setsamplerate(96000));
    EXPECT_EQ(fx.samplerate(), 96000);
    EXPECT_FALSE(fx.SetChannels(3));
    EXPECT_FALSE(fx.SetChannels(0));
    EXPECT_EQ(fx.Channels(), 0);
    // A gain is stored before the refused band counts, to show that a refusal neither changes the
    // number of bands nor resets their gains.
    fx.SetEqualizerBandGainDB(2, 5);
    EXPECT_FALSE(fx.SetEqualizerBands(11));
    EXPECT_FALSE(fx.SetEqualizerBands(0));
    EXPECT_EQ(fx.EqualizerBands(), 7);
    EXPECT_FLOAT_EQ(fx.EqualizerBandGainDB(2), 5);
    // The echo gain stays within +-0.9.
    for (auto [in, stored] : {std::pair{2.0f, 0.9f}, {0.5f, 0.5f}, {-3.0f, -0.9f}, {0.9f, 0.9f}}) {
        // Values beyond the limit are clamped here, not refused as the rate and channel settings
        // are. Because the echo feeds on itself, a gain of 1 or more would never die away.
        fx.SetEchoAmp(in);
        EXPECT_FLOAT_EQ(fx.EchoAmp(), stored) << in;
    }
}

TEST(EffectsTest, AmplifyBySixDecibelsScalesASineAndClips) {
    录音数字信号类 fx = Chain(44100, 1, kEffectAmplify);
    fx.SetAmplifyDB(6);
    std::vector<int16_t> v = Sine(440, 10000, 44100, 1000);
    const auto in = v;
    fx.ProcessSamples(v);
    const double factor = std::pow(10.0, 6.0 / 20.0);
    EXPECT_NEAR(factor, 1.9953, 1e-4);
    for (size_t i = 0; i < v.size(); ++i) ASSERT_NEAR(v[i], in[i] * factor, 1.0) << i;
    // 20000 * 1.9953 is about 39905, beyond 16 bits, so it must stop at the limits; a plain
    // conversion would wrap round and flip the sign.
    std::vector<int16_t> loud{20000, -20000};
    fx.ProcessSamples(loud);
    EXPECT_EQ(loud[0], 32767);
    EXPECT_EQ(loud[1], -32768);
}

struct EchoCase {
    int channels;
    std::vector<size_t> pieces;
};

class EchoTest : public ::testing::TestWithParam<EchoCase> {};

// The line is 100 ms at 44100 Hz, so 4410 frames. The click of 10000 returns as 4000 and then as
// 1600, each time multiplied by the default 0.4. A third return would fall on frame 13330, past
// the 10000 frames tested.
TEST_P(EchoTest, AClickRecursAfterOneAndTwoDelaysInItsOwnChannel) {
    const EchoCase c = GetParam();
    录音数字信号类 fx = Chain(44100, c.channels, kEffectEcho);
    ASSERT_EQ(fx.EchoLineLength(), 4410);
    const size_t frames = 10000;
    std::vector<int16_t> v(frames * c.channels, 0);
    const int clickChannel = c.channels - 1;  // the right channel in stereo
    // Interleaved position: in stereo, frame 100 of the right channel is value 201.
    v[100 * c.channels + clickChannel] = 10000;
    RunSplit(fx, v, c.pieces);
    auto at = [&](size_t frame, int ch) { return v[frame * c.channels + ch]; };
    EXPECT_EQ(at(100, clickChannel), 10000);
    EXPECT_EQ(at(100 + 4410, clickChannel), 4000);
    EXPECT_EQ(at(100 + 8820, clickChannel), 1600);
    // Nothing anywhere else, in either channel.
    int others = 0;
    for (size_t f = 0; f < frames; ++f)
        for (int ch = 0; ch < c.channels; ++ch)
            if (at(f, ch) != 0 && !(ch == clickChannel && (f == 100 || f == 4510 || f == 8920))) ++others;
    EXPECT_EQ(others, 0);
}

// The stereo sizes 7, 1001 and 333 are odd, and the last case hands over single values, so calls
// end between the left and the right value of a frame. The chain has to remember which channel
// comes next, or the echo would land on the wrong side.
INSTANTIATE_TEST_SUITE_P(HoweverBuffersSplit, EchoTest,
                         ::testing::Values(EchoCase{1, {20000}}, EchoCase{1, {5120}}, EchoCase{1, {7, 1000, 333}},
                                           EchoCase{2, {20000}}, EchoCase{2, {5120}}, EchoCase{2, {7, 1001, 333}},
                                           EchoCase{2, {1}}));

TEST(EffectsTest, AShortEchoStillHasALine) {
    录音数字信号类 fx = Chain(8000, 1, kEffectEcho);
    fx.SetEchoLength(0);
    // 0 ms would give a line of no values, so the length is raised to one, and the echo follows on
    // the very next sample.
    EXPECT_EQ(fx.EchoLineLength(), 1);
    std::vector<int16_t> v{10000, 0, 0};
    fx.ProcessSamples(v);
    EXPECT_EQ(v, (std::vector<int16_t>{10000, 4000, 1600}));
}

// The dry gain keeps its default of 1, so with the wet part at 0 the output must equal the input
// exactly, with no rounding allowance.
TEST(EffectsTest, PhaserDryOnlyReturnsTheInput) {
    录音数字信号类 fx = Chain(44100, 2, kEffectPhaseShift);
    fx.SetPhaseShiftWet(0);
    std::vector<int16_t> v = Sine(440, 20000, 44100, 4000, 2, 660);
    const auto in = v;
    fx.ProcessSamples(v);
    EXPECT_EQ(v, in);
}

// The phase-shifting stages change the phase of a sine but not its level. Feedback must be off,
// because it would raise some frequencies and lower others. The first 4410 frames are left out of
// the measurement while the stages settle.
TEST(EffectsTest, PhaserWetOnlyWithoutFeedbackKeepsTheLevel) {
    for (int channels : {1, 2}) {
        录音数字信号类 fx = Chain(44100, channels, kEffectPhaseShift);
        fx.SetPhaseShiftDry(0);
        fx.SetPhaseShiftFeedback(0);
        std::vector<int16_t> v = Sine(1000, 10000, 44100, 44100, channels);
        const double in = Rms(v, 4410, 44100, channels);
        fx.ProcessSamples(v);
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_NEAR(Rms(v, 4410, 44100, channels, ch), in, 0.01 * in) << channels << " " << ch;
    }
}

TEST(EffectsTest, PhaserKeepsTheChannelsApart) {
    // A signal in the left channel alone leaves the right one silent.
    录音数字信号类 fx = Chain(44100, 2, kEffectPhaseShift);
    std::vector<int16_t> v = Sine(500, 10000, 44100, 8000, 2);
    for (size_t i = 1; i < v.size(); i += 2) v[i] = 0;
    fx.ProcessSamples(v);
    EXPECT_EQ(Peak(v, 0, 8000, 2, 1), 0);
    EXPECT_GT(Peak(v, 0, 8000, 2, 0), 1000);
}

TEST(EffectsTest, EqualiserCentresAndBandwidthAt44100) {
    录音数字信号类 fx = Chain(44100, 2, kEffectEqualizer);
    // The centres are spaced by a constant ratio from 80 Hz to a third of the rate: 14700 / 80 =
    // 183.75, whose sixth root is about 2.384, so 80 is followed by 191, 455 and so on.
    const int expected[] = {80, 191, 455, 1084, 2586, 6165, 14700};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(fx.EqualizerBandFrequency(i), expected[i]) << i;
    EXPECT_NEAR(fx.EqualizerBandwidth(), 1.3034, 1e-4);
}

// With one band there is no spacing to divide by. The geometric middle, the root of 80 * 14700, is
// about 1084, the same as band 3 of seven.
TEST(EffectsTest, ASingleBandSitsInTheMiddleOfTheRange) {
    录音数字信号类 fx = Chain(44100, 1, kEffectEqualizer);
    ASSERT_TRUE(fx.SetEqualizerBands(1));
    EXPECT_EQ(fx.EqualizerBandFrequency(0), static_cast<int>(std::lround(std::sqrt(80.0 * 14700.0))));
}

// Band index and its centre before rounding to whole hertz.
struct BandCase {
    int band;
    double hz;
};

class EqualiserBandTest : public ::testing::TestWithParam<BandCase> {};

// 12 dB is a factor of 3.98, so the amplitude of 3000 grows to about 11940 and stays clear of
// clipping, which would lower the measured gain.
TEST_P(EqualiserBandTest, TwelveDecibelsScaleASineAtTheCentreByNearly4InEachChannel) {
    const BandCase c = GetParam();
    for (int channels : {1, 2}) {
        录音数字信号类 fx = Chain(44100, channels, kEffectEqualizer);
        fx.SetEqualizerBandGainDB(c.band, 12);
        std::vector<int16_t> v = Sine(c.hz, 3000, 44100, 44100, channels);
        const double in = Rms(v, 22050, 44100, channels);
        RunSplit(fx, v, {5120});
        for (int ch = 0; ch < channels; ++ch) {
            const double gain = Rms(v, 22050, 44100, channels, ch) / in;
            // The neighbouring bands' skirts add a little at their 0 dB.
            EXPECT_NEAR(gain, 3.98, 0.0398) << c.hz << " channels " << channels;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Centres, EqualiserBandTest,
                         ::testing::Values(BandCase{1, 190.7}, BandCase{3, 1084.4}, BandCase{5, 6165.2}));

// The signal passes seven bands, yet may end at most one step off, so rounding errors must not add
// up from band to band.
TEST(EffectsTest, EqualiserAtZeroDecibelsPassesWithinOneStep) {
    录音数字信号类 fx = Chain(44100, 2, kEffectEqualizer);
    std::vector<int16_t> v = Sine(1000, 20000, 44100, 10000, 2, 3000);
    const auto in = v;
    fx.ProcessSamples(v);
    for (size_t i = 0; i < v.size(); ++i) ASSERT_NEAR(v[i], in[i], 1) << i;
}

TEST(EffectsTest, SettingOneBandClearsTheHistoryOfEveryBand) {
    录音数字信号类 a = Chain(44100, 1, kEffectEqualizer);
    a.SetEqualizerBandGainDB(3, 6);
    std::vector<int16_t> warm = Sine(1000, 9000, 44100, 500);
    a.ProcessSamples(warm);
    // Writes the gain that is already set, so the coefficients stay equal to those of b and just
    // the history left by the warm-up could make the outputs differ.
    a.SetEqualizerBandGainDB(3, 6);
    录音数字信号类 b = Chain(44100, 1, kEffectEqualizer);
    b.SetEqualizerBandGainDB(3, 6);
    std::vector<int16_t> x = Sine(1000, 9000, 44100, 500), y = x;
    a.ProcessSamples(x);
    b.ProcessSamples(y);
    EXPECT_EQ(x, y);
}

}  // namespace
}  // namespace notarion
