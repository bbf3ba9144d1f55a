/*
 * Turns page twips into device pixels and sends lines, circles, pens and text to the page picture
 * or the print surface. CurrentTarget chooses between the two on every call from gDrawingToPrint,
 * so that flag and the target pointers must be set before drawing starts; without a target the
 * drawing calls do nothing. The layer owns one pen at a time, shared through file-wide state:
 * SelectPen makes or reuses it, and ReleaseLayerPen has to run before its device goes away. Text
 * widths for the main window take a separate path, through a replaceable measure.
 */
#include "render/render_device.h"

#include "base/numeric.h"
#include "base/text.h"
#include "model/page_layout.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int16_t gTargetIsPrinter = 0;
OutputDevice* gPic0 = nullptr;
OutputDevice* gPrintSurface = nullptr;
int32_t gPenColour = 0;
PenHandle gPenHandle = 0;
PenHandle gPrevPenHandle = 0;

namespace {
// The device on which the layer's pen lives, so that a pen is put back and deleted there even
// when the current target changed in between.
OutputDevice* gPenDevice = nullptr;
// The look of gPenHandle.
PenSpec gPenSpec;

constexpr int kPrinterLineRepeats = 6;
constexpr int kPrinterGlyphRepeats = 31;

// Both conditions count: the flag must be exactly -1 and the device must itself report being a
// printer. Any other device is scaled as a screen by the callers that test this.
bool PrintingOnPrinter(const OutputDevice* d) {
    return gTargetIsPrinter == -1 && d != nullptr && d->IsPrinter();
}

// Each mark is drawn once on every target; a printer that asks for overstriking gets the
// repeats (see OutputDevice::overstrikeMarks).
int PrinterRepeats(const OutputDevice* d, int repeats) {
    return PrintingOnPrinter(d) && d->overstrikeMarks ? repeats : 1;
}

// Falls back to 15 twips a pixel, which is 1440 twips an inch at 96 dpi, so callers never divide
// by zero or a negative value.
double ScreenTpp() { return gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0; }
}  // namespace

// Only the low byte survives: 321 (0x141) gives character 65. Callers that must refuse larger
// codes check the range first.
std::u16string CodeText(int32_t code) { return std::u16string(1, static_cast<char16_t>(code & 0xFF)); }

OutputDevice* CurrentTarget() { return gDrawingToPrint == 0 ? gPic0 : gPrintSurface; }
OutputDevice* GetTargetHdc() { return CurrentTarget(); }

// The whole font is read, one field changed and the font set again, so size, bold and italic carry
// over. The other single-field setters work the same way.
void SetTargetFontName(std::u16string_view face) {
    if (OutputDevice* t = CurrentTarget()) {
        FontSpec f = t->Font();
        f.face = std::u16string(face);
        t->SetFont(f);
    }
}

void SetTargetFontSize(float points) {
    if (OutputDevice* t = CurrentTarget()) {
        FontSpec f = t->Font();
        f.points = points;
        t->SetFont(f);
    }
}

void SetTargetFontFaceAndSize(std::u16string_view face, float points) {
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return;
    const FontSpec& now = t->Font();
    if (now.points == points && now.face == face) return;
    t->SetFontFaceAndSize(face, points);
}

void SetTargetFontBold(bool bold) {
    if (OutputDevice* t = CurrentTarget()) {
        FontSpec f = t->Font();
        f.bold = bold;
        t->SetFont(f);
    }
}

void SetTargetFontItalic(bool italic) {
    if (OutputDevice* t = CurrentTarget()) {
        FontSpec f = t->Font();
        f.italic = italic;
        t->SetFont(f);
    }
}

void SetTargetCurrentX(int32_t twips) {
    if (OutputDevice* t = CurrentTarget()) t->currentX = twips;
}

void SetTargetCurrentY(int32_t twips) {
    if (OutputDevice* t = CurrentTarget()) t->currentY = twips;
}

void PrintOnTarget(std::u16string_view text) {
    if (OutputDevice* t = CurrentTarget()) t->PrintText(text);
}

void PrintOnTarget(double number) { PrintOnTarget(Str(number)); }

// The position is set anew before the text because printing moves it on to the next text line.
void PrintStringAt(int32_t x, int32_t y, std::u16string_view text) {
    SetTargetCurrentX(x);
    SetTargetCurrentY(y);
    PrintOnTarget(text);
}

