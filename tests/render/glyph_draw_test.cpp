/*
 * Tests how single glyphs reach the page, how the picture they are copied from is built, and how
 * characters are measured. DrawCachedGlyph takes its code from a global; on the screen it copies
 * most music glyphs from the cache picture at the place held in gGlyphRects, while preview and
 * printer get written text. BuildGlyphCache fills those records, and GlyphCachePicture draws the
 * picture when it is first asked for, so a test that counts drawing calls must ask for it after
 * the build. Fonts, zoom and records are shared globals, which many tests change by hand.
 */
#include "render/glyph_draw.h"

#include "render/glyph_cache.h"

#include "render_fixture.h"

namespace notarion {
namespace {

class GlyphDrawTest : public RenderFixture {
protected:
    // Offsets passed by reference: the drawing code reads them and may set them back to zero, so a
    // test sets them again before a draw that needs them.
    float ox = 0, oy = 0;
    void Draw(int32_t code, int32_t x, int32_t y, int32_t column = 5, int32_t item = 1,
              int32_t line = 0) {
        // The code isn't a parameter of DrawCachedGlyph, so it must be in the global before the
        // call.
        gGlyphCode = code;
        DrawCachedGlyph(&screen, x, y, column, item, line, ox, oy);
    }
};

TEST_F(GlyphDrawTest, ScreenCopiesFromTheCacheRoundingHalfToEven) {
    gGlyphRects[96] = GlyphRect{300, 500, 9, 27};
    Draw(96, 1500, 3000);  // centre (100, 200): 95.5 and 186.5 go to 96 and 186
    ox = 2;
    oy = 3;
    Draw(96, 1500, 3000);
    // The offsets are pixels taken off before rounding: 95.5 - 2 = 93.5 goes to 94, and 186.5 - 3
    // = 183.5 goes to 184.
    EXPECT_EQ(Matching(screen, "copyand"),
              (std::vector<std::string>{"copyand pic5 300,500 9x27 -> 96,186",
                                        "copyand pic5 300,500 9x27 -> 94,184"}));
    EXPECT_EQ(ox, 0.0f);
    EXPECT_EQ(oy, 0.0f);
    // A code the cache never renders puts nothing on the page.
    Draw(243, 1500, 3000);
    EXPECT_EQ(screen.Count("copyand"), 2);
}

TEST_F(GlyphDrawTest, ColourShowsOnlyInPrintAndFallsBackToBlack) {
    gGlyphRects[141] = GlyphRect{0, 0, 10, 30};
    SetItemAttr(5, 0, 23, 2, 141);
    SetItemAttr(5, 0, 23, 15, 255);  // red
    Draw(141, 1500, 3000, 5, 1);
    // On the screen the glyph is copied from the cache picture, so the item's colour plays no
    // part.
    EXPECT_EQ(screen.Count("forecolour"), 0);
    EXPECT_EQ(screen.Count("copyand"), 1);

    UsePreview();
    Draw(141, 1500, 3000, 5, 1);
    Draw(141, 1500, 3000, 5, 2);  // no colour of its own
    const auto texts = Matching(preview, "text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("[141] Duduvoz1 20 c255,0,0"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("[141] Duduvoz1 20 c0,0,0"), std::string::npos) << texts[1];
    // The red of the first glyph must not stay on the device for whatever is drawn next.
    EXPECT_EQ(preview.ForeColour(), Colour{});
}

TEST_F(GlyphDrawTest, SmallJianpuDigitsAreWrittenAndOthersCopied) {
    // The record is there for all three draws, so the two written digits come from the choice in
    // the code, not from a missing cache entry.
    gGlyphRects[37] = GlyphRect{160, 20, 8, 20};
    SetItemAttr(5, 0, 23, 2, -1);  // a chord of two numbered notes
    SetItemAttr(5, 0, 17, 2, -1);
    gLineLayouts[3].kind = 2;  // line 3 is a counter-melody line
    Draw(37, 1500, 3000, 5, 1, 0);  // chord cell
    Draw(37, 1500, 3000, 6, 1, 3);  // counter-melody line
    Draw(37, 1500, 3000, 6, 1, 0);  // an ordinary digit
    // 14 points x 13 / 15.
    EXPECT_EQ(screen.Count("text"), 2);
    for (const auto& t : Matching(screen, "text")) {
        EXPECT_NE(t.find("[51] ZIZOV3I 12.1333"), std::string::npos) << t;
    }
    EXPECT_EQ(screen.Count("copyand pic5 160,20"), 1);
}

// A numbered digit and an extended symbol are written once on every target; a printer set
// to overstrike gets the digit six times and the symbol 31 times.
TEST_F(GlyphDrawTest, DigitsAndExtendedSymbolsOnceUnlessThePrinterOverstrikes) {
    struct Case {
        bool overstrike;
        int digits, symbols;
    };
    for (const Case& c : {Case{false, 1, 1}, Case{true, 6, 31}}) {
        SCOPED_TRACE(c.overstrike);
        UsePrinter();
        // Set after UsePrinter and before the draws, and switched off again below, so that later
        // printing isn't repeated.
        printer.overstrikeMarks = c.overstrike;
        printer.ClearCalls();
        Draw(37, 1500, 3000);
        EXPECT_EQ(printer.Count("text"), c.digits);
        EXPECT_NE(Matching(printer, "text")[0].find("[51] ZIZOV3I 14"), std::string::npos);
        printer.ClearCalls();
        // The character is the code less 987, so 1021 gives 34. The Western code 1533 is 512
        // higher and gives the same character in the other face.
        Draw(1021, 1500, 3000);
        EXPECT_EQ(printer.Count("text"), c.symbols);
        EXPECT_NE(Matching(printer, "text")[0].find("[34] Ntfontw2 20"), std::string::npos);
    }
    printer.overstrikeMarks = false;

    UsePreview();
    Draw(37, 1500, 3000);
    Draw(1533, 1500, 3000);
    const auto texts = Matching(preview, "text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1].find("[34] Ntfontw3 20"), std::string::npos);
}

TEST_F(GlyphDrawTest, ExtendedSymbolsOnScreenAndCodesBeyondOneByte) {
    Draw(1021, 1500, 3000);
    Draw(1533, 1500, 3000);
    Draw(1300, 1500, 3000);  // character 313: cannot be written
    Draw(2000, 1500, 3000);
    const auto texts = Matching(screen, "text");
    // The cache has no cell for extended codes, so even the screen gets them as text; the last two
    // codes leave no trace.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("[34] Ntfontw2 20"), std::string::npos);
    EXPECT_NE(texts[1].find("[34] Ntfontw3 20"), std::string::npos);
}

TEST_F(GlyphDrawTest, RhythmNoteIsAnXAndCodes42And43ShowMusicGlyphsEverywhere) {
    ox = 7;
    Draw(30, 1500, 3000);
    // Code 30 has no cell in the cache, so the X is written on the screen as well, in the face of
    // the digits.
    EXPECT_EQ(screen.Count("text"), 1);
    EXPECT_NE(Matching(screen, "text")[0].find("[88] ZIZOV3I 14"), std::string::npos);

    gGlyphRects[43] = GlyphRect{80, 80, 12, 30};
    Draw(43, 1500, 3000);
    EXPECT_EQ(screen.Count("copyand pic5 80,80"), 1);
    UsePreview();
    Draw(43, 1500, 3000);
    Draw(30, 1500, 3000);
    const auto texts = Matching(preview, "text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("[43] Duduvoz1 20"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("[88] ZIZOV3I 14"), std::string::npos);
}

TEST_F(GlyphDrawTest, DurationLineIsAsWideAsTheDigitOne) {
    gDigitWidth = 120;
    gLineWidths[12] = 2;
    ox = 15;  // twips for this code
    oy = 30;
    Draw(81, 1500, 3000);
    // The line is 120 twips, or 8 pixels, long and centred on x. Here the offsets are twips and
    // are added: (1500 + 15) / 15 = 101, so it runs from 97 to 105, at height (3000 + 30) / 15 =
    // 202.
    EXPECT_EQ(Matching(screen, "line"), (std::vector<std::string>{"line 97,202 105,202 w2 c0,0,0"}));
    UsePrinter();
    Draw(81, 1500, 3000);
    EXPECT_EQ(printer.Count("line"), 1);
    EXPECT_EQ(printer.Count("transparent 1"), 1);
}

TEST_F(GlyphDrawTest, GraceGlyphs) {
    gGlyphRects[235] = GlyphRect{0, 0, 8, 20};
    float gx = 0, gy = 0;
    gGraceGlyphCode = 81;
    DrawGraceGlyph(&screen, 1500, 3000, 5, 1, 0, gx, gy);  // 150 twips long, centred on x
    // 150 twips are 10 pixels, so the line runs from 95 to 105 around pixel 100; the rest of the
    // call is left out of the comparison.
    EXPECT_EQ(Matching(screen, "line")[0].substr(0, 17), "line 95,200 105,2");

    gx = 2;
    gy = 3;
    gGraceGlyphCode = 235;
    DrawGraceGlyph(&screen, 1500, 3000, 5, 1, 0, gx, gy);
    // This code leaves the offsets alone, while code 93 at the end sets both to zero. It is
    // written as text although it has a record.
    EXPECT_EQ(gx, 2.0f);
    EXPECT_EQ(gy, 3.0f);
    EXPECT_NE(Matching(screen, "text").back().find("[48] 宋体 7"), std::string::npos)
        << Matching(screen, "text").back();
    gGraceGlyphCode = 53;
    DrawGraceGlyph(&screen, 1500, 3000, 5, 1, 0, gx, gy);
    EXPECT_NE(Matching(screen, "text").back().find("[53] Duduvoz1 10.5"), std::string::npos);
    gGraceGlyphCode = 93;
    DrawGraceGlyph(&screen, 1500, 3000, 5, 1, 0, gx, gy);
    EXPECT_EQ(gx, 0.0f);
    EXPECT_EQ(gy, 0.0f);
}

using GlyphCacheTest = RenderFixture;

TEST_F(GlyphCacheTest, CellsAndRecords) {
    gZoomedJianpuNoteFont.size = 14.0f;
    gZoomedOrnamentFont.size = 20.0f;
    BuildGlyphCache();
    // Asking for the picture is what draws it, so this comes before the checks on resize and
    // clear.
    EXPECT_EQ(GlyphCachePicture(), &cache);
    EXPECT_EQ(GlyphCacheCellSize(), 80);
    // 20 columns by 16 rows of 80-pixel cells.
    EXPECT_EQ(cache.Count("resize 1600x1280"), 1);
    EXPECT_EQ(cache.Count("clear 255,255,255"), 1);
    auto centre = [](int code) {
        const GlyphRect& r = gGlyphRects[static_cast<size_t>(code)];
        return std::pair<double, double>{r.x + r.width / 2.0, r.y + r.height / 2.0};
    };
    // Each glyph should sit in the middle of its cell; one pixel is allowed for rounding to whole
    // positions.
    auto near = [&](int code, int col, int row) {
        auto [cx, cy] = centre(code);
        EXPECT_NEAR(cx, col * 80 + 40, 1.0) << code;
        EXPECT_NEAR(cy, row * 80 + 40, 1.0) << code;
    };
    // From code 42 on, the cells run 20 to a row starting at row 1: 242 - 42 = 200, which is
    // column 0 of row 11. Codes 34 to 41 fill the start of row 0.
    near(42, 0, 1);
    near(61, 19, 1);
    near(62, 0, 2);
    near(242, 0, 11);
    near(34, 0, 0);
    near(41, 7, 0);
    // Codes without a cell give an empty record, and so does a code as high as 5000.
    for (int code : {30, 243, 1000, 33, 0, 1300}) EXPECT_EQ(GlyphRectOf(code), GlyphRect{}) << code;
    EXPECT_EQ(GlyphRectOf(5000), GlyphRect{});
    // Both note sizes equal: the ornament size gives the cell.
    gZoomedJianpuNoteFont.size = 20.0f;
    EXPECT_EQ(GlyphCacheCellSize(), 80);
}

TEST_F(GlyphCacheTest, SizesOfTheRanges) {
    gZoomedJianpuNoteFont.size = 28.0f;
    BuildGlyphCache();
    GlyphCachePicture();
    // Octave and augmentation dots at 30 points, not 34.
    auto dots = std::find(cache.calls.begin(), cache.calls.end(), "font Duduvoz1 30");
    ASSERT_NE(dots, cache.calls.end());
    EXPECT_EQ(cache.Count("font Duduvoz1 34"), 0);
    // Code 166 at 0.75 of the staff size unless the font zoom is exactly 1.
    cache.ClearCalls();
    gFontZoom = 0.8f;
    BuildGlyphCache();
    GlyphCachePicture();
    // 12 points is 0.75 of a staff size of 16.
    EXPECT_EQ(cache.Count("font Duduvoz1 12"), 2) << "the records measured, then the glyphs drawn";
    // Code 128 is rendered once, at the staff size.
    EXPECT_EQ(cache.Count("text "), 209);
}

TEST_F(GlyphCacheTest, RebuildAfterZoomReplacesEveryRecord) {
    BuildGlyphCache();
    const auto before = gGlyphRects;
    gZoomedJianpuNoteFont.size *= 2;
    gZoomedOrnamentFont.size *= 2;
    gZoomedStaffSymbolFont.size *= 2;
    gZoomedGraceNoteFont.size *= 2;
    cache.ClearCalls();
    BuildGlyphCache();
    // The records are already new after the build; this call redraws the picture that they point
    // into.
    GlyphCachePicture();
    EXPECT_EQ(cache.Count("resize 3200x2560"), 1);
    EXPECT_EQ(cache.Count("clear 255,255,255"), 1);
    for (int code = 34; code <= 242; ++code) {
        // Doubled fonts double the cell, so even the first cell's centre moves from 40 to 80 and
        // no record can stay equal.
        EXPECT_NE(gGlyphRects[static_cast<size_t>(code)], before[static_cast<size_t>(code)]) << code;
    }
}

// A build that changes nothing the cache depends on keeps the picture; any one change of the
// font roles 3, 4, 5 or 10, the font zoom, the screen scale or the records rebuilds it.
TEST_F(GlyphCacheTest, RebuildsOnlyWhenWhatItShowsChanged) {
    struct Case {
        const char* name;
        // A plain function pointer, so a change can't capture anything and acts on globals alone.
        void (*change)();
        bool rebuilds;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"jianpu size", [] { gZoomedJianpuNoteFont.size += 1; }, true},
        {"jianpu bold", [] { gZoomedJianpuNoteFont.bold = 1 - gZoomedJianpuNoteFont.bold; }, true},
        {"staff size", [] { gZoomedStaffSymbolFont.size += 1; }, true},
        {"ornament size", [] { gZoomedOrnamentFont.size += 1; }, true},
        {"grace face", [] { gZoomedGraceNoteFont.face += u"x"; }, true},
        {"font zoom", [] { gFontZoom *= 0.5f; }, true},
        {"screen scale", [] { gScreenTwipsPerPixel = 12; }, true},
        {"a record written over", [] { gGlyphRects[96] = GlyphRect{1, 2, 3, 4}; }, true},
        {"invalidated", [] { InvalidateGlyphCache(); }, true},
        {"another role", [] { gZoomedLyricFont.size += 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the cache up to date with whatever the case before changed, so that the calls
        // counted below come from this case's change alone. Apart from the screen scale, the
        // changes are not undone and add up.
        BuildGlyphCache();
        GlyphCachePicture();
        cache.ClearCalls();
        c.change();
        BuildGlyphCache();
        GlyphCachePicture();
        // One clear stands for one redraw of the picture.
        EXPECT_EQ(cache.Count("clear"), c.rebuilds ? 1 : 0);
        gScreenTwipsPerPixel = 15;
    }
}

// A build writes the records alone, as a print needs them; the glyphs are drawn on the picture
// when a copy first asks for it, with the records a drawn build gives, once, and the font the
// picture measures in kept.
TEST_F(GlyphCacheTest, TheGlyphsAreDrawnWhenTheFirstCopyAsksForThem) {
    gZoomedJianpuNoteFont.size = 14.0f;
    gZoomedOrnamentFont.size = 20.0f;
    InvalidateGlyphCache();
    cache.ClearCalls();
    BuildGlyphCache();
    EXPECT_EQ(cache.Count("resize"), 0);
    EXPECT_EQ(cache.Count("clear"), 0);
    EXPECT_EQ(cache.Count("text "), 0);
    const auto records = gGlyphRects;
    const FontSpec measuring{u"宋体", 11, true, false};
    // A font set on the picture from outside; drawing the glyphs needs other fonts, so this one
    // must be put back afterwards.
    cache.SetFont(measuring);
    const auto copy = [this](int32_t code) {
        gGlyphCode = code;
        float ox = 0, oy = 0;
        DrawCachedGlyph(&screen, 1500, 1500, 5, 1, 0, ox, oy);
    };
    copy(45);
    EXPECT_EQ(cache.Count("resize 1600x1280"), 1);
    EXPECT_EQ(cache.Count("clear 255,255,255"), 1);
    EXPECT_GT(cache.Count("text "), 200);
    // The late drawing must not move any record, since copies and prints may already have used
    // them.
    EXPECT_EQ(gGlyphRects, records);
    EXPECT_EQ(cache.Font(), measuring);
    EXPECT_EQ(screen.Count("copyand pic5"), 1);
    cache.ClearCalls();
    copy(46);
    BuildGlyphCache();
    copy(47);
    // Neither further copies nor a build without changes may touch the picture. The message after
    // the check is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(cache.calls.empty()) << cache.calls.front();
    EXPECT_EQ(screen.Count("copyand pic5"), 3);
}

using MeasureTest = RenderFixture;

TEST_F(MeasureTest, WidthsInTwipsOnEveryTarget) {
    // The recording device advances 0.6 pixel per point at 15 twips per pixel.
    EXPECT_DOUBLE_EQ(MeasureCharWidthInFont(u"宋体", 20, 49), 0.6 * 20 * 15);
    UsePrinter();
    // The printer result gets a small tolerance, where the screen value is compared as an exact
    // double.
    EXPECT_NEAR(MeasureCharWidthInFont(u"宋体", 20, 49), 0.6 * 20 * 15, 1e-9);
    EXPECT_EQ(printer.Font().face, u"宋体");
    UsePreview();
    EXPECT_DOUBLE_EQ(MeasureCharHeightInFont(u"宋体", 20, 49), 1.5 * 20 * 15);
    // Measures in the font the call before has left on the preview, so the order of these two
    // lines matters.
    EXPECT_DOUBLE_EQ(MeasureCharHeight(49), 1.5 * 20 * 15);
}

TEST_F(MeasureTest, DigitMetricsFollowTheZoomAndRoundHalfToEven) {
    // A digit 251 twips high: half is 125.5, which rounds to 126; 253 gives 126 too.
    screen.heightPerPoint = 251.0 / 15.0 / 14.0;
    MeasureDigitMetrics();
    // Cutting off the half would give 125 here.
    EXPECT_EQ(gDigitHalfHeight, 126);
    screen.heightPerPoint = 253.0 / 15.0 / 14.0;
    MeasureDigitMetrics();
    // Half of 253 is 126.5; rounding halves upwards would give 127, so this case tells the two
    // rules apart.
    EXPECT_EQ(gDigitHalfHeight, 126);
    const int32_t width = gDigitWidth, lyric = gLyricDigitHalfWidth;
    gZoomedJianpuNoteFont.size *= 2;
    gZoomedLyricFont.size *= 2;
    MeasureDigitMetrics();
    // Both widths are rounded to whole numbers, so doubling the font may miss the doubled value by
    // one.
    EXPECT_NEAR(gDigitWidth, 2 * width, 1);
    EXPECT_NEAR(gLyricDigitHalfWidth, 2 * lyric, 1);
    // The fonts are shared globals, so they get their sizes back; the digit metrics keep the
    // values of the last measurement.
    gZoomedJianpuNoteFont.size /= 2;
    gZoomedLyricFont.size /= 2;
    // The target keeps the lyric face at the lyric size.
    EXPECT_EQ(screen.Font().face, gZoomedLyricFont.face);
}

}  // namespace
}  // namespace notarion
