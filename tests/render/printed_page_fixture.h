#pragma once
// The fixture of the tests that draw a score's pages as the window and the printer draw them:
// the music glyphs, the notation fonts and the program's texts in its first language loaded
// over the reset world, the glyph cache and the page picture (15 twips a pixel) the drawing's
// targets, and the drawing and printing state let go of at the end.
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
#include "render/print_pages.h"
#include "render/render_device.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

// The music glyph map, the notation fonts and the program's texts in its first language, as the
// program loads them before it draws; the screen at 15 twips a pixel.
inline void LoadPageDrawing() {
    InstallMusicGlyphMap();
    LoadNotationFonts();
    gLanguage = 0;
    ApplyGlobalTexts();
    gScreenTwipsPerPixel = 15;
}

class PrintedPageTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadPageDrawing();
        gPic5 = &cache_;
        gPic0 = &page_;
    }
    void TearDown() override {
        ReleaseLayerPen();
        gPic0 = nullptr;
        gPic5 = nullptr;
        gPrintSurface = nullptr;
        gTargetIsPrinter = 0;
        gDrawingToPrint = 0;
        gPrintMode = kPrintModePrinter;
    }

    // The open score laid out at zoom 1 as the window shows it.
    void LayOut() {
        gZoom = 1.0f;
        ComputeZoomedLayout();
        BuildShownLineList();
        ComputeLineHeights(0);
        BuildGlyphCache();
        page_.Resize(RoundToLong(gZoomedPaperWidth / 15.0), RoundToLong(gZoomedPaperHeight / 15.0));
    }

private:
    QtImageDevice cache_{1, 1, 15};
    QtImageDevice page_{1, 1, 15};
};

}  // namespace notarion
