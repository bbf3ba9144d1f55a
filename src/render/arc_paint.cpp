/*
 * Turns a request for one arc into strokes on the current target. PaintArc reads the row's layout
 * into an ArcFrame, hands it with the request to ComputeArcGeometry, and draws the resulting
 * pieces through DrawArcPieces. Lines and ellipses arrive in twips, Bezier points in screen
 * pixels. The layout comes from globals, which must already describe the page being drawn.
 */
#include "render/arc_paint.h"

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "texts/ui_fonts.h"
#include "model/line_tables.h"
#include "layout/page_coords.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

namespace {

// The fallback of 15 twips is one pixel at 96 dpi (1440 / 96) and keeps later divisions from
// dividing by zero.
double ScreenTpp() { return gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0; }

bool OnPrinter(const OutputDevice* d) {
    return gDrawingToPrint != 0 && gTargetIsPrinter != 0 && d != nullptr && d->IsPrinter();
}

// The twips of one pixel of the current target, as DrawLine converts them.
double TargetTpp(const OutputDevice* d) { return OnPrinter(d) ? d->TwipsPerPixelX() : ScreenTpp(); }

void DrawEllipsePiece(OutputDevice* d, const ArcPiece& p) {
    const double tpp = TargetTpp(d);
    const int rx = RoundToLong(p.rx / tpp), ry = RoundToLong(p.ry / tpp);
    // A radius under half a pixel also rounds to 0 and is skipped, such as 7 twips at 15 per
    // pixel.
    if (rx <= 0) return;  // a span that points left has no radius
    d->DrawEllipseArc(RoundToLong(p.cx / tpp), RoundToLong(p.cy / tpp), rx, ry, p.a1, p.a2);
}

// A Bezier curve: on the screen and the preview twice, the second time with both control points
// one pixel lower, so the curve is two pixels thick in the middle and one at its ends; on the
// printer three curves there and back with the control points 0, 6 and 12 twips lower, which
// fills a thin crescent.
void DrawBezierPiece(OutputDevice* d, const ArcPiece& p) {
    SelectPen(1.0f);
    d->SetDrawWidth(1);
    auto pts = p.points;
    if (!OnPrinter(d)) {
        d->DrawBezier(pts);
        pts[1].second += 1;
        pts[2].second += 1;
        d->DrawBezier(pts);
        return;
    }
    // Screen pixels pass through twips to reach printer pixels: at 15 and 2.4 twips per pixel, 100
    // becomes 1500 twips, then 625. The band is added in twips, so the crescent's thickness does
    // not depend on the printer's resolution.
    const double tpp = ScreenTpp(), tp = d->TwipsPerPixelX();
    auto at = [&](int i, double band) {
        return std::pair<int, int>{RoundToLong(pts[static_cast<size_t>(i)].first * tpp / tp),
                                   RoundToLong((pts[static_cast<size_t>(i)].second * tpp + band) / tp)};
    };
    // The curves share both end points, so only the middle widens: control points 12 twips lower
    // bring the curve's midpoint down by three quarters of that, 9 twips.
    d->DrawBezier({at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(2, 6), at(1, 6), at(0, 0), at(1, 12),
                   at(2, 12), at(3, 0)});
}

}  // namespace

// Columns are looked up by score line and slots by shown line, so both forms of each row are
// needed. Only headX and headY use the head's row; the rest describes the row being drawn.
ArcFrame ArcFrameForRow(int32_t headShownLine, int32_t rowShownLine) {
    const int32_t line = ShownToLine(rowShownLine);
    const int32_t headLine = ShownToLine(headShownLine);
    ArcFrame f;
    f.x = [line](double c) { return static_cast<double>(ColumnToXReal(c, line)); };
    f.y = [rowShownLine](double s) { return static_cast<double>(LineSlotToY(0, s, rowShownLine)); };
    f.headX = [headLine](double c) { return static_cast<double>(ColumnToXReal(c, headLine)); };
    f.headY = [headShownLine](double s) {
        return static_cast<double>(LineSlotToY(0, s, headShownLine));
    };
    f.columnWidth = ColumnWidth(line);
    f.lineUnit = gLineUnit;
    f.firstColumn = gFirstColumn;
    f.firstNoteColumn = gFirstNoteColumn;
    f.endColumn = gEndColumn;
    f.staffRow = IsStaffVoiceRow(line);
    f.arcStyle = gArcStyle;
    f.twipsPerPixel = ScreenTpp();
    // The cached width is in pixels: 12 pixels at 15 twips each give a half width of 90 twips.
    f.halfGlyph = GlyphRectOf(gGlyphCode).width / 2.0 * ScreenTpp();
    f.digitHalfHeight = gDigitHalfHeight;
    f.arcOffsetFactor = gJianpuArcOffsetFactor;
    f.scoreSizeChoice = gScoreSizeChoice;
    f.beautify = gSettingsFloats[kSettingBeautify] == 1.0f;
    return f;
}

void DrawArcPieces(const ArcGeometry& g, float penWidth) {
    OutputDevice* d = CurrentTarget();
    if (d == nullptr) return;
    bool penSelected = false;
    for (const ArcPiece& p : g.pieces) {
        if (p.type == ArcPiece::kBezier) {
            DrawBezierPiece(d, p);
            continue;
        }
        // Bezier pieces select their own pen, so penWidth is selected only once a line or ellipse
        // turns up.
        if (!penSelected) {
            SelectPen(penWidth);
            penSelected = true;
        }
        if (p.type == ArcPiece::kLine) {
            DrawLine(static_cast<float>(p.x1), RoundToLong(p.y1), static_cast<float>(p.x2),
                     RoundToLong(p.y2));
        } else {
            DrawEllipsePiece(d, p);
        }
    }
    if (OnPrinter(d)) d->SetTransparentText(true);
}

float PaintArc(double shift, float& headColumn, double headSlot, float& tailColumn, double tailSlot,
               int32_t headShownLine, int32_t rowShownLine, int32_t kind, float& clearance,
               double a1, double r1, double a2, double r2, int32_t directionFlag, float penWidth,
               double maxRise, const ArcAvoidance* avoid) {
    const ArcFrame frame = ArcFrameForRow(headShownLine, rowShownLine);
    gZoomedNoteSpacingX = static_cast<float>(frame.columnWidth);
    ArcRequest r;
    r.shift = shift;
    r.headColumn = headColumn;
    r.headSlot = headSlot;
    r.tailColumn = tailColumn;
    r.tailSlot = tailSlot;
    r.kind = kind;
    r.a1 = a1;
    r.r1 = r1;
    r.a2 = a2;
    r.r2 = r2;
    r.directionFlag = directionFlag;
    r.maxRise = maxRise;
    if (avoid != nullptr) r.avoid = *avoid;
    if (kind == kArcVoltaClosed || kind == kArcVoltaOpen) {
        const int32_t line = ShownToLine(rowShownLine);
        const int32_t column = RoundToLong(tailColumn);
        // A tail outside the grid has no cell to read, so the request keeps its default offset.
        if (CellInGrid(column, line))
            r.bracketOffset = GetItemAttr(column, line, RoundToLong(headSlot), kAttrFineOffset);
    }
    const ArcGeometry g = ComputeArcGeometry(r, frame);
    DrawArcPieces(g, penWidth);
    // The caller's variables now hold the moved ends; a repeated call with them starts from there.
    headColumn = g.headColumn;
    tailColumn = g.tailColumn;
    if (g.hasClearance) clearance = g.clearance;
    return g.height;
}

}  // namespace notarion
