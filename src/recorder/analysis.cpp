/*
 * Turns blocks of samples into level-meter values and pictures. The averaging ring stands apart
 * from the rest. The drawing class takes waveforms straight from the samples but sends spectrum
 * blocks through the transform, which stores inputs in bit-reversed places and runs at the first
 * output read after a change. It works in place, so outputs overwrite inputs and a new block must
 * set all its inputs again before the next read.
 */
#include "recorder/analysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "base/numeric.h"
#include "platform/device.h"

namespace notarion {

void 录音平滑处理类::SmoothNew(int32_t n) {
    ring_.assign(static_cast<size_t>(std::max<int32_t>(1, n)), 0.0f);
    filled_ = 0;
    pos_ = 0;
}

// Once the ring is full the oldest value is overwritten: after 1, 2, 3 and 4 go into a ring of
// three, it holds 4, 2, 3.
void 录音平滑处理类::SmoothAdd(float value) {
    if (ring_.empty()) SmoothNew(1);
    ring_[static_cast<size_t>(pos_)] = value;
    if (filled_ < static_cast<int32_t>(ring_.size())) ++filled_;
    if (++pos_ >= static_cast<int32_t>(ring_.size())) pos_ = 0;
}

// Returns the mean, not a maximum. Filling starts at slot 0, so the first filled_ slots are
// exactly the written ones, even before the ring is full.
float 录音平滑处理类::SmoothGetMax() const {
    if (filled_ == 0) return 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < filled_; ++i) sum += ring_[static_cast<size_t>(i)];
    return sum / static_cast<float>(filled_);
}

const char16_t* 录音类1::ErrorText(int32_t error) {
    switch (error) {
        case kFftErrorSize: return u"Number of samples must be a positive value of the form 2 ^ n";
        case kFftErrorIndex: return u"Index out of range or number of samples unknown";
        default: return u"";
    }
}

bool 录音类1::SetNumberOfSamples(int32_t n) {
    // A power of two has a single bit set, so n & (n - 1) is zero: 8 & 7 = 0, but 6 & 5 = 4.
    if (n < 2 || (n & (n - 1)) != 0) {
        lastError_ = kFftErrorSize;
        return false;
    }
    points_.assign(static_cast<size_t>(n), {0.0, 0.0});
    bits_ = std::countr_zero(static_cast<uint32_t>(n));
    reverse_.resize(static_cast<size_t>(n));
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        uint32_t v = i, r = 0;
        // Shifts the lowest bits of v into r one by one. With n = 8, index 1 (001) gets place 4
        // (100).
        for (int32_t b = 0; b < bits_; ++b) r = 2 * r + (v & 1), v >>= 1;
        reverse_[i] = r;
    }
    unset_ = false;
    changed_ = true;
    return true;
}

bool 录音类1::CheckIndex(int32_t index) {
    if (unset_ || index < 1 || index > static_cast<int32_t>(points_.size())) {
        lastError_ = kFftErrorIndex;
        return false;
    }
    return true;
}

bool 录音类1::RealIn(int32_t index, double value) {
    if (!CheckIndex(index)) return false;
    const size_t i = static_cast<size_t>(index - 1);
    double v = value / 2;
    if (window_) {
        // The window is 0.42 - 0.5 + 0.08 = 0 at both ends and rises to about 1 in the middle.
        const double x = static_cast<double>(i) * 2.0 * std::numbers::pi / (points_.size() - 1.0);
        v = value * (0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x));
    }
    // The imaginary part is zeroed here, so ImagIn has to follow RealIn for the same index.
    points_[reverse_[i]] = {v, 0.0};
    changed_ = true;
    return true;
}

bool 录音类1::ImagIn(int32_t index, double value) {
    if (!CheckIndex(index)) return false;
    auto& p = points_[reverse_[static_cast<size_t>(index - 1)]];
    p = {p.real(), value};
    changed_ = true;
    return true;
}

