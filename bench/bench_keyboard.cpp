// The electronic keyboard's latencies, on the steady clock:
// - key-down to note-on: the time from the key handler's call to the MIDI sink receiving the
//   note-on, over many presses (goal: p99 at most 1 ms);
// - replay timing: each replayed message against its due time from the replay's start (goal:
//   p99 at most 2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "keyboard/keyboard.h"
#include "keyboard/keyboard_replay.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"

namespace notarion {
namespace {

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stamps every note-on with a velocity above 0.
class StampingBackend : public MidiOutBackend {
public:
    std::vector<std::u16string> ListOutputs() override { return {u"Stamp"}; }
    int32_t Open(std::u16string_view) override { open_ = true; return kMidiOutOk; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool Send(std::span<const uint8_t> bytes) override {
        if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0) stamps.push_back(NowMicros());
        return true;
    }
    std::vector<int64_t> stamps;

private:
    bool open_ = false;
};

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

struct Sink {
    Sink() {
        out.AddBackend(backend);
        out.Open(u"");
        SetMidiOut(&out);
    }
    ~Sink() { SetMidiOut(nullptr); }
    std::shared_ptr<StampingBackend> backend = std::make_shared<StampingBackend>();
    MidiOut out;
};

void BM_KeyDownToNoteOn(benchmark::State& state) {
    ResetKeyboard();
    Sink sink;
    for (int i = 0; i < 20; ++i) gKeyboardKeyMap[static_cast<size_t>(i)] = 65 + i;
    std::vector<double> latency;
    for (auto _ : state) {
        const int32_t code = 65 + static_cast<int32_t>(latency.size() % 20);
        const size_t before = sink.backend->stamps.size();
        const int64_t start = NowMicros();
        Form_KeyDown(code, 0);
        if (sink.backend->stamps.size() > before)
            latency.push_back(static_cast<double>(sink.backend->stamps.back() - start) / 1000.0);
        Form_KeyUp(code, 0);
        // Keep the logs from growing without end.
        if (gKeyboardKeyLog.count > 100000) {
            gKeyboardKeyLog.Clear();
            gKeyboardMessageLog.Clear();
        }
    }
    state.counters["p50_ms"] = Percentile(latency, 0.50);
    state.counters["p99_ms"] = Percentile(latency, 0.99);
    state.counters["max_ms"] = latency.empty() ? 0 : *std::max_element(latency.begin(), latency.end());
    ResetKeyboard();
}
BENCHMARK(BM_KeyDownToNoteOn)->Iterations(20000);

void BM_ReplayTiming(benchmark::State& state) {
    for (auto _ : state) {
        ResetKeyboard();
        Sink sink;
        ScopedUiPoster ui;
        // 200 notes 5 to 45 ms apart (about 5 s), with one 8 s pause that plays as 3 s.
        uint32_t t = 1000;
        for (int i = 0; i < 200; ++i) {
            t += 5 + static_cast<uint32_t>((i * 7) % 41) + (i == 100 ? 8000 : 0);
            gKeyboardMessageLog.Append({0, t, 0, NoteOnMessage(40 + i % 40, 90)});
        }
        const auto schedule = ReplaySchedule(gKeyboardMessageLog.InUse());
        Command6Click();
        while (ReplayWorkerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ui.poster.RunPosted();
        std::vector<double> error;
        const auto& stamps = sink.backend->stamps;
        for (size_t i = 0; i < stamps.size() && i < schedule.size(); ++i) {
            const double actual = static_cast<double>(stamps[i] - stamps[0]) / 1000.0;
            error.push_back(std::abs(actual - static_cast<double>(schedule[i].due)));
        }
        state.counters["messages"] = static_cast<double>(stamps.size());
        state.counters["p50_ms"] = Percentile(error, 0.50);
        state.counters["p99_ms"] = Percentile(error, 0.99);
        state.counters["max_ms"] = error.empty() ? 0 : *std::max_element(error.begin(), error.end());
        ResetKeyboard();
    }
}
BENCHMARK(BM_ReplayTiming)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace notarion

BENCHMARK_MAIN();
