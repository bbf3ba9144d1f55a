/*
 * Checks the transform against a slow direct sum, the smoothing against means worked by hand, and
 * the spectrum and waveform drawings against the calls that a RecordingDevice collects as text.
 * Each test builds its own objects, so no state passes between tests. The drawing tests read
 * results from BarLevels or search the recorded strings, and so depend on the exact wording of
 * those strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "platform/device.h"
#include "recorder/analysis.h"

namespace notarion {
namespace {

// X[m] = sum x[n] e^(+2 pi i n m / N), directly.
std::vector<std::complex<double>> DirectDft(const std::vector<double>& x) {
    const size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    // The product is taken modulo n before it becomes an angle, which keeps the angle under one
    // turn and the reference precise: for n = 64, k = m = 63 gives 3969 % 64 = 1 instead of 62
    // extra turns.
    for (size_t m = 0; m < n; ++m)
        for (size_t k = 0; k < n; ++k)
            out[m] += x[k] * std::polar(1.0, 2 * std::numbers::pi * double(k * m % n) / double(n));
    return out;
}

TEST(TransformTest, MatchesADirectTransformWithPositiveExponentAndHalvedInputs) {
    const int n = 64;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-30000, 30000);
    std::vector<double> raw(n);
    for (double& v : raw) v = dist(rng);
    for (bool window : {false, true}) {
        录音类1 fft;
        ASSERT_TRUE(fft.SetNumberOfSamples(n));
        fft.SetWithTimeWindow(window);
        std::vector<double> x(n);
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(fft.RealIn(i + 1, raw[i]));
            const double t = i * 2 * std::numbers::pi / (n - 1);
            // Without the window the input counts half; with it the window factor alone applies.
            // At i = 0 and i = n - 1 that factor is 0.42 - 0.5 + 0.08 = 0, so both end samples
            // vanish.
            x[i] = window ? raw[i] * (0.42 - 0.5 * std::cos(t) + 0.08 * std::cos(2 * t)) : raw[i] / 2;
        }
        const auto expected = DirectDft(x);
        double largest = 0;
        for (const auto& c : expected) largest = std::max(largest, std::abs(c));
        for (int m = 0; m < n; ++m) {
            EXPECT_NEAR(fft.RealOut(m + 1), expected[m].real(), 1e-9 * largest) << m << " window " << window;
            EXPECT_NEAR(fft.ImagOut(m + 1), expected[m].imag(), 1e-9 * largest) << m;
            EXPECT_NEAR(fft.ComplexOut(m + 1), std::abs(expected[m]), 1e-9 * largest) << m;
        }
    }
}

// Eight ones, each halved, add up to 4 at output 1, while at the other outputs the turning factors
// cancel. The window is not set here, so the test also relies on it being off by default.
TEST(TransformTest, ConstantInputGivesHalfNAtTheFirstOutput) {
    录音类1 fft;
    ASSERT_TRUE(fft.SetNumberOfSamples(8));
    for (int i = 1; i <= 8; ++i) fft.RealIn(i, 1.0);
    EXPECT_DOUBLE_EQ(fft.RealOut(1), 4.0);
    for (int i = 2; i <= 8; ++i) EXPECT_NEAR(fft.ComplexOut(i), 0.0, 1e-12);
}

TEST(TransformTest, MisuseIsRefusedWithItsErrorNumber) {
    录音类1 fft;
    EXPECT_FALSE(fft.RealIn(1, 1.0));
    EXPECT_EQ(fft.LastError(), kFftErrorIndex);
    // 1 is refused although it equals 2 ^ 0; the smallest size accepted below is 2.
    for (int bad : {1, 1000, 0, -4}) {
        EXPECT_FALSE(fft.SetNumberOfSamples(bad)) << bad;
        EXPECT_EQ(fft.LastError(), kFftErrorSize);
    }
    EXPECT_TRUE(fft.SetNumberOfSamples(2));
    EXPECT_TRUE(fft.SetNumberOfSamples(1024));
    EXPECT_FALSE(fft.RealIn(0, 1.0));
    EXPECT_FALSE(fft.ImagIn(1025, 1.0));
    // An output read returns no success flag: a bad index gives 0.0, and LastError is what tells
    // it from a real zero.
    EXPECT_EQ(fft.ComplexOut(1025), 0.0);
    EXPECT_EQ(fft.LastError(), kFftErrorIndex);
    EXPECT_EQ(std::u16string(录音类1::ErrorText(kFftErrorSize)),
              u"Number of samples must be a positive value of the form 2 ^ n");
    EXPECT_EQ(std::u16string(录音类1::ErrorText(kFftErrorIndex)),
              u"Index out of range or number of samples unknown");
}

TEST(SmoothingTest, AveragesTheLastThreeValues) {
    录音平滑处理类 s;
    EXPECT_EQ(s.SmoothGetMax(), 0.0f);  // an empty ring reads 0
    s.SmoothNew(3);
    EXPECT_EQ(s.SmoothGetMax(), 0.0f);
    // Means over what the ring holds so far: 3 / 1, 9 / 2, 18 / 3, then (6 + 9 + 12) / 3 = 9 once
    // the 12 has pushed out the 3.
    const float expected[] = {3, 4.5f, 6, 9};
    const float added[] = {3, 6, 9, 12};
    for (int i = 0; i < 4; ++i) {
        s.SmoothAdd(added[i]);
        EXPECT_FLOAT_EQ(s.SmoothGetMax(), expected[i]) << i;
    }
}

TEST(SpectrumTest, FewerThan1024SamplesDrawNothing) {
    录音绘制类 d;
    RecordingDevice pic(15, 15, false, 100, 60);
    std::vector<int16_t> s(1023, 20000);
    d.DrawFrequencies(s, pic);
    EXPECT_TRUE(pic.calls.empty());
    for (double level : d.BarLevels()) EXPECT_EQ(level, 0.0);
}

TEST(SpectrumTest, ALoudToneFillsBarsAndSilenceEmptiesThemIn15Drawings) {
    录音绘制类 d;
    RecordingDevice pic(15, 15, false, 100, 60);
    std::vector<int16_t> tone(1024);
    for (int i = 0; i < 1024; ++i) tone[i] = static_cast<int16_t>(30000 * std::sin(2 * std::numbers::pi * 40 * i / 1024.0));
    d.DrawFrequencies(tone, pic);
    EXPECT_EQ(pic.Count("fill "), 录音绘制类::kBars);
    double top = 0;
    for (double level : d.BarLevels()) top = std::max(top, level);
    ASSERT_EQ(top, 1.0);
    const std::vector<int16_t> silence(1024, 0);
    // The bars sink gradually: after 14 silent drawings something must be left, and the 15th must
    // bring the levels to exactly 0.
    for (int i = 0; i < 14; ++i) d.DrawFrequencies(silence, pic);
    top = 0;
    for (double level : d.BarLevels()) top = std::max(top, level);
    EXPECT_GT(top, 0.0);
    d.DrawFrequencies(silence, pic);
    for (double level : d.BarLevels()) EXPECT_EQ(level, 0.0);
    // A full bar is yellow, from 2 pixels under the top to 2 above the bottom.
    pic.ClearCalls();
    d.DrawFrequencies(tone, pic);
    bool full = false;
    for (const auto& c : pic.calls) full = full || (c.find(",2 ") != std::string::npos && c.find(" c255,255,50") != std::string::npos);
    EXPECT_TRUE(full);
}

TEST(WaveformTest, EachColumnShowsTheMeanOfItsBlock) {
    录音绘制类 d;
    RecordingDevice pic(15, 15, false, 13, 40);
    // 10 columns (13 - 3) of step round(99 / 13) = 8 samples.
    std::vector<int16_t> s(100, 0);
    for (int i = 0; i < 8; ++i) s[i] = 32767;         // column 1: full up -> y = mid + (mid - 2)
    // A drawing that took the peak or a single sample of the block, instead of the mean, would
    // miss the middle line here.
    for (int i = 8; i < 16; ++i) s[i] = i % 2 ? -32767 : 32767;  // column 2: mean 0 -> mid
    d.DrawAmplitudes(s, pic);
    ASSERT_GE(pic.Count("line "), 12);
    std::vector<std::string> lines;
    for (const auto& c : pic.calls) if (c.rfind("line ", 0) == 0) lines.push_back(c);
    EXPECT_EQ(lines[0].substr(0, 15), "line 0,20 1,38 ");
    EXPECT_EQ(lines[1].substr(0, 15), "line 1,38 2,20 ");
}

// round(9 / 200) is 0, which would never move past the first sample, so the step must be raised to
// 1. The 197 columns also outnumber the 10 samples, and the count still expects a line for each
// column plus two more.
TEST(WaveformTest, AShortBlockStepsOneSampleAColumn) {
    录音绘制类 d;
    RecordingDevice pic(15, 15, false, 200, 40);
    std::vector<int16_t> s(10, 32767);
    d.DrawAmplitudes(s, pic);
    EXPECT_EQ(pic.Count("line "), 200 - 3 + 2);
}

}  // namespace
}  // namespace notarion
