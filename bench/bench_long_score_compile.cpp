// What the first presses of play and a second MIDI export cost on a long score just opened: the
// 401-page numbered score (1002 systems of four dense voices) is opened from its file before
// every run, so that each run starts from what an open leaves (no compiled records yet), and the
// compile of the play order for playback (alone, and with the playback queues built from the
// first row, as a press of play builds them) is timed the first and the second time after the
// open; then the MIDI export is timed the second time after the open (the first one untimed).
// The open itself is never timed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/midi_file_services.h"
#include "base/codec.h"
#include "bench_score.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "midi/midi_file_writer.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kVoices = 4;
// Systems of four dense voices: 1002 of them are 401 pages in the window at zoom 1.
constexpr int kSystems = 1002;
constexpr int kRuns = 8;

// The 401-page score, written once into the temporary folder; its path.
const std::u16string& LongScore() {
    static const std::u16string path = [] {
        BenchWorld();
        ResetDocument();
        const int32_t lastLine = MakeBenchScore(kVoices, kSystems);
        for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
        for (int32_t line = 0; line <= lastLine; ++line) FillDenseLine(line);
        const fs::path file =
            fs::temp_directory_path() / ("notarion-bench-long-compile-" + std::to_string(getpid()) + ".mjp");
        std::ofstream(file, std::ios::binary)
            << EncodeGb18030(ScoreFileText(file.filename().u16string(), 0, lastLine, false));
        ResetDocument();
        return file.u16string();
    }();
    return path;
}

// Opens the long score afresh, untimed.
bool OpenLongScore(benchmark::State& state) {
    state.PauseTiming();
    const bool opened = OpenScoreFile(LongScore());
    if (!opened) state.SkipWithError("the long score did not open");
    state.ResumeTiming();
    return opened;
}

// What a press of play prepares: the compile, and with argument 1 the playback queues from the
// first row as well.
void PreparePlay(const benchmark::State& state) {
    CompilePlayOrder(kCompilePlayback);
    if (state.range(0) != 0) BuildPlaybackQueues(1);
}

// The first compile after the open: what the first press of play compiles.
void BM_LongScoreFirstCompileAfterOpen(benchmark::State& state) {
    for (auto _ : state) {
        if (!OpenLongScore(state)) break;
        PreparePlay(state);
    }
    state.counters["cell_records"] = gCellDataCount;
}
BENCHMARK(BM_LongScoreFirstCompileAfterOpen)->Arg(0)->Arg(1)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The second compile after the open (the first one untimed): what the second press compiles.
void BM_LongScoreSecondCompileAfterOpen(benchmark::State& state) {
    for (auto _ : state) {
        if (!OpenLongScore(state)) break;
        state.PauseTiming();
        PreparePlay(state);
        state.ResumeTiming();
        PreparePlay(state);
    }
    state.counters["cell_records"] = gCellDataCount;
}
BENCHMARK(BM_LongScoreSecondCompileAfterOpen)->Arg(0)->Arg(1)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The second MIDI export after the open (the first one untimed): its compile and the file's
// bytes.
void BM_LongScoreSecondExportAfterOpen(benchmark::State& state) {
    InstallMidiFileServices();
    size_t bytes = 0;
    for (auto _ : state) {
        if (!OpenLongScore(state)) break;
        state.PauseTiming();
        benchmark::DoNotOptimize(BuildMidiFileBytes());
        state.ResumeTiming();
        const auto file = BuildMidiFileBytes();
        bytes = file ? file->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LongScoreSecondExportAfterOpen)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(notarion::LongScore()), ec);
    return 0;
}
