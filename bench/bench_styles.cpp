// Applying a percussion style to a 4-voice score of 200 pages (goal: 100 ms or less): the width
// check, the clearing of both voices and the writing of the pattern at every measure start, as
// one undo step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_score.h"
#include "files/new_score.h"
#include "keyboard/style_apply.h"
#include "model/measures.h"
#include "model/undo.h"
#include "model/voices.h"

namespace {

using namespace notarion;

constexpr int kVoices = 4;
constexpr int kPages = 200;

int PagesOf(int systems) {
    MakeLaidOutBenchScore(kVoices, systems);
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
    BuildShownLineList();
    ComputeLineHeights(0);
    return gLastPageIndex + 1;
}

PercussionStyle Style() {
    PercussionStyle s;
    s.metre = u"4/4";
    s.lastColumn = 7;
    for (int k = 0; k < 8; ++k) {
        s.Cell(k, 23, 0) = {1, 24, 100, 0, 0, static_cast<uint8_t>(k % 2 ? 3 : 1), 0};
        if (k % 2 == 0) s.Cell(k, 23, 1) = {2, 12, 100, 0, 0, 0, 0};
    }
    return s;
}

void BM_ApplyStyleTo200Pages(benchmark::State& state) {
    const int probe = 500;
    const int systems = static_cast<int>(std::ceil(probe * static_cast<double>(kPages) / PagesOf(probe)));
    const int pages = PagesOf(systems);
    const int lastLine = systems * kVoices - 1;
    const PercussionStyle style = Style();
    for (auto _ : state) {
        state.PauseTiming();
        for (int line = 0; line <= lastLine; ++line) FillDenseLine(line);
        CreateUndoRings();
        state.ResumeTiming();
        if (模拟添加一声部的打击乐器(style, 1)) 自动添加一声部的打击乐器(style, 1);
    }
    state.counters["pages"] = pages;
    state.counters["systems"] = systems;
}
BENCHMARK(BM_ApplyStyleTo200Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
