// The recorder's speed: the full effects chain (amplifier, echo, phaser, equaliser of 7 bands)
// on 44.1 kHz stereo against real time (goal: at least 50 times real time on one core), and one
// tick of the display (waveform, spectrum, two meters) into QImage pictures (goal: at most 2 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "bench_gui_main.h"
#include "platform/device_qt.h"
#include "recorder/analysis.h"
#include "recorder/effects.h"
#include "recorder/recorder_window.h"

namespace notarion {
namespace {

constexpr int kRate = 44100;
constexpr size_t kBufferValues = 5120;  // one capture buffer: 2560 stereo frames, 58 ms

std::vector<int16_t> StereoSine(size_t values) {
    std::vector<int16_t> v(values);
    for (size_t i = 0; i < values; ++i)
        v[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * (i % 2 ? 660 : 440) * (i / 2) / kRate));
    return v;
}

// Items processed are stereo frames: frames per second / 44100 is the multiple of real time.
void BM_FullChainStereo(benchmark::State& state) {
    录音数字信号类 fx;
    fx.Setsamplerate(kRate);
    fx.SetChannels(2);
    fx.SetEffectsUsed(kEffectAmplify | kEffectEcho | kEffectPhaseShift | kEffectEqualizer);
    for (int b = 0; b < 7; ++b) fx.SetEqualizerBandGainDB(b, static_cast<float>(b - 3) * 2);
    const std::vector<int16_t> source = StereoSine(kBufferValues);
    std::vector<int16_t> buffer = source;
    for (auto _ : state) {
        buffer = source;
        fx.ProcessSamples(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBufferValues / 2));
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (kBufferValues / 2) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullChainStereo);

void BM_DisplayTickIntoQImage(benchmark::State& state) {
    QtImageDevice ampl(300, 110, 15), freq(300, 110, 15), vuL(230, 12, 15), vuR(230, 12, 15);
    录音绘制类 drawing;
    录音平滑处理类 left, right;
    left.SmoothNew(3);
    right.SmoothNew(3);
    const std::vector<int16_t> block = StereoSine(kBufferValues);
    for (auto _ : state) {
        drawing.DrawAmplitudes(block, ampl);
        drawing.DrawFrequencies(block, freq);
        left.SmoothAdd(static_cast<float>(std::max(1, PeakOfSamples(block, 0, 2))));
        right.SmoothAdd(static_cast<float>(std::max(1, PeakOfSamples(block, 1, 2))));
        DrawLevelMeter(vuL, left.SmoothGetMax() / 32768.0f);
        DrawLevelMeter(vuR, right.SmoothGetMax() / 32768.0f);
        // The pictures as the window shows them: the painting finished.
        benchmark::DoNotOptimize(ampl.Picture().constBits());
        benchmark::DoNotOptimize(freq.Picture().constBits());
        benchmark::DoNotOptimize(vuL.Picture().constBits());
        benchmark::DoNotOptimize(vuR.Picture().constBits());
    }
}
BENCHMARK(BM_DisplayTickIntoQImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) { return notarion::RunGuiBenchmarks(argc, argv, notarion::BenchWorldFirst::kNo); }
