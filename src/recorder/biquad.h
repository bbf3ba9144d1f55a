#pragma once
// `录音过滤类`: one second-order recursive filter (low-pass, high-pass, band-pass, peaking) of
// the audio-equaliser cookbook, filtering 8-bit or 16-bit sample arrays in place. The history
// runs on from one call to the next, so consecutive buffers are filtered as one signal.
#include <cstdint>
#include <span>

namespace notarion {

enum BiquadType : int32_t {
    kBiquadLowPass = 0,
    kBiquadHighPass = 1,
    kBiquadBandPass = 2,  // constant 0 dB peak gain
    kBiquadPeaking = 3,
};

class 录音过滤类 {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    float Bandwidth() const { return bandwidth_; }
    void SetBandwidth(float octaves);
    int32_t IIRType() const { return type_; }
    float GainDB() const { return gainDb_; }
    void SetGainDB(float db);
    float Frequency() const { return frequency_; }
    void SetFrequency(float hz);
    int32_t samplerate() const { return samplerate_; }
    void Setsamplerate(int32_t rate);

    // Filters in place; nothing happens while disabled.
    void ProcessSamples_8bit(std::span<uint8_t> samples);
    void ProcessSamples_16bit(std::span<int16_t> samples);
    // One 16-bit sample through the filter (whether enabled or not).
    int16_t Process16(int16_t s);
    // Stores the five parameters, computes the coefficients and clears the history. A type
    // outside 0 to 3, or a frequency outside (0, rate / 2), would make the coefficients
    // undefined: the parameters are stored and the coefficients in use are kept.
    void CreateBiquadIIR(int32_t type, float gainDb, float frequency, float sampleRate,
                         float bandwidth);

    // The normalised coefficients b0, b1, b2, a1, a2 in use.
    struct Coefficients {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    const Coefficients& Coeffs() const { return c_; }

private:
    void RecomputeBiquad();
    double Filter(double x);

    bool enabled_ = true;
    float bandwidth_ = 0;
    int32_t type_ = kBiquadLowPass;
    float gainDb_ = 0;
    float frequency_ = 0;
    int32_t samplerate_ = 0;
    Coefficients c_;
    // The history is kept in double precision: in single precision the rounding of seven
    // chained bands near their poles adds up to more than one sample step at 0 dB.
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// (e^t - e^-t) / 2 in double precision, returned in single precision.
float Sinh(float t);

}  // namespace notarion
