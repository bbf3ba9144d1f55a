#pragma once
// Synthetic signals for the recorder tests, computed in double precision.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace notarion::test {

// A sine of `frames` frames at `hz`, amplitude `amp`, rounded to 16 bits; every channel the same
// unless `channels` is 2 and `rightHz` is given.
inline std::vector<int16_t> Sine(double hz, double amp, int rate, size_t frames, int channels = 1,
                                 double rightHz = 0) {
    std::vector<int16_t> out(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double f = (c == 1 && rightHz > 0) ? rightHz : hz;
            out[i * channels + c] =
                static_cast<int16_t>(std::lround(amp * std::sin(2 * std::numbers::pi * f * i / rate)));
        }
    return out;
}

// The RMS of channel `channel` of frames [from, to).
inline double Rms(std::span<const int16_t> v, size_t from, size_t to, int channels = 1, int channel = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i < to; ++i, ++n) {
        const double s = v[i * channels + channel];
        sum += s * s;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

// The largest absolute value of channel `channel` of frames [from, to).
inline double Peak(std::span<const int16_t> v, size_t from, size_t to, int channels = 1, int channel = 0) {
    double p = 0;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(double(v[i * channels + channel])));
    return p;
}

}  // namespace notarion::test