// Each end is rounded to a pixel by itself. At x = 1200 twips a printer with 2.4 twips a pixel
// gets pixel 500, a screen with 15 gets pixel 80. MoveTo is repeated inside the loop because
// LineTo leaves the position at the far end.
void DrawLine(float x1, int32_t y1, float x2, int32_t y2) {
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return;
    if (gDrawingToPrint != 0 && PrintingOnPrinter(t)) {
        for (int i = 0, n = PrinterRepeats(t, kPrinterLineRepeats); i < n; ++i) {
            const double tx = t->TwipsPerPixelX(), ty = t->TwipsPerPixelY();
            t->MoveTo(RoundToLong(double(x1) / tx), RoundToLong(double(y1) / ty));
            t->LineTo(RoundToLong(double(x2) / tx), RoundToLong(double(y2) / ty));
        }
        return;
    }
    const double tpp = ScreenTpp();
    t->MoveTo(RoundToLong(double(x1) / tpp), RoundToLong(double(y1) / tpp));
    t->LineTo(RoundToLong(double(x2) / tpp), RoundToLong(double(y2) / tpp));
}

// The radius is scaled by the horizontal resolution alone, while the centre uses both.
void DrawCircle(int32_t cx, int32_t cy, int32_t radius) {
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return;
    const double tx = t->TwipsPerPixelX(), ty = t->TwipsPerPixelY();
    t->DrawCircle(RoundToLong(cx / tx), RoundToLong(cy / ty), RoundToLong(radius / tx));
}

namespace {
constexpr int kHintPaletteColour = 9;  // blue
}  // namespace

// The target is remembered here, so the destructor restores the same device even if
// gDrawingToPrint changes in between. With no target, construction and destruction both do
// nothing.
ScopedHintColour::ScopedHintColour() : target_(CurrentTarget()) {
    if (target_ == nullptr) return;
    fore_ = target_->ForeColour();
    target_->SetForeColour(PaletteColour(kHintPaletteColour));
    PenSpec pen;
    pen.colour = PaletteColour(kHintPaletteColour);
    pen_ = target_->CreatePen(pen);
    displaced_ = target_->SelectPen(pen_);
}

ScopedHintColour::~ScopedHintColour() {
    if (target_ == nullptr) return;
    // The displaced pen goes back first, so that the hint pen is no longer selected when it is
    // deleted.
    target_->SelectPen(displaced_);
    target_->DeletePen(pen_);
    target_->SetForeColour(fore_);
}

// A nonzero gPrevPenHandle marks a selected layer pen, so a second call changes nothing. Clearing
// it also stops SelectPen from reusing the deleted pen, although gPenSpec keeps its old look.
void ReleaseLayerPen() {
    if (gPrevPenHandle != 0 && gPenDevice != nullptr) {
        gPenDevice->SelectPen(gPrevPenHandle);
        gPenDevice->DeletePen(gPenHandle);
        gPrevPenHandle = 0;
        gPenHandle = 0;
    }
    gPenDevice = nullptr;
}

void SelectPen(float width) {
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) {
        ReleaseLayerPen();
        return;
    }
    PenSpec pen;
    pen.colour = PaletteColour(gPenColour);
    if (gDrawingToPrint != 0 && PrintingOnPrinter(t)) {
        // The width counts pixels of 15 twips, rescaled for the printer: width 1 at 2.4 twips a
        // pixel is 6.25, rounded to 6.
        pen.width = RoundToLong(double(width) * 15.0 / t->TwipsPerPixelX());
    } else {
        pen.width = RoundToLong(width);
    }
    // The layer's pen of this look still selected on the target stays: giving it back and
    // making its like would leave the target as it is (the marks of a page ask for the same
    // pen one after the other).
    if (gPenDevice == t && gPrevPenHandle != 0 && pen == gPenSpec && t->SelectPen(gPenHandle) == gPenHandle) return;
    // Also reached when the test above found another pen selected. The old pen must go before its
    // handles are overwritten below.
    ReleaseLayerPen();
    gPenSpec = pen;
    gPenHandle = t->CreatePen(pen);
    gPrevPenHandle = t->SelectPen(gPenHandle);
    gPenDevice = t;
}

double GlyphTwipsPerPixel(const OutputDevice* device) {
    return PrintingOnPrinter(device) ? device->TwipsPerPixelX() : ScreenTpp();
}

