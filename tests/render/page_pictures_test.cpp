// Draws a staff page and a jianpu page fragment (system frames, staff lines of 1 to 6 lines,
// brackets, a brace, joined barlines, repeats, jump marks, measure numbers, page number) at
// zoom 1 and 2, on the screen and on the print preview, into PNG files of the build folder for a
// person to look at. The test itself checks only that every picture has ink.
#include "support/world_fixture.h"

#include <QImage>
#include <QString>

#include "layout/layout_params.h"
#include "layout/systems.h"
#include "base/numeric.h"
#include "model/score_helpers.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "render/barlines.h"
#include "render/glyph_cache.h"
#include "render/staff_frame.h"
#include "render/status_bar.h"
#include "page_fixture.h"
#include "printed_page_fixture.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/settings.h"
#include "model/voices.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

// One entry per voice from top to bottom. Layout copies type and staffLines into gVoiceInfo and
// stores the group as a float among the settings, where voices that belong together carry the same
// number.
struct VoiceSetup {
    int32_t type;
    int16_t staffLines;
    int group;
};

// The parameter is the zoom. A test calls Layout, then Bars, then Picture, and the order matters:
// Layout empties the item pool and the cell grid, so barlines set before it would be lost.
class PagePictures : public WorldTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadPageDrawing();
        gFontZoom = 1;
        gDefaultFontName = u"Noto Sans CJK SC";
    }
    // The three surfaces are locals of Picture, so these globals must not keep pointing at them
    // once the test is over.
    void TearDown() override {
        gPic0 = nullptr;
        gPrintSurface = nullptr;
        gPic5 = nullptr;
        gPenHandle = 0;
        gPrevPenHandle = 0;
        gDrawingToPrint = 0;
        gBarNumberStyle = 0;
        gPageOptions.fill(0);
        for (int v = 0; v < kSettingVoiceGroupCount; ++v) gSettingsFloats[kSettingVoiceGroupFirst + v] = 0;
    }

    // Builds a score of voices.size() times systems lines without notes, all settled on page 0.
    // The zoomed fonts and line widths are set by hand after ComputeZoomedLayout, so that these
    // values are the ones in force when the page is drawn.
    void Layout(float zoom, const std::vector<VoiceSetup>& voices, int systems) {
        InitLayoutZoom();
        gZoom = zoom;
        SetFineTuneFactorsToOne();
        gPageOptions.fill(0);
        SetDefaultPageGeometry();
        SetDefaultLayoutMetrics();
        ComputeZoomedLayout();
        gZoomedOrnamentFont = {u"Duduvoz1", 20 * zoom, 0};
        gZoomedStaffSymbolFont = {u"Duduvoz1", 20 * zoom, 0};
        gZoomedJianpuNoteFont = {u"ZIZOV3I", 14 * zoom, 0};
        gZoomedExtraFont = {gDefaultFontName, 9 * zoom, 0};
        gZoomedPageNumberFont = {gDefaultFontName, 9 * zoom, 0};
        gZoomedFonts[kFontExtra] = gZoomedExtraFont;
        // Widths 0 and 1 are one unit, 2 is three and 3 is two, times the zoom: at zoom 2 they
        // become 2, 2, 6 and 4.
        for (int i = 0; i < 4; ++i) gLineWidths[i] = RoundToLong(zoom * (i == 2 ? 3 : i == 3 ? 2 : 1));
        gLineWidths[15] = 1;
        gPageOptions[3] = 0;
        gBarNumberStyle = 1;
        gBarNumberBoxOff = 0;
        gBarNumberInterval = 0;
        gGroupBarlinesApart = 1;
        gPaperScale = 1;
        gVoiceCount = static_cast<int32_t>(voices.size());
        const int lastLine = gVoiceCount * systems - 1;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        ResetItemPool();
        AllocateCellGrid(lastLine + 32);
        ClearLineLayouts();
        ClearMeasureStates();
        for (size_t v = 0; v < voices.size(); ++v) {
            gVoiceInfo[v] = VoiceInfo{voices[v].type, voices[v].staffLines};
            gSettingsFloats[kSettingVoiceGroupFirst + static_cast<int>(v)] = static_cast<float>(voices[v].group);
        }
        gRowEditFirst = 10000;
        gRowEditLast = gEndColumn - 1;
        // The list is built from the voice count, the last line and the line layouts, so it has to
        // follow them; DrawPage reads its rows from it.
        BuildShownLineList();
        ComputeLineHeights(0);
        gCurrentPage = 0;
        gPageFirstLine = 0;
    }

    // Puts the same codes in the same columns of every line, so that barlines can join down a
    // whole system. Measures are renumbered only after the last line has its bars.
    static void Bars(const std::vector<std::pair<int, int32_t>>& bars) {
        const int last = RoundToLong(gSettingsFloats[kSettingLastLine]);
        for (int line = 0; line <= last; ++line)
            for (const auto& [column, code] : bars) SetItemAttr(column, line, kSlotBarline, 2, code);
        RenumberMeasures();
    }

    // The page as the redraw draws it: each system's frame before its rows, then per row the
    // line-start marker and the slot-45 marks from left to right, then the page number.
    static void DrawPage() {
        // Picture draws the page twice, so the second drawing must not inherit repeat signs from
        // the first.
        ResetRepeatSignState();
        const auto& pages = gPageTable;
        const auto& shown = gShownLineToLine;
        const PageRecord& page = pages[gCurrentPage];
        const int last = RoundToLong(gSettingsFloats[kSettingLastLine]);
        // s counts shown lines, while line is the score line behind it; cells and systems are
        // looked up by line.
        for (int32_t s = page.firstLine; s <= page.lastLine; ++s) {
            const int32_t line = shown[s];
            if (line > last) break;
            if (s == page.firstLine || line == FirstLineOfSystem(line)) DrawSystemFrame(line);
            // Bars stores no item for this marker, so its code is passed directly rather than read
            // from the cell.
            DrawBarlineAndRepeats(0, gFirstColumn - 1, 1, line, s, kCodeLineStartBarline, 0);
            for (int32_t c = gFirstColumn + 1; c <= gEndColumn; ++c) {
                const int32_t code = GetItemCode(c, line, kSlotBarline, 2);
                if (code != 0) DrawBarlineAndRepeats(0, c, FindItemBySlot(c, line, kSlotBarline), line, s, code, 0);
            }
        }
        DrawPageNumber();
    }

    void Picture(const QString& name, float zoom) {
        // Paper sizes are in twips, at 15 to the pixel: 12000 twips give 800 pixels.
        const int w = RoundToLong(gZoomedPaperWidth / 15.0), h = RoundToLong(gZoomedPaperHeight / 15.0);
        QtImageDevice screen(w, h, 15), preview(w, h, 15), cache(10, 10, 15);
        screen.Clear(Colour{255, 255, 255});
        preview.Clear(Colour{255, 255, 255});
        gPic0 = &screen;
        gPrintSurface = &preview;
        gPic5 = &cache;
        // Needs gPic5 in place, since glyphs are copied from that surface, and the fonts that
        // Layout has set.
        BuildGlyphCache();
        for (int target : {0, 1}) {
            gDrawingToPrint = target;
            gTargetIsPrinter = 0;
            // Each target is a device of its own, so no pen handle is carried over from the one
            // before.
            gPenHandle = 0;
            gPrevPenHandle = 0;
            DrawPage();
            SelectPen(1);
            QtImageDevice& d = target == 0 ? screen : preview;
            const QImage& image = d.Picture();
            // The first arg call fills %1 to %3 together and the second fills %4, as in
            // staff_page_screen_zoom2.png.
            const QString path = QString("%1/%2_%3_zoom%4.png")
                                     .arg(NOTARION_BINARY_TEST_DIR, name, target == 0 ? "screen" : "preview")
                                     .arg(zoom);
            EXPECT_TRUE(image.save(path)) << path.toStdString();
            // The head of the first systems, enlarged, to look at the joins.
            const QImage detail = image.copy(0, 0, image.width() / 2, image.height() / 3);
            detail.scaled(detail.width() * 2, detail.height() * 2).save(QString(path).replace(".png", "_detail.png"));
            // Looks at one pixel in four and stops at the first one darker than mid grey.
            bool ink = false;
            for (int y = 0; y < image.height() && !ink; y += 2)
                for (int x = 0; x < image.width() && !ink; x += 2) ink = qGray(image.pixel(x, y)) < 128;
            EXPECT_TRUE(ink) << path.toStdString();
        }
        gDrawingToPrint = 0;
    }
};

