/*
 * Stands a filled head at each staff note and draws nothing for beams. DrawStaffNoteOnce works out
 * the place, and DrawGlyphAt sends the glyph to the page picture gPic0.
 */
#include "render/redraw_stand_ins.h"

#include "layout/page_coords.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "render/glyph_draw.h"
#include "render/render_device.h"

namespace notarion {

int32_t gColumnWidthInt = 0;
int32_t gRendererMetricsReady = 0;

namespace {

constexpr int32_t kGlyphFilledHead = 141;

void DrawGlyphAt(int32_t code, int32_t x, int32_t y, int32_t column, int32_t itemNumber,
                 int32_t line) {
    float ox = 0, oy = 0;
    // The code is set in this global before the call; DrawCachedGlyph is not passed it.
    gGlyphCode = code;
    DrawCachedGlyph(gPic0, x, y, column, itemNumber, line, ox, oy);
}

}  // namespace

void DrawBeamGroup(int32_t, int32_t, int32_t, int32_t, int32_t, float) {}

void DrawStaffNoteOnce(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line) {
    // The item is looked up by `line`, while `shownLine` decides the height it is drawn at.
    const int32_t slot = GetItemSlot(column, line, itemNumber);
    DrawGlyphAt(kGlyphFilledHead, ColumnToX(column, line), LineSlotToY(slot, shownLine), column,
                itemNumber, line);
}

}  // namespace notarion
