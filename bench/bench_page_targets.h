#pragma once
// Set-up shared by the benchmarks that draw pages as the window draws them, without the window:
// the music glyphs and the notation fonts loaded, and the drawing targets (the glyph cache and
// the page picture, 15 twips a pixel) with the open score laid out on them. A benchmark that
// uses it links notarion_render, notarion_render_qt and notarion_platform_qt (its .deps).
#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "texts/language.h"

namespace notarion {

// The music glyph map and the notation fonts, as the program loads them before it draws.
inline void LoadMusicDrawing() {
    InstallMusicGlyphMap();
    LoadNotationFonts();
}

// The above, and the program's texts in its first language.
inline void LoadPageDrawing() {
    LoadMusicDrawing();
    gLanguage = 0;
    ApplyGlobalTexts();
}

// The glyph cache and the page picture as the drawing's targets while this stands; the drawing
// state let go of them at its end.
struct PageTargets {
    PageTargets() : cache(1, 1, 15), page(1, 1, 15) {
        gScreenTwipsPerPixel = 15;
        gPic5 = &cache;
        gPic0 = &page;
    }
    ~PageTargets() {
        ReleaseLayerPen();
        gPic0 = nullptr;
        gPic5 = nullptr;
        gPrintSurface = nullptr;
    }
    PageTargets(const PageTargets&) = delete;
    PageTargets& operator=(const PageTargets&) = delete;

    // The open score laid out at `zoom`, its glyphs cached and the page picture made the
    // paper's size.
    void Layout(float zoom = 1.0f) {
        gZoom = zoom;
        ComputeZoomedLayout();
        BuildShownLineList();
        ComputeLineHeights(0);
        BuildGlyphCache();
        page.Resize(RoundToLong(gZoomedPaperWidth / 15.0), RoundToLong(gZoomedPaperHeight / 15.0));
    }

    QtImageDevice cache;
    QtImageDevice page;
};

}  // namespace notarion
