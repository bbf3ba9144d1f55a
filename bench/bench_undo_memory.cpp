// Undo memory on a long score: four voices of about 3000 measures (1000 systems). An insert at
// the start in insert mode moves every later cell, and its undo step keeps all of them (tens of
// megabytes a step). 31 such clicks, then 31 insert-and-undo pairs, each print the resident
// memory and what the undo and redo rings hold; goal: rings_MB <= budget_MB, and the resident
// memory grows by little more than the budget. A single click, a single undo and the recording
// of many cells are timed on their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench_score.h"

#include "input/click_undo.h"
#include "model/edit_copy.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/process_memory.h"

namespace {

using namespace notarion;

constexpr int kVoices = 4;
constexpr int kSystems = 1000;
constexpr int kClicks = 31;

void PrepareLongScore(int systems = kSystems) {
    const int32_t lastLine = MakeBenchScore(kVoices, systems);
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

// One undo of an insert click, the redo step it records included.
void BM_UndoInsertAtStart(benchmark::State& state) {
    PrepareLongScore();
    for (auto _ : state) {
        state.PauseTiming();
        InsertClickAtStart();
        state.ResumeTiming();
        UndoStep();
    }
}

// The cost of recording itself: 30 steps of a thousand cells each in the rings, then one step
// that records 100000 cells of a numbered line, as a long insert does.
void BM_Record100000CellsWithFullRings(benchmark::State& state) {
    const int32_t lastLine = MakeBenchScore(1, 40);
    for (int32_t line = 0; line <= lastLine; ++line) FillDenseLine(line);
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
    for (int k = 0; k < 30; ++k) {
        BeginUndoStep();
        for (int n = 0; n < 1000; ++n) RecordCellForUndo(gFirstNoteColumn + n % 40, n / 40);
    }
    for (auto _ : state) {
        BeginUndoStep();
        for (int n = 0; n < 100000; ++n) RecordCellForUndo(gFirstNoteColumn + n % 40, (n / 40) % lastLine);
        state.PauseTiming();
        UndoStep();
        RedoStep();
        state.ResumeTiming();
    }
}

// The score as a number: every item of every cell of lines 0 to the last line.
uint64_t ScoreHash() {
    uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](int64_t value) { hash = (hash ^ static_cast<uint64_t>(value)) * 1099511628211ULL; };
    const int32_t last = static_cast<int32_t>(gSettingsFloats[kSettingLastLine]);
    mix(last);
    for (int32_t line = 0; line <= last; ++line)
        for (int32_t column = gCellGrid.FirstColumn(); column <= gCellGrid.LastColumn(); ++column)
            for (const ScoreItem& item : TakeCellSnapshot(column, line).items) {
                mix(item.slot);
                mix(item.code);
                mix(item.pitch);
                mix(item.duration);
            }
    return hash;
}

// 40 insert clicks on a score of 1000 or 400 systems (steps of about 41 and 16.5 MB), then undo
// until it stops and redo until it stops, as the buttons offer them: counts the undos and redos that acted (moved the ring index) and whether the score
// ended as it was after the 40 clicks; goal: as many redos as undos, back at that score.
void BM_UndoAndRedoAfter40Inserts(benchmark::State& state) {
    PrepareLongScore(static_cast<int>(state.range(0)));
    int undos = 0, redos = 0;
    bool backToEdited = false;
    double peakRings = 0, step = 0;
    for (auto _ : state) {
        for (int k = 0; k < 40; ++k) InsertClickAtStart();
        step = static_cast<double>(gUndoRing[static_cast<size_t>(gUndoIndex)].Bytes());
        const uint64_t edited = ScoreHash();
        for (int k = 0; k < 40; ++k) {
            const int32_t before = gUndoIndex;
            UndoStep();
            peakRings = std::max(peakRings, static_cast<double>(UndoRingBytes()));
            if (gUndoIndex != before) ++undos;
        }
        for (int k = 0; k < 40; ++k) {
            const int32_t before = gUndoIndex;
            RedoStep();
            if (gUndoIndex != before) ++redos;
        }
        backToEdited = ScoreHash() == edited;
    }
    state.counters["step_MB"] = step / (1024.0 * 1024.0);
    state.counters["undos_acted"] = undos;
    state.counters["redos_acted"] = redos;
    state.counters["back_to_edited"] = backToEdited ? 1 : 0;
    state.counters["peak_rings_MB"] = peakRings / (1024.0 * 1024.0);
}

}  // namespace

BENCHMARK(BM_InsertAtStart31Times)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndUndoAtStart31Times)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertClickAtStart)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoInsertAtStart)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Record100000CellsWithFullRings)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoAndRedoAfter40Inserts)->Arg(1000)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
