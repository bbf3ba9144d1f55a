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
constexpr int32_t kGlyphDigitZero = 34;  // 34 .. 41: "0" .. "7"
constexpr int32_t kGlyphLetterX = 30;
constexpr int32_t kDegreeRest = 128;
constexpr int32_t kDegreeLetterX = 129;

void DrawGlyphAt(int32_t code, int32_t x, int32_t y, int32_t column, int32_t itemNumber,
                 int32_t line) {
    float ox = 0, oy = 0;
    gGlyphCode = code;
    DrawCachedGlyph(gPic0, x, y, column, itemNumber, line, ox, oy);
}

}  // namespace

void DrawBeamGroup(int32_t, int32_t, int32_t, int32_t, int32_t, float) {}

void DrawStaffNoteOnce(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line) {
    const int32_t slot = GetItemSlot(column, line, itemNumber);
    DrawGlyphAt(kGlyphFilledHead, ColumnToX(column, line), LineSlotToY(slot, shownLine), column,
                itemNumber, line);
}

void DrawJianpuElement(int32_t x, int32_t y, int32_t, int32_t column, int32_t itemNumber,
                       int32_t line) {
    const int32_t degree = GetItemAttr(column, line, itemNumber, ByNumber(kAttrPitch));
    int32_t code = 0;
    if (degree == kDegreeRest) code = kGlyphDigitZero;
    else if (degree == kDegreeLetterX) code = kGlyphLetterX;
    else {
        for (int32_t k = 0; k < 7; ++k) {
            if (degree == (1 << k)) code = kGlyphDigitZero + 1 + k;
        }
    }
    if (code != 0) DrawGlyphAt(code, x, y, column, itemNumber, line);
}

void ClearPendingArcs() {}
void DrawJianpuAnchor(int32_t, int32_t, int32_t, int32_t) {}
void DrawStaffArcMarks(int32_t, int32_t, int32_t) {}
void DrawOpenArcsAfterLastColumn(int32_t, int32_t) {}
void CarryOpenArcsToRowStart(int32_t, int32_t) {}
void DrawOpenJianpuArcsToRowEnd(int32_t, int32_t) {}
bool MarkHintsShown() { return true; }

}  // namespace notarion
