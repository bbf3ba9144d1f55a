// Pagination of a 500-system score: the shown-line list, the line heights and the page table,
// with the default page and metrics. Four voices (2000 lines), one of them hidden in the first
// benchmark's second variant. And the search for the final barline that every page redraw runs
// first, over a dense score of about 400 pages whose final barline closes its last system.
#include <benchmark/benchmark.h>

#include "files/new_score.h"
#include "bench_score.h"

#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"

namespace {

using namespace notarion;

constexpr int kSystems = 500;
constexpr int kVoices = 4;

void PrepareScore(bool hideVoice) {
    const int lastLine = MakeLaidOutBenchScore(kVoices, kSystems, 345.0f);
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{v < 2 ? kVoiceStaff : kVoiceJianpu, 5};
    if (hideVoice) {
        for (int l = 3; l <= lastLine; l += kVoices) gLineLayouts[l].kind = kLineHidden;
    }
}

// The whole chain after a layout change: shown lines, heights, pages.
void BM_PaginateScore(benchmark::State& state) {
    PrepareScore(state.range(0) != 0);
    for (auto _ : state) {
        BuildShownLineList();
        ComputeLineHeights(0);
        benchmark::DoNotOptimize(gLastPageIndex);
    }
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["shown_lines"] = gPageTable[gLastPageIndex].lastLine + 1;
}
BENCHMARK(BM_PaginateScore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The page table alone, as every height change reruns it.
void BM_PaginateLinesOnly(benchmark::State& state) {
    PrepareScore(false);
    BuildShownLineList();
    ComputeLineHeights(0);
    for (auto _ : state) {
        PaginateLines(0);
        benchmark::DoNotOptimize(gLastPageIndex);
    }
}
BENCHMARK(BM_PaginateLinesOnly)->Unit(benchmark::kMicrosecond);

// The shown-line list alone, as every redraw rebuilds it.
void BM_BuildShownLineList(benchmark::State& state) {
    PrepareScore(false);
    for (auto _ : state) {
        BuildShownLineList();
        benchmark::DoNotOptimize(gShownLineToLine[100]);
    }
}
BENCHMARK(BM_BuildShownLineList)->Unit(benchmark::kMicrosecond);

// Every line filled with notes and barlines, the final barline at the end of the last system:
// the search passes every cell of every system's first line.
void BM_FollowFinalBarline(benchmark::State& state) {
    const int systems = static_cast<int>(state.range(0));
    const int lastLine = MakeLaidOutBenchScore(kVoices, systems, 345.0f);
    for (int l = 0; l <= lastLine; ++l) FillDenseLine(l);
    for (int l = lastLine - kVoices + 1; l <= lastLine; ++l)
        SetItemAttr(gEndColumn - 1, l, kSlotBarline, kAttrCode, kCodeFinalBarline);
    BuildShownLineList();
    ComputeLineHeights(0);
    for (auto _ : state) {
        FollowFinalBarline();
        benchmark::DoNotOptimize(gRowEditFirst);
    }
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["final_line"] = gRowEditFirst;
}
BENCHMARK(BM_FollowFinalBarline)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