// Since the inputs lie in bit-reversed places, combining blocks of 2, 4, 8 and so on up to N
// leaves the outputs in natural order.
void 录音类1::Transform() {
    const auto start = std::chrono::steady_clock::now();
    const size_t n = points_.size();
    for (size_t step = 2; step <= n; step *= 2) {
        const size_t half = step / 2;
        const double theta = std::numbers::pi / static_cast<double>(step);
        const double q0 = 2 * std::sin(theta) * std::sin(theta);
        const double q1 = std::sin(2 * theta);
        for (size_t s = 0; s < n; s += step) {
            double wr = 1.0, wi = 0.0;
            for (size_t k = s; k < s + half; ++k) {
                const std::complex<double> t = std::complex<double>(wr, wi) * points_[k + half];
                points_[k + half] = points_[k] - t;
                points_[k] += t;
                // Turns the factor by 2 pi / step: 1 - q0 is the cosine of that angle and q1 its
                // sine. The new real part waits in nr because the next line still needs the old
                // one.
                const double nr = wr * (1 - q0) - q1 * wi;
                wi = wi * (1 - q0) + q1 * wr;
                wr = nr;
            }
        }
    }
    changed_ = false;
    timingMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const std::complex<double>* 录音类1::GetOutput(int32_t index) {
    if (!CheckIndex(index)) return nullptr;
    if (changed_) Transform();
    return &points_[static_cast<size_t>(index - 1)];
}

double 录音类1::ComplexOut(int32_t index) {
    const auto* p = GetOutput(index);
    return p ? std::abs(*p) : 0.0;
}

double 录音类1::RealOut(int32_t index) {
    const auto* p = GetOutput(index);
    return p ? p->real() : 0.0;
}

double 录音类1::ImagOut(int32_t index) {
    const auto* p = GetOutput(index);
    return p ? p->imag() : 0.0;
}

float HannWeight(float x, int32_t n) {
    return (1.0f - std::cos(x * 6.2831855f / static_cast<float>(n))) * 0.5f;
}

录音绘制类::录音绘制类() = default;
录音绘制类::~录音绘制类() = default;

void 录音绘制类::DrawRect(OutputDevice& dc, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, int32_t colour) {
    dc.FillRect(left, top, right, bottom, Colour::FromRgbLong(colour));
}

void 录音绘制类::DrawAmplitudes(std::span<const int16_t> samples, OutputDevice& picture) {
    const int w = picture.WidthPixels();
    const int h = picture.HeightPixels();
    const int mid = h / 2;
    picture.Clear(Colour{0, 0, 0});
    const PenHandle old = picture.SelectPen(kDeviceOwnPen);
    const Colour fore = picture.ForeColour();
    picture.SetForeColour(Colour{0, 0, 0});
    picture.DrawRectOutline(0, 0, w, h);
    picture.SetForeColour(Colour{255, 255, 255});
    picture.MoveTo(0, mid);
    if (!samples.empty() && w > 0) {
        // At least one sample per column, also when the block is shorter than the picture.
        const int64_t last = static_cast<int64_t>(samples.size()) - 1;
        // 1024 samples on 200 pixels give 1023 / 200, so 5 per column, and the 197 columns show
        // the first 985. If the samples run out early, the remaining columns have a sum of 0 and
        // stay on the middle line.
        const int64_t step = std::max<int64_t>(1, RoundHalfEven(static_cast<double>(last) / w));
        const int64_t n = w - 3;
        size_t p = 0;
        for (int64_t x = 1; x <= n; ++x) {
            double sum = 0;
            for (int64_t k = 0; k < step && p < samples.size(); ++k, ++p) sum += samples[p];
            const double v = std::clamp(sum / static_cast<double>(step) / 32767.0, -1.0, 1.0);
            picture.LineTo(static_cast<int>(x), static_cast<int>(RoundHalfEven((mid - 2) * v + mid)));
        }
        picture.LineTo(static_cast<int>(n + 1), mid);
        picture.LineTo(static_cast<int>(n + 2), mid);
    }
    picture.SetForeColour(fore);
    picture.SelectPen(old);
}

void 录音绘制类::DrawFrequencies(std::span<const int16_t> samples, OutputDevice& picture) {
    if (samples.size() < kSpectrumPoints) return;
    if (!fft_) {
        fft_ = std::make_unique<录音类1>();
        fft_->SetNumberOfSamples(kSpectrumPoints);
        fft_->SetWithTimeWindow(true);
    }
    for (int32_t i = 0; i < kSpectrumPoints; ++i) fft_->RealIn(i + 1, samples[static_cast<size_t>(i)]);
    // Bars rise at once but sink by 0.07 per call, so a full bar needs 15 silent calls to empty.
    for (double& level : bars_) level = std::max(0.0, level - 0.07);
    std::array<double, kSpectrumPoints / 2 + 1> m{};
    for (size_t j = 0; j < m.size(); ++j)
        m[j] = std::min(0.2, fft_->ComplexOut(static_cast<int32_t>(j) + 1) / 256.0 / 32767.0) / 0.2;
    double sum = 0;
    for (int b = 0; b < kBars; ++b) {
        // Bar 0 takes outputs 1 to 4 and bar 21 takes 106 to 109, leaving out each fifth one. The
        // sum is not cleared between bars, so each bar also carries the weighted value of the one
        // before it.
        for (int k = 1; k <= 4; ++k) sum += m[static_cast<size_t>(5 * b + k)];
        sum = (HannWeight(static_cast<float>(b + 3), 25) + 1) * sum / 3;
        double& level = bars_[static_cast<size_t>(b)];
        if (level < sum) level = sum;
        if (level > 1) level = 1;
    }
    picture.Clear(Colour{0, 0, 0});
    const double h = picture.HeightPixels();
    for (int b = 0; b < kBars; ++b) {
        const double level = bars_[static_cast<size_t>(b)];
        const Colour colour{255, static_cast<uint8_t>(RoundHalfEven(level * 255)), 50};
        // With a height of 100, level 0.5 fills from 48 to 98, level 1 is held at 2, and level 0
        // gives an empty rectangle from 98 to 98.
        const int64_t top = std::max<int64_t>(2, std::min<int64_t>(RoundHalfEven(h), RoundHalfEven(h - h * level)) - 2);
        picture.FillRect(4 * b + 4, static_cast<int>(top), 4 * b + 7, static_cast<int>(RoundHalfEven(h - 2)), colour);
    }
}

}  // namespace notarion
