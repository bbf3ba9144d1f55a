// Undo recording and restore of a 1000-cell step, and the measure numbering of a 200-system,
// 4-voice score.
#include <benchmark/benchmark.h>

#include "bench_score.h"

#include "model/measures.h"
#include "model/settings.h"
#include "model/undo.h"

namespace {

using namespace notarion;

// Takes the systems first and the voices second, the reverse of MakeBenchScore, so swapped
// arguments would compile unnoticed.
void PrepareGrid(int systems, int voices) {
    MakeBenchScore(voices, systems);
}

// A chord of three notes with a lyric in each of 1000 cells (20 lines of 50 columns).
void FillUndoCells() {
    PrepareGrid(20, 1);
    for (int line = 0; line < 20; ++line)
        for (int col = 5; col < 55; ++col) {
            for (int slot : {23, 17, 11}) {
                SetItemAttr(col, line, slot, 2, -1);
                SetItemAttr(col, line, slot, 3, 4);
                SetItemAttr(col, line, slot, 6, 24);
                SetItemAttr(col, line, slot, 4, u"~YT0000");
            }
            SetItemAttr(col, line, 48, 2, 89);
            SetItemAttr(col, line, 48, 4, u"歌");
        }
}

// Opens one step, then records 20 × 50 = 1000 cells into it; the cells themselves stay unchanged,
// so repeated calls record the same content.
void RecordStep() {
    BeginUndoStep();
    for (int line = 0; line < 20; ++line)
        for (int col = 5; col < 55; ++col) RecordCellForUndo(col, line);
}

void BM_UndoRecord1000Cells(benchmark::State& state) {
    FillUndoCells();
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
    for (auto _ : state) {
        RecordStep();
        benchmark::DoNotOptimize(gUndoRing[static_cast<size_t>(gUndoIndex)].count);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UndoRecord1000Cells);

// Undo of the step (which records the redo step) followed by its redo.
void BM_UndoRestore1000Cells(benchmark::State& state) {
    FillUndoCells();
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
    // The loop needs a step to undo before its first pass; afterwards each redo follows its undo,
    // so the pair can repeat.
    RecordStep();
    for (auto _ : state) {
        UndoStep();
        RedoStep();
    }
    // Each pass handles the 1000 cells twice, once in the undo and once in the redo.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_UndoRestore1000Cells);

void BM_RenumberMeasures200Systems4Voices(benchmark::State& state) {
    PrepareGrid(200, 4);
    ClearMeasureStates();
    const int lastLine = 200 * 4 - 1;
    for (int line = 0; line <= lastLine; ++line)
        for (int col = gFirstNoteColumn; col <= gEndColumn; ++col) SetItemAttr(col, line, 23, 2, -1);
    // All four lines of a system get these items at the same three columns.
    for (int line = 0; line <= lastLine; ++line)
        for (int col : {20, 38, 56}) SetItemAttr(col, line, 45, 2, 4);
    MeasureStateAt(100).changeFlag = 1;
    for (auto _ : state) {
        RenumberMeasures();
        benchmark::DoNotOptimize(gMeasureCount);
    }
    state.counters["measures"] = gMeasureCount;
}
BENCHMARK(BM_RenumberMeasures200Systems4Voices);

}  // namespace

BENCHMARK_MAIN();
