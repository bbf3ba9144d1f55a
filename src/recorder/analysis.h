#pragma once
// The displays' arithmetic: a moving average for the level meters (`录音平滑处理类`), a radix-2
// transform with an optional Blackman window (`录音类1`) and the drawing of the waveform,
// spectrum bars and rectangles on an output device (`录音绘制类`).
#include <array>
#include <chrono>
#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace notarion {

class OutputDevice;
struct Colour;

class 录音平滑处理类 {
public:
    // A new empty ring of n values (at least one).
    void SmoothNew(int32_t n);
    void SmoothAdd(float value);
    // The average of the values filled so far; 0 while none is.
    float SmoothGetMax() const;

private:
    std::vector<float> ring_;
    int32_t filled_ = 0;
    int32_t pos_ = 0;
};

// Errors of the transform, with the texts its callers show.
inline constexpr int32_t kFftErrorSize = 380;   // "Number of samples must be ..."
inline constexpr int32_t kFftErrorIndex = 381;  // "Index out of range or ..."

// The transform: X[m] = sum of x[n] e^(+2 pi i n m / N), unscaled; output m + 1 holds X[m].
// Inputs go in through RealIn, halved without the window, Blackman-windowed with it. Indices run
// from 1 to N. A misused member changes nothing and leaves its error number in LastError().
class 录音类1 {
public:
    double ComplexOut(int32_t index);
    bool ImagIn(int32_t index, double value);
    double ImagOut(int32_t index);
    bool SetNumberOfSamples(int32_t n);  // a power of two, at least 2
    bool RealIn(int32_t index, double value);
    double RealOut(int32_t index);
    float Timing() const { return timingMs_; }
    void SetWithTimeWindow(bool on) { window_ = on; }

    int32_t LastError() const { return lastError_; }
    static const char16_t* ErrorText(int32_t error);

private:
    bool CheckIndex(int32_t index);
    const std::complex<double>* GetOutput(int32_t index);
    void Transform();

    std::vector<std::complex<double>> points_;
    std::vector<uint32_t> reverse_;  // the bit-reversed place of each input index
    int32_t bits_ = 0;
    bool unset_ = true;
    bool changed_ = false;
    bool window_ = false;
    float timingMs_ = 0;
    int32_t lastError_ = 0;
};

class 录音绘制类 {
public:
    static constexpr int kBars = 22;
    static constexpr int kSpectrumPoints = 1024;

    录音绘制类();
    ~录音绘制类();

    // Fills the rectangle (right and bottom edges excluded) in the colour (red + 256 x green +
    // 65536 x blue).
    static void DrawRect(OutputDevice& dc, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, int32_t colour);
    // The waveform: each column the mean of its block of samples, on black.
    void DrawAmplitudes(std::span<const int16_t> samples, OutputDevice& picture);
    // 22 bars of the spectrum of the first 1024 samples; fewer samples draw nothing.
    void DrawFrequencies(std::span<const int16_t> samples, OutputDevice& picture);

    const std::array<double, kBars>& BarLevels() const { return bars_; }

private:
    std::array<double, kBars> bars_{};
    std::unique_ptr<录音类1> fft_;
};

float HannWeight(float x, int32_t n);

}  // namespace notarion
