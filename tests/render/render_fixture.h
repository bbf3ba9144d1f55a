/*
 * Puts the drawing globals into one known state before each test and points the global devices at
 * recording ones. Tests then draw to the screen until they call UsePreview or UsePrinter from
 * RecordingTargets. The devices are members of the fixture, so the globals that point at them are
 * cleared again in TearDown.
 */
#pragma once
// Shared set-up of the drawing tests in the test world: recording devices as the page picture,
// the preview, the printer and the glyph cache picture, and the drawing values they read.
#include "arcs/arc_heads.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "platform/device.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/music_glyph_map.h"
#include "render/recording_targets.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "support/world_fixture.h"
#include "texts/ui_fonts.h"

namespace notarion {

class RenderFixture : public WorldTest, protected RecordingTargets {
protected:
    RecordingDevice cache{15, 15, false};

    void SetUp() override {
        // Comes first, so that the values below are laid over the reset world and not wiped by it.
        WorldTest::SetUp();
        cache.name = "pic5";
        gScreenTwipsPerPixel = 15;
        gZoom = 1.0f;
        gFontZoom = 1.0f;
        gDefaultFontName = u"宋体";
        gZoomedLyricFont = {u"宋体", 10.0f, 0};
        gZoomedJianpuNoteFont = {u"ZIZOV3I", 14.0f, 0};
        gZoomedOrnamentFont = {u"Duduvoz1", 20.0f, 0};
        gZoomedGraceNoteFont = {u"宋体", 7.0f, 0};
        gZoomedStaffSymbolFont = {u"Duduvoz1", 20.0f, 0};
        // 60 twips are 4 pixels for each line unit at 15 twips a pixel; the note spacing below is
        // 12 pixels.
        gLineUnit = 60.0f;
        gZoomedNoteSpacingX = 180.0f;
        gZoomedJianpuNoteFont.size = 14.0f;
        gZoomedOrnamentFont.size = 20.0f;
        gZoomedStaffSymbolFont.size = 20;
        gZoomedGraceNoteFont.size = 7.0f;
        gZoomedJianpuNoteFont.bold = 0;
        ClearLineLayouts();
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        // One past the last column: loops over a row run while the column is below this.
        gEndColumn = 57;
        gVoiceCount = 1;
        AllocateCellGrid(48);
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gPic0 = &screen;
        gPrintSurface = &preview;
        gPic5 = &cache;
        gPenColour = 0;
        // With no pen on record, the first SelectPen has no earlier one to release; a handle left
        // from another test would name a pen these new devices don't have.
        gPenHandle = 0;
        gPrevPenHandle = 0;
        gGlyphRects.fill(GlyphRect{});
        InstallMusicGlyphMap();
    }

    void TearDown() override {
        // The devices go with the fixture, so pointers left set would dangle into the next test.
        gPic0 = nullptr;
        gPrintSurface = nullptr;
        gPic5 = nullptr;
        gPenHandle = 0;
        gPrevPenHandle = 0;
    }

};

}  // namespace notarion
