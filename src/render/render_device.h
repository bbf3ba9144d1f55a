#pragma once
// The drawing layer of the renderer: every line, pen, text and music-face character of a page
// goes through these operations, which pick the current target (the page picture, the print
// preview or the printer) and turn page twips into device pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/view_state.h"  // gDrawingToPrint
#include "platform/device.h"

namespace notarion {

// Targets. While gDrawingToPrint is 0 the page picture gPic0 is current, else gPrintSurface;
// gTargetIsPrinter is -1 while gPrintSurface is the printer, 0 otherwise.
extern int16_t gTargetIsPrinter;
extern OutputDevice* gPic0;
extern OutputDevice* gPrintSurface;

// The layer's pen: the palette index of its colour, the pen last created and the pen it
// displaced in its device (0 when no layer pen is selected).
extern int32_t gPenColour;
extern PenHandle gPenHandle;
extern PenHandle gPrevPenHandle;

OutputDevice* CurrentTarget();
OutputDevice* GetTargetHdc();

void SetTargetFontName(std::u16string_view face);
void SetTargetFontSize(float points);
// The face and size at once, the device's font left as it is where it has them already.
void SetTargetFontFaceAndSize(std::u16string_view face, float points);
void SetTargetFontBold(bool bold);
void SetTargetFontItalic(bool italic);
void SetTargetCurrentX(int32_t twips);
void SetTargetCurrentY(int32_t twips);
// Writes the value at the text position, then moves to the next text line.
void PrintOnTarget(std::u16string_view text);
void PrintOnTarget(double number);  // with one leading blank for a non-negative number
void PrintStringAt(int32_t x, int32_t y, std::u16string_view text);

void DrawLine(float x1, int32_t y1, float x2, int32_t y2);
void DrawCircle(int32_t cx, int32_t cy, int32_t radius);
void SelectPen(float width);
// The edit hints of arc ends (their letters and circles) are screen aids, not notation: while one
// of these lives the current target writes text and circles in the screen aids' blue, so that a
// hint standing on its note reads apart from the digit or head under it. Restores the colour and
// the pen it found.
class ScopedHintColour {
public:
    ScopedHintColour();
    ~ScopedHintColour();
    ScopedHintColour(const ScopedHintColour&) = delete;
    ScopedHintColour& operator=(const ScopedHintColour&) = delete;

private:
    OutputDevice* target_ = nullptr;
    Colour fore_;
    PenHandle pen_ = 0, displaced_ = 0;
};
// Puts back the pen the layer pen displaced and deletes the layer pen, so that no layer pen
// remains selected (the page redraw does it at its end; a device may then be destroyed).
void ReleaseLayerPen();
// One character of the device's current font, its cell's top-left corner at (x, y) twips.
void DrawGlyphTextOut(OutputDevice* device, float x, int32_t y, int32_t code);
// The twips of one of `device`'s pixels, the step DrawGlyphTextOut rounds a character's place to.
double GlyphTwipsPerPixel(const OutputDevice* device);
double TargetTextHeight(int32_t code);

float GetColumnWidth();
float GetStaffStep();
float PrinterLineWidthFactor();
void TestPrinterAvailable();

// The one-character text of a character code 0..255.
std::u16string CodeText(int32_t code);

// Width in twips of a text on the current target in its current font.
float TargetTextWidth(std::u16string_view text);
// The rows in twips below the text position that the text's ink covers on the current target.
void TargetInkRows(std::u16string_view text, double& top, double& bottom);
// The main window's own font (the interface face, size 9), as the drawing asks it for the width
// of a text. The window installs its measure; the default measures on the page picture.
class WindowTextMeasure {
public:
    virtual ~WindowTextMeasure() = default;
    // Width in twips of the text.
    virtual float TextWidth(std::u16string_view text) = 0;
};
WindowTextMeasure& CurrentWindowTextMeasure();
void SetWindowTextMeasure(WindowTextMeasure* measure);         // nullptr restores the default
void SetDefaultWindowTextMeasure(WindowTextMeasure* measure);  // installed by the main window

// Test double: answers with `width` (0 for every text when empty) and keeps the texts asked.
class ScriptedWindowTextMeasure : public WindowTextMeasure {
public:
    float TextWidth(std::u16string_view text) override {
        asked.emplace_back(text);
        return width ? width(text) : 0.0f;
    }
    std::function<float(std::u16string_view)> width;
    std::vector<std::u16string> asked;
};

// Installs a scripted double for the lifetime of the object.
class ScopedWindowTextMeasure {
public:
    ScopedWindowTextMeasure() { SetWindowTextMeasure(&measure); }
    ~ScopedWindowTextMeasure() { SetWindowTextMeasure(nullptr); }
    ScopedWindowTextMeasure(const ScopedWindowTextMeasure&) = delete;
    ScopedWindowTextMeasure& operator=(const ScopedWindowTextMeasure&) = delete;
    ScriptedWindowTextMeasure measure;
};

// Width in twips of a text in the main window's own font, through the measure in use.
float MainWindowTextWidth(std::u16string_view text);
// An unfilled rectangle in the target's current drawing colour.
void DrawTargetBox(float x1, float y1, float x2, float y2);
// Transparent text background on the printer.
void SetPrinterBackgroundTransparent();

}  // namespace notarion
