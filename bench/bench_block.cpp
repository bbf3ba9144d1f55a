// Block paste of 1000 cells: one voice, all voices over existing cells, and the all-voice paste
// that first makes room (insert, then write) in a 50-system, 4-voice score.
#include <benchmark/benchmark.h>

#include "bench_score.h"

#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/settings.h"
#include "model/undo.h"

namespace {

using namespace notarion;

constexpr int kVoices = 4;
constexpr int kSystems = 50;

// Every cell of columns 3 to 56 holds a chord of three notes with a lyric syllable.
void PrepareScore() {
    const int lastLine = MakeBenchScore(kVoices, kSystems);
    for (int line = 0; line <= lastLine; ++line)
        for (int col = 3; col < 57; ++col) {
            for (int slot : {23, 17, 11}) {
                SetItemAttr(col, line, slot, 2, -1);
                SetItemAttr(col, line, slot, 3, 4);
                SetItemAttr(col, line, slot, 6, 24);
            }
            SetItemAttr(col, line, 48, 2, 89);
            SetItemAttr(col, line, 48, 4, u"歌");
        }
    InitClipBuffer();
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
}

// 250 columns of all four voices (1000 cells) from system 0.
void CopyAllVoices() {
    gEditColumn = 3;
    gBlockStartLine = 0;
    gBlockEndColumn = 3 + 250 % 54;
    gBlockEndLine = kVoices * (250 / 54);
    gBlockCopyKind = 1;
    gEditCopy.Copyn();
}

void BM_PasteOneVoice1000(benchmark::State& state) {
    PrepareScore();
    gEditColumn = 3;
    gBlockStartLine = 0;
    gBlockEndColumn = 3 + 1000 % 54;
    gBlockEndLine = kVoices * (1000 / 54);
    gBlockCopyKind = 2;
    gEditCopy.Copyn2();
    for (auto _ : state) {
        gEditColumn = 3;
        gEditLine = 1;
        BeginUndoStep();
        gEditCopy.Writen2();
    }
    state.SetItemsProcessed(state.iterations() * gBlockCellCount);
}
BENCHMARK(BM_PasteOneVoice1000)->Unit(benchmark::kMicrosecond);

void BM_PasteAllVoices1000(benchmark::State& state) {
    PrepareScore();
    CopyAllVoices();
    for (auto _ : state) {
        gEditColumn = 3;
        gEditLine = kVoices * 20;
        BeginUndoStep();
        gEditCopy.Writen();
    }
    state.SetItemsProcessed(state.iterations() * gBlockCellCount);
}
BENCHMARK(BM_PasteAllVoices1000)->Unit(benchmark::kMicrosecond);

// The paste tool's path: open an undo step, make room in all voices, write the block. Every
// later cell of the score moves.
void BM_InsertAndPasteAllVoices1000(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PrepareScore();
        CopyAllVoices();
        state.ResumeTiming();
        gEditColumn = 3;
        gEditLine = 0;
        BeginUndoStep();
        gEditCopy.Yidongn();
        gEditCopy.Writen();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InsertAndPasteAllVoices1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
