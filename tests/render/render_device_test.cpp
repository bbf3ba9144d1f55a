
/*
 * Checks how drawing calls in twips reach the device in use, by comparing the text lines that
 * recording devices keep of each call. The fixture starts with the screen as target; UsePreview
 * and UsePrinter switch the globals that choose another. Screen and preview have 15 twips a pixel
 * and the printer 2.4, which is where the expected coordinates and pen widths come from. Pens are
 * global state as well, so several tests follow one pen from target to target.
 */
#include <algorithm>

#include "platform/msgbox.h"
#include "render_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

using RenderDeviceTest = RenderFixture;

TEST_F(RenderDeviceTest, LinesBecomeDevicePixelsRoundedHalfToEven) {
    UsePreview();
    DrawLine(150, 300, 1500, 300);
    // 22.5 and 37.5 twips are 1.5 and 2.5 pixels: both go to 2.
    DrawLine(22.5f, 37, 37.5f, 38);
    // In the second line y shows ordinary rounding: 37 / 15 = 2.47 goes to 2 and 38 / 15 = 2.53 to
    // 3.
    EXPECT_EQ(Matching(preview, "line"),
              (std::vector<std::string>{"line 10,20 100,20 own w1 c0,0,0", "line 2,2 2,3 own w1 c0,0,0"}));
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(RenderDeviceTest, ScreenDrawingIgnoresThePrintSurface) {
    gPrintSurface = &printer;  // whatever it holds
    // Both print globals point to the printer, but the fixture left gDrawingToPrint at 0, and that
    // alone keeps the drawing on the screen.
    gTargetIsPrinter = -1;
    SetTargetFontName(u"宋体");
    SetTargetFontSize(12);
    PrintStringAt(150, 300, u"7");
    DrawLine(0, 0, 150, 0);
    DrawCircle(300, 300, 30);
    SelectPen(1);
    EXPECT_EQ(Matching(screen, "line").size(), 1u);  // once, not six times
    // Text is recorded as character codes, so "7" appears as 55.
    EXPECT_EQ(screen.Count("text 10,20 [55] 宋体 12"), 1);
    EXPECT_EQ(screen.Count("circle 20,20 r2"), 1);
    EXPECT_EQ(screen.Count("createpen"), 1);
    EXPECT_TRUE(printer.calls.empty());
    EXPECT_TRUE(GetTargetHdc() == &screen);
}

// Every target draws a line and a glyph once; a printer set to overstrike gets the line six
// times and the glyph 31 times, all at the same point.
TEST_F(RenderDeviceTest, EachMarkOnceUnlessThePrinterOverstrikes) {
    struct Case {
        bool overstrike;
        int lines, glyphs;
    };
    for (const Case& c : {Case{false, 1, 1}, Case{true, 6, 31}}) {
        SCOPED_TRACE(c.overstrike);
        UsePrinter();
        printer.ClearCalls();
        printer.overstrikeMarks = c.overstrike;
        // At 2.4 twips a pixel, 24, 48 and 240 become 10, 20 and 100.
        DrawLine(24, 48, 240, 48);
        const auto lines = Matching(printer, "line");
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        // The first 17 characters hold just the name and both points, leaving pen width and colour
        // out of the comparison.
        for (const auto& l : lines) EXPECT_EQ(l.substr(0, 17), "line 10,20 100,20");
        printer.SetFont(FontSpec{u"Duduvoz1", 20});
        DrawGlyphTextOut(&printer, 24, 48, 141);
        EXPECT_EQ(printer.Count("text 10,20 [141]"), c.glyphs);

        // The preview draws once whatever the flag says.
        UsePreview();
        // Cleared in each round, so the counts below belong to one setting of the flag.
        preview.ClearCalls();
        preview.overstrikeMarks = c.overstrike;
        DrawLine(150, 300, 1500, 300);
        DrawGlyphTextOut(&preview, 150, 300, 141);
        EXPECT_EQ(preview.Count("line"), 1);
        EXPECT_EQ(preview.Count("text 10,20 [141]"), 1);
    }
    printer.overstrikeMarks = false;
    preview.overstrikeMarks = false;
    // Codes outside one byte are not written.
    DrawGlyphTextOut(&preview, 150, 300, 256);
    // The one text is the glyph from the loop's last round; code 256 added nothing.
    EXPECT_EQ(preview.Count("text"), 1);
}

TEST_F(RenderDeviceTest, PenWidthAndColourByTarget) {
    gPenColour = 12;
    SelectPen(1.0f);
    EXPECT_EQ(screen.Count("createpen 1 w1 c255,0,0 flat bevel"), 1);
    SelectPen(2.5f);  // half to even
    // 2.5 pixels go to 2, the even neighbour. The leading 2 is the pen's number on this device;
    // printer and preview start again from 1 below.
    EXPECT_EQ(screen.Count("createpen 2 w2 c255,0,0"), 1);
    UsePrinter();
    gPenColour = 9;
    SelectPen(1.0f);  // 15 / 2.4 = 6.25 printer pixels
    // A width of one screen pixel is kept in size on paper: 6.25 printer pixels round to 6.
    EXPECT_EQ(printer.Count("createpen 1 w6 c0,0,255"), 1);
    UsePreview();
    SelectPen(1.0f);
    EXPECT_EQ(preview.Count("createpen 1 w1"), 1);
}

// SelectPen remembers the pen it displaced. A second call must put that one back, delete its own
// earlier pen and then make the new one, on the device where the earlier pen was made.
TEST_F(RenderDeviceTest, OnlyOneLayerPenLivesAndItIsPutBackWhereItWasMade) {
    SelectPen(1);
    SelectPen(2);
    EXPECT_EQ(screen.LivePenCount(), 1);
    EXPECT_EQ(screen.SelectedPen(), gPenHandle);
    // The displaced pen goes back in before the previous layer pen is deleted.
    const auto& c = screen.calls;
    auto reselect = std::find(c.begin(), c.end(), "selectpen -1 displaces 1");
    auto del = std::find(c.begin(), c.end(), "deletepen 1");
    // Both entries must exist before their order means anything, since a missing one would compare
    // as the end of the list.
    ASSERT_NE(reselect, c.end());
    ASSERT_NE(del, c.end());
    EXPECT_LT(reselect, del);

    // Switching targets: the screen's pen is released on the screen, the new one lives on
    // the preview.
    UsePreview();
    SelectPen(1);
    EXPECT_EQ(screen.LivePenCount(), 0);
    EXPECT_EQ(screen.SelectedPen(), kDeviceOwnPen);
    EXPECT_EQ(preview.LivePenCount(), 1);
}

TEST_F(RenderDeviceTest, LineWidthFactorAndLayoutValues) {
    EXPECT_FLOAT_EQ(PrinterLineWidthFactor(), 1.0f);
    UsePreview();
    EXPECT_FLOAT_EQ(PrinterLineWidthFactor(), 1.0f);
    UsePrinter();
    // 8 / 2.4 is about 3.33; the factor differs from 1 just for the printer.
    EXPECT_NEAR(PrinterLineWidthFactor(), 8.0 / 2.4, 1e-5);
    gZoomedNoteSpacingX = 240.0f;
    gLineUnit = 45.0f;
    // The stored layout values come back unconverted, even with the printer still the target.
    EXPECT_FLOAT_EQ(GetColumnWidth(), 240.0f);
    EXPECT_FLOAT_EQ(GetStaffStep(), 45.0f);
}

TEST_F(RenderDeviceTest, TextOutputMovesToTheNextLine) {
    SetTargetFontName(u"宋体");
    SetTargetFontSize(10);
    SetTargetCurrentX(300);
    SetTargetCurrentY(450);
    PrintOnTarget(72.0);
    // A number prints with a leading blank in place of a sign, hence code 32 before 55 and 50.
    EXPECT_EQ(screen.Count("text 20,30 [32,55,50]"), 1);  // " 72"
    EXPECT_DOUBLE_EQ(screen.currentX, 0.0);
    // After the output the position is at the left edge, one text height further down.
    EXPECT_DOUBLE_EQ(screen.currentY, 450 + TargetTextHeight('7'));
}

bool NoPrinter() { return false; }

TEST_F(RenderDeviceTest, MissingPrinterIsReportedOnceAndStartUpGoesOn) {
    ScopedMessageBoxes scope;
    ScriptedMessageBoxes& boxes = scope.boxes;
    gLanguage = 0;
    // Fills in the message texts for the chosen language, which the comparisons below read.
    ApplyGlobalTexts();
    SetPrinterProbe(NoPrinter);
    TestPrinterAvailable();
    SetPrinterProbe(nullptr);
    // With the probe taken out again this call must add no box, so the count below stays at one.
    TestPrinterAvailable();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, gMsgInstallPrinterDriver);
    // Looks for the word for printer in the text itself, because the comparison above would also
    // hold if both texts were empty.
    EXPECT_NE(gMsgInstallPrinterDriver.find(u"打印机"), std::u16string::npos);
}

TEST_F(RenderDeviceTest, ResetArcWorkArrayClearsEveryHead) {
    // Marks an entry near the start and the very last one, so that a reset stopping short of the
    // end is noticed.
    gJianpuArcHeads[3] = JianpuArcHead{5, 6, 23, 1, 9};
    gJianpuArcHeads.back().value = 4;
    ResetArcWorkArray();
    for (const auto& h : gJianpuArcHeads) {
        EXPECT_EQ(h.column, 0);
        EXPECT_EQ(h.value, 0);
    }
}

}  // namespace
}  // namespace notarion
