/*
 * Checks the biquad filter by its effect on sine waves and by its coefficients. CookbookGain
 * computes the expected gain in double precision from the transfer function, and the parameterised
 * test compares it with the ratio of output to input level once the filter has settled. The other
 * tests cover the state around the arithmetic: the enabled flag, the sample history, and the
 * coefficients that stay as they were when a setting is refused. The samples are filtered in
 * place, so tests that need the input afterwards copy it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "recorder/biquad.h"
#include "signals.h"

namespace notarion {
namespace {

using test::Rms;
using test::Sine;

// |H(e^jw)| of the cookbook filter of the given type, computed in double precision.
double CookbookGain(int type, double gainDb, double f0, double rate, double bw, double f) {
    // The divisor is 40, not 20, because the peaking filter uses this value twice: at f0 the gain
    // is (alpha * a) / (alpha / a) = a * a. For 12 dB, a is about 1.995 and the gain about 3.98.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2 * std::numbers::pi * f0 / rate;
    const double sn = std::sin(w0), cs = std::cos(w0);
    // The bandwidth bw is in octaves. The factor w0 / sn makes up for the way the digital
    // frequency scale is squeezed towards half the sample rate.
    const double alpha = sn * std::sinh(std::log(2.0) / 2 * bw * w0 / sn);
    double b[3], den[3];
    switch (type) {
        case kBiquadLowPass:
            b[0] = (1 - cs) / 2, b[1] = 1 - cs, b[2] = (1 - cs) / 2;
            den[0] = 1 + alpha, den[1] = -2 * cs, den[2] = 1 - alpha;
            break;
        case kBiquadHighPass:
            b[0] = (1 + cs) / 2, b[1] = -(1 + cs), b[2] = (1 + cs) / 2;
            den[0] = 1 + alpha, den[1] = -2 * cs, den[2] = 1 - alpha;
            break;
        case kBiquadBandPass:
            b[0] = alpha, b[1] = 0, b[2] = -alpha;
            den[0] = 1 + alpha, den[1] = -2 * cs, den[2] = 1 - alpha;
            break;
        // Peaking lands here, and so would an unknown type, so callers must pass one of the four
        // constants.
        default:
            b[0] = 1 + alpha * a, b[1] = -2 * cs, b[2] = 1 - alpha * a;
            den[0] = 1 + alpha / a, den[1] = -2 * cs, den[2] = 1 - alpha / a;
            break;
    }
    // z stands for a delay of one sample at frequency f, so the two sums below are the filter's
    // numerator and denominator at that frequency.
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * f / rate);
    const auto num = b[0] + b[1] * z + b[2] * z * z;
    const auto d = den[0] + den[1] * z + den[2] * z * z;
    return std::abs(num / d);
}

struct GainCase {
    int type;
    double gainDb, f0, bw, f;
};

class BiquadGainTest : public ::testing::TestWithParam<GainCase> {};

// The levels are taken over the second half of a one-second signal, so the filter's starting
// transient has died away. The tolerance adds 1 / amp to the one percent, because rounding to
// whole sample values weighs most where the filter leaves little signal.
TEST_P(BiquadGainTest, SettledGainOnASineMatchesTheCookbookResponse) {
    const GainCase c = GetParam();
    const int rate = 44100;
    录音过滤类 filter;
    filter.CreateBiquadIIR(c.type, static_cast<float>(c.gainDb), static_cast<float>(c.f0),
                           static_cast<float>(rate), static_cast<float>(c.bw));
    const double amp = 4000;
    std::vector<int16_t> s = Sine(c.f, amp, rate, 44100);
    const double inRms = Rms(s, 22050, 44100);
    filter.ProcessSamples_16bit(s);
    const double gain = Rms(s, 22050, 44100) / inRms;
    const double expected = CookbookGain(c.type, c.gainDb, c.f0, rate, c.bw, c.f);
    EXPECT_NEAR(gain, expected, 0.01 * expected + 1.0 / amp) << "type " << c.type << " at " << c.f;
}

// The sines lie below, at and above the corner for low-pass and high-pass, and at and beside the
// centre for band-pass and peaking. One band-pass case widens the band to two octaves, and one
// peaking case cuts instead of boosting.
INSTANTIATE_TEST_SUITE_P(
    EveryType, BiquadGainTest,
    ::testing::Values(GainCase{kBiquadLowPass, 0, 1000, 1, 200}, GainCase{kBiquadLowPass, 0, 1000, 1, 1000},
                      GainCase{kBiquadLowPass, 0, 1000, 1, 4000}, GainCase{kBiquadHighPass, 0, 1000, 1, 300},
                      GainCase{kBiquadHighPass, 0, 1000, 1, 1000}, GainCase{kBiquadHighPass, 0, 1000, 1, 5000},
                      GainCase{kBiquadBandPass, 0, 2000, 1, 2000}, GainCase{kBiquadBandPass, 0, 2000, 1, 700},
                      GainCase{kBiquadBandPass, 0, 2000, 2, 5000}, GainCase{kBiquadPeaking, 12, 1000, 1, 1000},
                      GainCase{kBiquadPeaking, -9, 1000, 1, 1000}, GainCase{kBiquadPeaking, 12, 1000, 1, 3000}));

TEST(BiquadTest, PeakingAtTwelveDecibelsLiftsTheCentreSineToNearly7962) {
    录音过滤类 filter;
    filter.CreateBiquadIIR(kBiquadPeaking, 12, 1000, 44100, 1);
    std::vector<int16_t> s = Sine(1000, 2000, 44100, 44100);
    filter.ProcessSamples_16bit(s);
    EXPECT_NEAR(test::Peak(s, 22050, 44100), 2000 * std::pow(10.0, 12.0 / 20.0), 80);
}

// At 0 dB the factor a is 1, numerator and denominator become equal and cancel, so at most a
// rounding step may remain.
TEST(BiquadTest, PeakingAtZeroDecibelsPassesTheSignal) {
    录音过滤类 filter;
    filter.CreateBiquadIIR(kBiquadPeaking, 0, 1000, 44100, 1);
    std::vector<int16_t> s = Sine(440, 30000, 44100, 4410);
    const std::vector<int16_t> before = s;
    filter.ProcessSamples_16bit(s);
    for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s[i], before[i], 1) << i;
}

TEST(BiquadTest, DisabledLeavesTheArrayAndTheHistoryAlone) {
    录音过滤类 filter;
    filter.CreateBiquadIIR(kBiquadLowPass, 0, 500, 44100, 1);
    std::vector<int16_t> s = Sine(3000, 10000, 44100, 100);
    const std::vector<int16_t> before = s;
    filter.SetEnabled(false);
    filter.ProcessSamples_16bit(s);
    EXPECT_EQ(s, before);
    // The history did not move: enabled again, the filter starts as if fresh.
    filter.SetEnabled(true);
    录音过滤类 fresh;
    fresh.CreateBiquadIIR(kBiquadLowPass, 0, 500, 44100, 1);
    // Both filters get the same input from the start of their history. Had the disabled call fed
    // samples into the first one, its opening values would differ from the fresh filter's.
    std::vector<int16_t> a = before, b = before;
    filter.ProcessSamples_16bit(a);
    fresh.ProcessSamples_16bit(b);
    EXPECT_EQ(a, b);
}

TEST(BiquadTest, FrequencyOutsideTheBandOrUnknownTypeKeepsTheCoefficients) {
    struct Case {
        int type;
        float frequency;
    };
    // 22050 is exactly half the rate and already counts as outside; the last two cases keep a
    // valid frequency, so the type alone is wrong.
    for (const Case c : {Case{kBiquadPeaking, 0}, Case{kBiquadPeaking, -5}, Case{kBiquadPeaking, 22050},
                         Case{kBiquadPeaking, 30000}, Case{7, 1000}, Case{-1, 1000}}) {
        录音过滤类 filter;
        filter.CreateBiquadIIR(kBiquadPeaking, 6, 1000, 44100, 1);
        // Plain auto makes a copy here, so the comparison is against the old coefficients and not
        // a view of the current ones.
        const auto before = filter.Coeffs();
        filter.CreateBiquadIIR(c.type, 6, c.frequency, 44100, 1);
        const auto after = filter.Coeffs();
        EXPECT_EQ(after.b0, before.b0) << c.type << " " << c.frequency;
        EXPECT_EQ(after.a2, before.a2);
        EXPECT_TRUE(std::isfinite(after.b0));
    }
}

TEST(BiquadTest, WritingAPropertyWithoutARateOnlyStoresIt) {
    录音过滤类 filter;
    filter.SetFrequency(1000);
    EXPECT_EQ(filter.Frequency(), 1000);
    EXPECT_EQ(filter.Coeffs().b0, 0);
    // Before any set-up the filter outputs silence.
    std::vector<int16_t> s{1000, -1000, 32767};
    filter.ProcessSamples_16bit(s);
    EXPECT_EQ(s, (std::vector<int16_t>{0, 0, 0}));
    // Supplying the rate completes the settings, and the coefficients are then computed from the
    // frequency stored earlier.
    filter.Setsamplerate(44100);
    EXPECT_NE(filter.Coeffs().b0, 0);
}

TEST(BiquadTest, EightBitSamplesAreFilteredAroundTheirMiddle) {
    录音过滤类 filter;
    filter.CreateBiquadIIR(kBiquadPeaking, 0, 1000, 8000, 1);
    // In unsigned 8-bit audio 128 is silence. The extremes 0 and 255 are included because a
    // rounding step past either end would wrap to the opposite one and break the tolerance by far.
    std::vector<uint8_t> s{128, 0, 255, 200, 60};
    const auto before = s;
    filter.ProcessSamples_8bit(s);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i], before[i], 1);
}

}  // namespace
}  // namespace notarion
