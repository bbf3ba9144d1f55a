/*
 * Draws the head of a staff row from the clef and key stored in the line's head slot at the first
 * column. The key signature goes first, then the clef glyph, whose measuring also selects the font
 * it is printed in.
 */
#include "app/app_services.h"
#include "base/numeric.h"
#include "layout/key_draw.h"
#include "layout/layout_params.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "render/render_services.h"

namespace notarion {

int32_t gLineUnitInt = 0;
GrowableTable<int32_t, -1> gLineClefOffset(kInitialLastLine);

void DrawStaffClefKeyTime(int32_t line, int32_t x, int32_t y) {
    const int32_t voice = VoiceOfLine(line);
    // Only a voice found in the table with a line count of -1 stops the drawing; a voice number
    // outside the table goes on.
    if (voice >= 0 && voice < kVoiceInfoCount && gVoiceInfo[voice].staffLineCount == -1) return;
    const int32_t clef = GetItemAttr(gFirstColumn, line, kLineHeadSlot, 3);
    const int32_t keySignature = GetItemAttr(gFirstColumn, line, kLineHeadSlot, 5);
    if (KeyPlacementOfClef(clef)) {
        DrawStaffKeySignature(clef, keySignature, RoundToLong(x + gHeadExtraWidth * gZoom), y);
    }
    const int32_t glyph = ClefGlyphCode(clef);
    if (glyph == 0) return;
    const float size = gZoomedStaffSymbolFont.size * gFontZoom;
    const double halfHeight = MeasureCharHeightInFont(gZoomedStaffSymbolFont.face, size, glyph) / 2;
    SetTargetCurrentX(x);
    SetTargetCurrentY(RoundToLong(y + (ClefGlyphPosition(clef) - 25) * gLineUnitInt - halfHeight));
    PrintOnTarget(CodeText(glyph));
}

}  // namespace notarion
