/*
 * Computes the coefficients of a second-order filter and runs samples through it. Each parameter
 * setter stores its value and rebuilds the whole filter, which also clears the history, so a
 * change in mid-signal restarts it from silence. While the sample rate is 0 the setters only
 * store. The 8-bit and 16-bit paths scale to about -1 to 1, share one recursion and clip
 * afterwards.
 */
#include "recorder/biquad.h"

#include <cmath>

#include "base/numeric.h"

namespace notarion {

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kLn2 = 0.6931472f;
}  // namespace

float Sinh(float t) {
    const double d = t;
    return static_cast<float>((std::exp(d) - std::exp(-d)) / 2.0);
}

void 录音过滤类::SetBandwidth(float octaves) {
    bandwidth_ = octaves;
    RecomputeBiquad();
}

void 录音过滤类::SetGainDB(float db) {
    gainDb_ = db;
    RecomputeBiquad();
}

void 录音过滤类::SetFrequency(float hz) {
    frequency_ = hz;
    RecomputeBiquad();
}

void 录音过滤类::Setsamplerate(int32_t rate) {
    samplerate_ = rate;
    RecomputeBiquad();
}

void 录音过滤类::RecomputeBiquad() {
    if (samplerate_ > 0)
        CreateBiquadIIR(type_, gainDb_, frequency_, static_cast<float>(samplerate_), bandwidth_);
}

void 录音过滤类::CreateBiquadIIR(int32_t type, float gainDb, float frequency, float sampleRate,
                                   float bandwidth) {
    type_ = type;
    gainDb_ = gainDb;
    frequency_ = frequency;
    samplerate_ = RoundToLong(sampleRate);
    bandwidth_ = bandwidth;
    // Cleared before the checks below, so parameters that are refused still reset the history
    // while the old coefficients stay.
    x1_ = x2_ = y1_ = y2_ = 0;
    // Outside these the formulas divide by zero (sin ω = 0) or have no row of coefficients.
    if (type < kBiquadLowPass || type > kBiquadPeaking) return;
    if (!(sampleRate > 0) || !(frequency > 0) || !(frequency < sampleRate / 2)) return;

    // Divided by 40, not 20, because the peaking row applies it twice, in b0 and in a0: for 6 dB
    // it is about 1.41, and the gain at the centre is its square, about 2.
    const float a = std::pow(10.0f, gainDb / 40.0f);
    const float omega = frequency * kTwoPi / sampleRate;
    const float sn = std::sin(omega);
    const float cs = std::cos(omega);
    const float alpha = sn * Sinh(kLn2 / 2.0f * bandwidth * omega / sn);
    float b0 = 0, b1 = 0, b2 = 0, a0 = 0, a1 = 0, a2 = 0;
    switch (type) {
        case kBiquadLowPass:
            b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
            a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
            break;
        case kBiquadHighPass:
            b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
            a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
            break;
        case kBiquadBandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            a0 = 1 + alpha, a1 = -2 * cs, a2 = 1 - alpha;
            break;
        default:
            b0 = 1 + alpha * a, b1 = -2 * cs, b2 = 1 - alpha * a;
            a0 = 1 + alpha / a, a1 = -2 * cs, a2 = 1 - alpha / a;
            break;
    }
    // Extreme gains or bandwidths can overflow; the coefficients in use are then kept.
    if (a0 == 0 || !std::isfinite(a0) || !std::isfinite(alpha)) return;
    c_ = Coefficients{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

double 录音过滤类::Filter(double x) {
    // The output enters the history unclipped, as the callers limit only what they store. Below,
    // the older values must move on before the newer ones replace them.
    const double y = c_.b0 * x + c_.b1 * x1_ + c_.b2 * x2_ - c_.a1 * y1_ - c_.a2 * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

int16_t 录音过滤类::Process16(int16_t s) {
    const double y = Filter(s / 32767.0);
    if (y > 1) return 32767;
    if (y < -1) return -32768;
    return static_cast<int16_t>(RoundHalfEven(y * 32767.0));
}

void 录音过滤类::ProcessSamples_16bit(std::span<int16_t> samples) {
    if (!enabled_) return;
    for (int16_t& s : samples) s = Process16(s);
}

void 录音过滤类::ProcessSamples_8bit(std::span<uint8_t> samples) {
    if (!enabled_) return;
    for (uint8_t& s : samples) {
        // Unsigned 8-bit samples rest at 128, so 255 maps to 1 and 1 maps to -1.
        const double y = Filter((s - 128.0) / 127.0);
        if (y > 1) s = 255;
        else if (y < -1) s = 0;
        else s = static_cast<uint8_t>(RoundHalfEven(y * 127.0 + 128.0));
    }
}

}  // namespace notarion
