// Compiles a 100-page, 4-voice score (ties, triplets, repeats; two numbered and two staff
// voices) in playback and in export mode, and builds its playback queues.
#include <benchmark/benchmark.h>

#include "bench_playback_score.h"
#include "model/measures.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace {

using namespace notarion;

// The shared score, its measures numbered as the program numbers them after loading.
void BuildScore() {
    bench_playback::BuildScore();
    RenumberMeasures();
}

void BM_CompilePlayback(benchmark::State& state) {
    BuildScore();
    for (auto _ : state) CompilePlayOrder(kCompilePlayback);
    state.counters["cells"] = static_cast<double>(gCellDataCount);
}
BENCHMARK(BM_CompilePlayback)->Unit(benchmark::kMillisecond);

void BM_CompileExport(benchmark::State& state) {
    BuildScore();
    for (auto _ : state) CompilePlayOrder(kCompileExport);
}
BENCHMARK(BM_CompileExport)->Unit(benchmark::kMillisecond);

void BM_CompileAndBuildQueues(benchmark::State& state) {
    BuildScore();
    size_t events = 0;
    for (auto _ : state) {
        CompilePlayOrder(kCompilePlayback);
        BuildPlaybackQueues();
        events = 0;
        for (const auto& q : gVoiceQueues) events += q.events.size();
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_CompileAndBuildQueues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
