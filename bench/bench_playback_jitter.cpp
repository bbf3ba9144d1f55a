// Note-on jitter of the playback worker against the ideal schedule: the real worker and the
// steady clock drive a sink that stamps every note-on in microseconds. Four voices of
// sixteenths at tempo 120 (125 ms apart) for 30 s of music. Reports the lateness percentiles
// p50 and p99 in milliseconds and the worker's CPU time per second of music.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/performance_records.h"
#include "playback/performance_walk.h"
#include "playback/playback_engine.h"

namespace notarion {
namespace {

constexpr int kVoices = 4;
constexpr double kSixteenthMs = 125.0;  // tempo 120: a quarter is 500 ms

// Stamps note-ons with the steady clock's microseconds.
class StampingBackend : public MidiOutBackend {
public:
    std::vector<std::u16string> ListOutputs() override { return {u"Stamp"}; }
    int32_t Open(std::u16string_view) override { open_ = true; return kMidiOutOk; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Send(std::span<const uint8_t> bytes) override {
        if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0)
            stamps.push_back({bytes[0] & 0x0F, CurrentClock().Microseconds()});
        return true;
    }
    struct Stamp {
        int channel;
        int64_t micros;
    };
    std::vector<Stamp> stamps;

private:
    bool open_ = false;
};

double ThreadCpuSeconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_NoteOnJitter(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    const int notes = static_cast<int>(seconds * 1000.0 / kSixteenthMs);
    gFirstColumn = 2;
    gFirstNoteColumn = 3;
    gEndColumn = 57;
    gVoiceCount = kVoices;
    gSettingsFloats[kSettingLastLine] = 0;
    AllocateCellGrid(40);
    ResetCellDataPool(40);
    for (auto _ : state) {
        auto backend = std::make_shared<StampingBackend>();
        MidiOut out;
        out.AddBackend(backend);
        out.Open(u"");
        SetMidiOut(&out);
        ScopedUiPoster ui;
        ResetPlaybackEngine();
        PrepareFreshRun();
        for (int v = 1; v <= kVoices; ++v) {
            auto& events = gVoiceQueues[static_cast<size_t>(v)].events;
            for (int i = 0; i < notes; ++i) {
                PlayEvent e;
                e.gate = static_cast<int32_t>(kSixteenthMs * 0.875);
                e.length = kSixteenthMs;
                e.column = 3;
                e.noteOns = {0x90 + (v - 1) + 256 * (60 + v) + 65536 * 100};
                e.releases = {0x90 + (v - 1) + 256 * (60 + v)};
                events.push_back(e);
            }
        }
        bool done = false;
        PlaybackWorker worker;
        worker.Start([&](int32_t) { done = true; });
        const double cpuBefore = ThreadCpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        while (!done) {
            ui.poster.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        worker.Join();
        const double cpu = ThreadCpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
        // Lateness of each note-on against its voice's ideal time (first note-on of the run +
        // i x 125 ms).
        std::vector<double> late;
        int64_t first = backend->stamps.empty() ? 0 : backend->stamps.front().micros;
        std::vector<int> index(kVoices, 0);
        for (const auto& s : backend->stamps) {
            const int i = index[static_cast<size_t>(s.channel)]++;
            const double ideal = static_cast<double>(first) + i * kSixteenthMs * 1000.0;
            late.push_back(std::abs(static_cast<double>(s.micros) - ideal) / 1000.0);
        }
        std::sort(late.begin(), late.end());
        auto pct = [&](double q) {
            return late.empty() ? 0.0 : late[static_cast<size_t>(q * static_cast<double>(late.size() - 1))];
        };
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["max_ms"] = late.empty() ? 0.0 : late.back();
        state.counters["notes"] = static_cast<double>(late.size());
        // The test thread sleeps almost all the time: the process CPU time is the worker's.
        state.counters["cpu_ms_per_s"] = cpu * 1000.0 / seconds;
        SetMidiOut(nullptr);
        ResetPlaybackEngine();
    }
}
BENCHMARK(BM_NoteOnJitter)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace notarion

BENCHMARK_MAIN();
