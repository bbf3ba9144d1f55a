// Undo memory on a long score: four voices of about 3000 measures (1000 systems). An insert at
// the start in insert mode moves every later cell, and its undo step keeps all of them (tens of
// megabytes a step). 31 such clicks, then 31 insert-and-undo pairs, each print the resident
// memory and what the undo and redo rings hold; goal: rings_MB <= budget_MB, and the resident
// memory grows by little more than the budget. A single click is timed on its own.
#include <benchmark/benchmark.h>

#include "bench_score.h"

#include "input/click_undo.h"
#include "model/edit_copy.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/process_memory.h"

namespace {

using namespace notarion;

constexpr int kVoices = 4;
constexpr int kSystems = 1000;
constexpr int kClicks = 31;

void PrepareLongScore() {
    const int32_t lastLine = MakeBenchScore(kVoices, kSystems);
    for (int32_t line = 0; line <= lastLine; ++line) FillDenseLine(line);
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
}

// A click at the first note column of the first row in insert mode, as the page dispatch runs
// it: one undo step for everything the click changed.
void InsertClickAtStart() {
    ClickUndoScope scope(0);
    InsertSpaceAllVoices(gFirstNoteColumn, 0);
    scope.Finish();
}

double ResidentMegabytes() {
    ReturnFreedMemory();
    return static_cast<double>(ResidentKilobytes()) / 1024.0;
}

void Report(benchmark::State& state, double before) {
    state.counters["resident_MB_before"] = before;
    state.counters["resident_MB_after"] = ResidentMegabytes();
    state.counters["rings_MB"] = static_cast<double>(UndoRingBytes()) / (1024.0 * 1024.0);
    state.counters["budget_MB"] = static_cast<double>(kUndoByteBudget) / (1024.0 * 1024.0);
}

void BM_InsertAtStart31Times(benchmark::State& state) {
    PrepareLongScore();
    const double before = ResidentMegabytes();
    for (auto _ : state)
        for (int k = 0; k < kClicks; ++k) InsertClickAtStart();
    Report(state, before);
}

void BM_InsertAndUndoAtStart31Times(benchmark::State& state) {
    PrepareLongScore();
    const double before = ResidentMegabytes();
    for (auto _ : state)
        for (int k = 0; k < kClicks; ++k) {
            InsertClickAtStart();
            UndoStep();
        }
    Report(state, before);
}

// One insert click, the closing of its undo step included.
void BM_InsertClickAtStart(benchmark::State& state) {
    PrepareLongScore();
    for (auto _ : state) {
        InsertClickAtStart();
        state.PauseTiming();
        UndoStep();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_InsertAtStart31Times)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndUndoAtStart31Times)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertClickAtStart)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
