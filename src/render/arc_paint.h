#pragma once
// The one painter of every slur, tie, tuplet arc, volta bracket and wedge segment of a page, on
// staff and numbered rows: it reads the row's geometry from the page layout, asks
// ComputeArcGeometry for the pieces and draws them on the current target (the page picture, the
// print preview or the printer).
#include <cstdint>

#include "render/arc_geometry.h"

namespace notarion {

// Draws the arc from (headColumn, headSlot) on shown line `headShownLine` to (tailColumn,
// tailSlot) on `rowShownLine`, the row being drawn. `kind` is an ArcKind. Returns the arc's
// height in slots; `clearance` receives the end clearance in slots (left alone for Bezier
// curves). The column variables receive the ends as the painter moved them. Nothing is drawn,
// and 0 is returned, when both ends lie in one column. `penWidth` is the width of the straight
// and circle pieces (a zoomed line width). `maxRise` (twips, 0 for none) bounds how high a
// Bezier curve rises over its chord (see ArcRequest); `avoid`, what it keeps clear of.
float PaintArc(double shift, float& headColumn, double headSlot, float& tailColumn, double tailSlot,
               int32_t headShownLine, int32_t rowShownLine, int32_t kind, float& clearance,
               double a1, double r1, double a2, double r2, int32_t directionFlag, float penWidth,
               double maxRise = 0, const ArcAvoidance* avoid = nullptr);

// The row values the painter uses, read from the layout for a row and the head's row.
ArcFrame ArcFrameForRow(int32_t headShownLine, int32_t rowShownLine);

// Draws pieces computed by ComputeArcGeometry on the current target.
void DrawArcPieces(const ArcGeometry& geometry, float penWidth);

}  // namespace notarion
