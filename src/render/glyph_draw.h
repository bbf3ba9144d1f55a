#pragma once
// Drawing one music symbol centred on a point of the page, on whichever target is current:
// from the glyph cache on the screen, with its font on the preview and the printer.
#include <cstdint>

#include "model/edit_state.h"
#include "platform/device.h"

namespace notarion {

// The glyph that DrawCachedGlyph draws next (gGlyphCode, set by the input tool, in
// model/edit_state.h), and the one DrawGraceGlyph draws next.
extern int32_t gGraceGlyphCode;

// Draws gGlyphCode centred on (x, y) twips for the item (column, line, item number). The
// offsets are screen pixels moving the glyph left and up (twips added to the line for the
// duration line, code 81); both are 0 afterwards.
void DrawCachedGlyph(OutputDevice* screen, int32_t x, int32_t y, int32_t column,
                     int32_t itemNumber, int32_t line, float& xOffset, float& yOffset);

// Draws accidental glyph `code` (51 to 55) of the item (column, line, item number) centred on
// (x, y) twips at `scale` times the numbered digits' size, on the current target (on the printed
// page in the item's colour).
void DrawScaledAccidental(int32_t code, double x, double y, int32_t column, int32_t itemNumber, int32_t line,
                          double scale);

// Draws a numbered note's duration dash (the line of code 81) `length` twips long, centred on
// (x, y) twips, on the current target.
void DrawDurationDash(int32_t x, int32_t y, double length);

// Draws gGraceGlyphCode, a part of a grace-note group, on the current target.
void DrawGraceGlyph(OutputDevice* screen, int32_t x, int32_t y, int32_t column,
                    int32_t itemNumber, int32_t line, float& xOffset, float& yOffset);

}  // namespace notarion
