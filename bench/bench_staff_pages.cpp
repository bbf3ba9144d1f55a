// Every page of an imported four-voice staff score drawn on the page picture, one page at a
// time: a short score (about 14 pages) and a long one (about 400 pages). The cost of a page
// must not grow with the length of the score.
//
// Goal: the median time per page of the long score is within 20 % of the short score's.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "bench_four_voice_midi.h"
#include "bench_gui_main.h"
#include "bench_page_targets.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "model/page_layout.h"
#include "model/voices.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "render/page_redraw.h"
#include "render/page_redraw_port.h"
#include "render/render_device.h"

namespace notarion {
namespace {

void BM_RedrawEveryStaffPage(benchmark::State& state) {
    BenchWorld();
    LoadMusicDrawing();
    ScopedPageRedrawWindow window;
    PageTargets targets;

    gVoiceInfo[0].notationType = kVoiceStaff;
    const auto read = ParseMidiBytes(FourVoiceMidiFile(static_cast<int>(state.range(0))));
    if (!read.data || !ConvertMidiToScore(*read.data, {}).ok) {
        state.SkipWithError("the MIDI file was not imported");
        return;
    }
    targets.Layout(1.0f);

    const int32_t pages = gLastPageIndex + 1;
    std::vector<double> perPage;
    // One pass first that is not timed (fonts and caches load on the first pages), then as many
    // passes as give at least 400 pages, so that the short score's median is not a handful.
    const int passes = 1 + std::max(1, (400 + pages - 1) / pages);
    for (auto _ : state) {
        for (int pass = 0; pass < passes; ++pass)
        for (int32_t p = 0; p < pages; ++p) {
            window.window.pageScrollValue = p;
            int32_t a = 0, b = 0, c = 0, d = 0;
            const auto start = std::chrono::steady_clock::now();
            RedrawPage(a, b, c, d);
            if (pass == 0) continue;
            perPage.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        benchmark::DoNotOptimize(targets.page.Picture().constBits());
    }
    std::nth_element(perPage.begin(), perPage.begin() + static_cast<long>(perPage.size() / 2),
                     perPage.end());
    const double median = perPage.empty() ? 0.0 : perPage[perPage.size() / 2];
    state.counters["pages"] = pages;
    state.counters["median_ms_per_page"] = median;
    std::printf("%d measures, %d pages: median %.2f ms a page (goal: the long score's median "
                "within 20 %% of the short score's)\n",
                static_cast<int>(state.range(0)), pages, median);
}
// 100 and 3000 measures of four voices: about 14 and about 400 pages.
BENCHMARK(BM_RedrawEveryStaffPage)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    return notarion::RunGuiBenchmarks(argc, argv, notarion::BenchWorldFirst::kNo);
}
