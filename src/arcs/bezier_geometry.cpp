#include "arcs/bezier_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numeric.h"

namespace notarion {

namespace {
constexpr float kTwoPi = 6.2831852f;
constexpr int32_t kMarginRight = 100;  // second end right of the first
constexpr int32_t kMarginLeft = 800;   // second end left of the first
constexpr int32_t kMarginY = 140;
constexpr int32_t kSquareHalf = 3;

// The chord's angle as the page's arc painter takes it: the plain arctangent of dy / dx, without
// the quadrant of a chord that points left. Both build the control points from it, so a curve
// whose second end lies left of its first looks on the page as it did here. Ends at one x give a
// vertical chord (a quarter turn, down or up); coinciding ends give 0.
float ChordAngle(float dy, float dx) {
    if (dx == 0) return dy == 0 ? 0.f : (dy > 0 ? kBezierPi / 2 : -kBezierPi / 2);
    return std::atan(dy / dx);
}

HandleSquare SquareAround(const BezierPoint& p) {
    return {p.x - kSquareHalf, p.y - kSquareHalf, p.x + kSquareHalf, p.y + kSquareHalf};
}
}  // namespace

int32_t NextCurveDirection(int32_t code) {
    if (code == kCurveAuto || code == kCurveBelow) return kCurveAbove;
    if (code == kCurveAbove) return kCurveBelow;
    return code;
}

float DirectionAngle(float yB, float yA, float xB, float xA) {
    const float a = std::atan2(yB - yA, xB - xA);
    return a < 0 ? a + kTwoPi : a;
}

void InitBezierPoints(BezierDialogGeometry& g, double meanSlot, int32_t x1, double y1, double x2,
                      double y2, int32_t direction) {
    if (x2 < x1) g.marginX = kMarginLeft;
    else g.marginX = kMarginRight;
    g.marginY = kMarginY;
    g.meanSlot = RoundToLong(meanSlot);
    g.x1 = x1;
    g.y1 = RoundToLong(y1);
    g.x2 = RoundToLong(x2);
    g.y2 = RoundToLong(y2);
    const float dx = static_cast<float>(g.x2 - g.x1);
    const float dy = static_cast<float>(g.y2 - g.y1);
    g.chordAngle = ChordAngle(dy, dx);
    g.chordAngle2 = g.chordAngle + kBezierPi;
    g.r1 = kStandardHandle;
    g.r2 = kStandardHandle;
    g.chord = std::sqrt(dx * dx + dy * dy);
    bool above = g.meanSlot <= kBezierMiddleSlot;
    if (direction == kCurveAbove) above = true;
    if (direction == kCurveBelow) above = false;
    g.a1 = above ? kStandardAngle1 : -kStandardAngle1;
    g.a2 = above ? kStandardAngle2 : -kStandardAngle2;
    BezierPoint& p0 = g.points[0];
    BezierPoint& p3 = g.points[3];
    p0 = {g.marginX, g.marginY};
    p3 = {g.marginX + g.x2 - g.x1, g.marginY + g.y2 - g.y1};
    const float h1 = g.r1 * g.chord;
    const float h2 = g.r2 * g.chord;
    g.points[1] = {RoundToLong(h1 * std::cos(g.a1 + g.chordAngle) + static_cast<float>(p0.x)),
                   RoundToLong(h1 * std::sin(g.a1 + g.chordAngle) + static_cast<float>(p0.y))};
    g.points[2] = {RoundToLong(h2 * std::cos(g.a2 + g.chordAngle2) + static_cast<float>(p3.x)),
                   RoundToLong(h2 * std::sin(g.a2 + g.chordAngle2) + static_cast<float>(p3.y))};
    for (size_t i = 0; i < 4; ++i) g.squares[i] = SquareAround(g.points[i]);
}

void ShapeFromPoints(BezierDialogGeometry& g) {
    const BezierPoint& p0 = g.points[0];
    const BezierPoint& p1 = g.points[1];
    const BezierPoint& p2 = g.points[2];
    const BezierPoint& p3 = g.points[3];
    auto f = [](int32_t v) { return static_cast<float>(v); };
    g.a1 = DirectionAngle(f(p1.y), f(p0.y), f(p1.x), f(p0.x)) - g.chordAngle;
    g.a2 = DirectionAngle(f(p2.y), f(p3.y), f(p2.x), f(p3.x)) - g.chordAngle2;
    const float l1 = std::hypot(f(p1.x - p0.x), f(p1.y - p0.y));
    const float l2 = std::hypot(f(p2.x - p3.x), f(p2.y - p3.y));
    // Coinciding ends have no chord to measure the handles by: a straight (zero) shape.
    g.r1 = g.chord > 0 ? std::min(l1 / g.chord, kMaxHandleLength) : 0.f;
    g.r2 = g.chord > 0 ? std::min(l2 / g.chord, kMaxHandleLength) : 0.f;
}

bool MoveControlPoint(BezierDialogGeometry& g, int32_t index, int32_t x, int32_t y) {
    if (index != 1 && index != 2) return false;
    g.points[static_cast<size_t>(index)] = {x, y};
    g.squares[static_cast<size_t>(index)] = SquareAround(g.points[static_cast<size_t>(index)]);
    return true;
}

int32_t HandleAt(const BezierDialogGeometry& g, int32_t x, int32_t y) {
    for (size_t i = 0; i < 4; ++i)
        if (g.squares[i].Contains(x, y)) return static_cast<int32_t>(i);
    return -1;
}

int32_t BezierPictureWidth(const BezierDialogGeometry& g) {
    return std::abs(g.x2 - g.x1) + 2 * g.marginX;
}

int32_t BezierPictureHeight(const BezierDialogGeometry& g) {
    return std::abs(g.y2 - g.y1) + 2 * g.marginY;
}

}  // namespace notarion
