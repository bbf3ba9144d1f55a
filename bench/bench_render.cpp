// Glyph cache build at zoom 1 and 2, and drawing 10 000 cached glyphs onto the page picture.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "model/page_layout.h"
#include "model/score_texts.h"
#include "bench_gui_main.h"
#include "bench_score.h"
#include "platform/device_qt.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/render_device.h"

namespace notarion {
namespace {

// Sets by hand the globals the glyph code draws with, so both benchmarks start from a known zoom.
// Zoom 2 makes the note font 28 and the ornament font 40. The staff symbol size is cut to a whole
// number: zoom 1.12 would give 22, not 22.4.
void SetZoom(float zoom) {
    gScreenTwipsPerPixel = 15;
    gZoom = zoom;
    gFontZoom = 1.0f;
    gZoomedJianpuNoteFont.size = 14.0f * zoom;
    gZoomedOrnamentFont.size = 20.0f * zoom;
    gZoomedStaffSymbolFont.size = static_cast<int32_t>(20 * zoom);
    gZoomedGraceNoteFont.size = 7.0f * zoom;
}

void BM_BuildGlyphCache(benchmark::State& state) {
    SetZoom(static_cast<float>(state.range(0)));
    QtImageDevice cache(1, 1, 15);
    gPic5 = &cache;
    for (auto _ : state) {
        BuildGlyphCache();
        benchmark::DoNotOptimize(gGlyphRects[141]);
    }
    // The device is a local of this function, so the global pointer must not outlive it.
    gPic5 = nullptr;
}
BENCHMARK(BM_BuildGlyphCache)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Draw10000CachedGlyphs(benchmark::State& state) {
    SetZoom(1.0f);
    QtImageDevice cache(1, 1, 15);
    QtImageDevice page(794, 1123, 15);  // A4 at 96 dots per inch
    gPic5 = &cache;
    gPic0 = &page;
    gDrawingToPrint = 0;
    // Built once before the loop, so that only the drawing is timed.
    BuildGlyphCache();
    const int codes[] = {141, 140, 35, 36, 37, 96, 93, 157, 135, 51};
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            gGlyphCode = codes[i % 10];
            float ox = 0, oy = 0;
            // The places form a grid of 50 by 60, x from 300 to 11080 and y from 400 to 16330,
            // within the page's 794 × 15 = 11910 by 1123 × 15 = 16845. After 3000 glyphs the grid
            // starts again.
            DrawCachedGlyph(&page, 300 + (i % 50) * 220, 400 + (i / 50 % 60) * 270, 5, 1, 0, ox, oy);
        }
        benchmark::DoNotOptimize(page.Picture().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    gPic5 = nullptr;
    gPic0 = nullptr;
}
BENCHMARK(BM_Draw10000CachedGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    return notarion::RunGuiBenchmarks(argc, argv, notarion::BenchWorldFirst::kYes);
}
