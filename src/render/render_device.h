#pragma once
// The drawing layer of the renderer: every line, pen, text and music-face character of a page
// goes through these operations, which pick the current target (the page picture, the print
// preview or the printer) and turn page twips into device pixels.
#include <cstdint>
#include <string_view>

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
// Puts back the pen the layer pen displaced and deletes the layer pen, so that no layer pen
// remains selected (the page redraw does it at its end; a device may then be destroyed).
void ReleaseLayerPen();
// One character of the device's current font, its cell's top-left corner at (x, y) twips.
void DrawGlyphTextOut(OutputDevice* device, float x, int32_t y, int32_t code);
double TargetTextHeight(int32_t code);

float GetColumnWidth();
float GetStaffStep();
float PrinterLineWidthFactor();
void TestPrinterAvailable();

// The one-character text of a character code 0..255.
std::u16string CodeText(int32_t code);

// Width in twips of a text on the current target in its current font.
float TargetTextWidth(std::u16string_view text);
// Width in twips of a text in the main window's own font, size 9: the window installs its
// measure; the default measures on the page picture.
extern float (*MainWindowTextWidth)(std::u16string_view text);
// An unfilled rectangle in the target's current drawing colour.
void DrawTargetBox(float x1, float y1, float x2, float y2);
// Transparent text background on the printer.
void SetPrinterBackgroundTransparent();

}  // namespace notarion
