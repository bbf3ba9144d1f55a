// A pointer move over a page of numbered notes with a note tool armed: hover, status bar, slide
// input and the tool symbol. A move must not redraw the page (the recording window counts the
// redraws; the pointer stays on the marker's line, so none is asked for).
#include <benchmark/benchmark.h>

#include "bench_score.h"

#include "input/button_dispatch.h"
#include "input/input_window.h"
#include "input/pointer_tracking.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
#include "model/voices.h"

namespace {

using namespace notarion;

void PointerMove(benchmark::State& state) {
    const int32_t lastLine = MakeBenchScore(1, 16);
    for (auto& info : gVoiceInfo) info = VoiceInfo{kVoiceJianpu, 0};
    for (int32_t col = 3; col < 57; ++col) SetItemAttr(col, 0, 23, 2, -1);
    (void)lastLine;
    BuildShownLineList();
    ComputeLineHeights(0);
    ScopedInputWindow window;
    gSlideInputMode = 0;
    gClickOnlyInput = 0;
    PressButton(46);
    const double y0 = LineSlotToY(23.0, 0);
    int32_t col = 3;
    OnPageMouseMove(0, 0, ColumnToX(col, 0), y0);  // the marker comes to the line
    const int32_t redrawsBefore = window.window.redraws;
    for (auto _ : state) {
        col = col >= 56 ? 3 : col + 1;
        OnPageMouseMove(0, 0, ColumnToX(col, 0), y0 - 100 - (col % 7) * 60);
    }
    state.counters["redraws"] = window.window.redraws - redrawsBefore;
}
BENCHMARK(PointerMove);

}  // namespace

BENCHMARK_MAIN();
