// Fills a 200-system, 4-voice score through the attribute writer (every attribute of every note
// cell) and reads it back through the attribute reader.
#include <benchmark/benchmark.h>

#include "bench_score.h"
#include <sys/resource.h>

#include "model/settings.h"

namespace {

using namespace notarion;

constexpr int kSystems = 200;
constexpr int kVoices = 4;

// Makes a new empty score of 800 lines, 0 to 799. The world's hooks are installed on the first
// call only.
void PrepareGrid() {
    MakeBenchScore(kVoices, kSystems);
}

// Needs the grid from PrepareGrid, which is sized by the same two constants. The end column is
// filled too, so the cell counts in both benchmarks add 1 to the column difference.
void FillScore() {
    const int lastLine = kSystems * kVoices - 1;
    for (int line = 0; line <= lastLine; ++line)
        for (int col = gFirstNoteColumn; col <= gEndColumn; ++col) {
            SetItemAttr(col, line, 23, 2, -1);
            SetItemAttr(col, line, 23, 1, 0);
            SetItemAttr(col, line, 23, 3, 4);
            SetItemAttr(col, line, 23, 4, u"~YY0000~AA0000~SS0000");
            // Each of these attributes gets its own number as its value, attribute 5 holding 5 and
            // so on.
            for (int a = 5; a <= 16; ++a) SetItemAttr(col, line, 23, a, a);
        }
}

// The peak of the whole process, in kilobytes on Linux. It never falls, so a benchmark run later
// in the same process also reports memory used by earlier ones.
long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_FillScore(benchmark::State& state) {
    int64_t items = 0;
    for (auto _ : state) {
        // Inside the timed loop, so each pass fills a fresh score and its making counts in the
        // time.
        PrepareGrid();
        FillScore();
        items += int64_t{kSystems} * kVoices * (gEndColumn - gFirstNoteColumn + 1);
    }
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
    state.counters["peakRSS_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_FillScore)->Unit(benchmark::kMillisecond);

void BM_ReadScore(benchmark::State& state) {
    PrepareGrid();
    FillScore();
    const int lastLine = kSystems * kVoices - 1;
    int64_t items = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int line = 0; line <= lastLine; ++line)
            for (int col = gFirstNoteColumn; col <= gEndColumn; ++col) {
                // Attribute 4 was written as text; it is read here as a number with the rest, then
                // once more as text below.
                for (int a = 1; a <= 16; ++a) sum += GetItemAttr(col, line, 23, a);
                sum += static_cast<int64_t>(GetItemText(col, line, 23, 4).size());
            }
        benchmark::DoNotOptimize(sum);
        items += int64_t{kSystems} * kVoices * (gEndColumn - gFirstNoteColumn + 1);
    }
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
    state.counters["peakRSS_MB"] = static_cast<double>(PeakRssKb()) / 1024.0;
}
BENCHMARK(BM_ReadScore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