// Codes outside 0 to 255 are dropped here, since CodeText would wrap 256 to 0 and draw a wrong
// character.
void DrawGlyphTextOut(OutputDevice* device, float x, int32_t y, int32_t code) {
    if (device == nullptr || code < 0 || code > 255) return;
    const std::u16string text = CodeText(code);
    if (PrintingOnPrinter(device)) {
        for (int i = 0, n = PrinterRepeats(device, kPrinterGlyphRepeats); i < n; ++i) {
            device->DrawText(RoundToLong(double(x) / device->TwipsPerPixelX()),
                             RoundToLong(double(y) / device->TwipsPerPixelY()), text);
        }
        return;
    }
    const double tpp = ScreenTpp();
    device->DrawText(RoundToLong(double(x) / tpp), RoundToLong(double(y) / tpp), text);
}

// The device answers in pixels, which are scaled to twips in place. Both results are zero when
// there is no target.
void TargetInkRows(std::u16string_view text, double& top, double& bottom) {
    top = bottom = 0.0;
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return;
    t->InkRows(text, top, bottom);
    top *= t->TwipsPerPixelY();
    bottom *= t->TwipsPerPixelY();
}

double TargetTextHeight(int32_t code) {
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return 0.0;
    return t->TextHeight(CodeText(code)) * t->TwipsPerPixelY();
}

float GetColumnWidth() { return gZoomedNoteSpacingX; }
float GetStaffStep() { return gLineUnit; }

// Yields 8 twips expressed in printer pixels, about 3.33 at 2.4 twips a pixel, and 1 for other
// targets.
float PrinterLineWidthFactor() {
    if (gDrawingToPrint == 1 && gTargetIsPrinter != 0 && gPrintSurface != nullptr) {
        return static_cast<float>(8.0 / gPrintSurface->TwipsPerPixelX());
    }
    return 1.0f;
}

// Only informs the user: nothing is returned, so the caller carries on either way.
void TestPrinterAvailable() {
    if (!PrinterAvailable()) ShowMessage(gMsgInstallPrinterDriver);
}

namespace {

// Without a main window: the text measured in the interface font on the page picture.
class PagePictureTextMeasure : public WindowTextMeasure {
public:
    float TextWidth(std::u16string_view text) override {
        OutputDevice* t = gPic0;
        if (!t) return 0.0f;
        // A copy, so the page picture gets its own font back after measuring. The measurement uses
        // gPic0 even while printing.
        const FontSpec saved = t->Font();
        FontSpec ui = saved;
        ui.face = gDefaultFontName;
        ui.points = 9;
        t->SetFont(ui);
        const double width = t->TextWidth(text) * t->TwipsPerPixelX();
        t->SetFont(saved);
        return static_cast<float>(width);
    }
};

PagePictureTextMeasure gPagePictureMeasure;
WindowTextMeasure* gDefaultMeasure = &gPagePictureMeasure;
WindowTextMeasure* gMeasure = nullptr;

}  // namespace

// An installed measure wins over the default one. Neither pointer is owned, so a measure must
// outlive its installation.
WindowTextMeasure& CurrentWindowTextMeasure() { return gMeasure ? *gMeasure : *gDefaultMeasure; }
void SetWindowTextMeasure(WindowTextMeasure* measure) { gMeasure = measure; }
void SetDefaultWindowTextMeasure(WindowTextMeasure* measure) {
    // Null falls back to the page picture, which keeps gDefaultMeasure valid to dereference.
    gDefaultMeasure = measure ? measure : &gPagePictureMeasure;
}

float MainWindowTextWidth(std::u16string_view text) {
    return CurrentWindowTextMeasure().TextWidth(text);
}

float TargetTextWidth(std::u16string_view text) {
    OutputDevice* t = CurrentTarget();
    return t ? static_cast<float>(t->TextWidth(text) * t->TwipsPerPixelX()) : 0.0f;
}

// The corners are rounded separately, with the target's own resolution on each axis rather than
// the screen's.
void DrawTargetBox(float x1, float y1, float x2, float y2) {
    OutputDevice* t = CurrentTarget();
    if (!t) return;
    const double sx = t->TwipsPerPixelX(), sy = t->TwipsPerPixelY();
    t->DrawRectOutline(RoundToLong(x1 / sx), RoundToLong(y1 / sy), RoundToLong(x2 / sx),
                       RoundToLong(y2 / sy));
}

// Acts on whichever target is current, so gDrawingToPrint must already be set for it to reach the
// print surface.
void SetPrinterBackgroundTransparent() {
    if (OutputDevice* t = CurrentTarget()) t->SetTransparentText(true);
}

}  // namespace notarion