TEST_P(PagePictures, StaffPage) {
    const float zoom = GetParam();
    Layout(zoom,
           {{kVoiceStaff, 5, 1}, {kVoiceStaff, 6, 1}, {kVoiceStaff, 4, 1}, {kVoiceStaff, 5, 3}, {kVoiceStaff, 5, 3},
            {kVoiceStaff, 3, 2}, {kVoiceStaff, 2, 2}, {kVoiceStaff, 1, 0}},
           2);
    Bars({{4, kCodeRepeatStart}, {10, kCodeBarline}, {16, kCodeRepeatEnd}, {22, kCodeDoubleBarline},
          {28, kCodeSegno}, {34, kCodeRepeatEndStart}, {40, kCodeFine}, {46, kCodeDalSegno}, {52, kCodeDaCapo},
          {56, kCodeFinalBarline}});
    Picture("staff_page", zoom);
}

TEST_P(PagePictures, JianpuFragment) {
    const float zoom = GetParam();
    Layout(zoom, {{kVoiceJianpu, 5, 1}, {kVoiceJianpu, 5, 1}, {kVoiceJianpu, 5, 3}, {kVoiceJianpu, 5, 3}}, 3);
    gBarlineHeightFactor = 1.3f;
    Bars({{4, kCodeRepeatStart}, {14, kCodeBarline}, {24, kCodeRepeatEnd}, {34, kCodePlainRepeatLines},
          {44, kCodeJumpMark243}, {56, kCodeFinalBarline}});
    Picture("jianpu_page", zoom);
}

// Two tests at two zooms, each with two targets and two files per target, make 16 pictures.
INSTANTIATE_TEST_SUITE_P(Zoom, PagePictures, ::testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace notarion
