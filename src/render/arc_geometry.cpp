#include "render/arc_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "model/element_codes.h"

namespace notarion {

namespace {

constexpr double kSpanFactorColumns = 6;     // arcs up to 6 columns are circle arcs
constexpr double kRadiusFactor = 1.4;        // radius = 1.4 x half span
constexpr double kCentreFactor = 0.975884;   // centre offset squared, in half spans squared
constexpr double kArcLift = -15;             // twips added to every y of span arcs
constexpr double kBracketLift = -50;         // the same for volta brackets
constexpr double kFlatLiftSlots = 5;         // flat arcs lie 5 slots above the head slot
constexpr double kRowEndInset = 30;          // a flat arc leaving its row stops this far before
constexpr double kStaffClearance = 0.5;      // slots
constexpr double kNumberedClearanceFactor = 1.1;  // digit half heights
// Corners of flat arcs.
constexpr double kCornerRight = 0;
constexpr double kCornerTop = 282.7431 / 180;
constexpr double kCornerLeft = 565.4862 / 180;

ArcPiece Line(double x1, double y1, double x2, double y2) {
    ArcPiece p;
    p.type = ArcPiece::kLine;
    p.x1 = x1;
    p.y1 = y1;
    p.x2 = x2;
    p.y2 = y2;
    return p;
}


int Px(double twips, double tpp) { return RoundToLong(twips / tpp); }

struct CurvePoint {
    double x = 0, y = 0;
};
using CurvePoints = std::array<CurvePoint, 4>;

CurvePoint CurveAt(const CurvePoints& p, double t) {
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
            b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

// Samples of a curve's parameter where the curve is checked against the boxes it clears.
constexpr int kClearanceSamples = 96;
// Shares of the lift between the two handles that are tried: angles from all on the first
// handle (0) to all on the second (a quarter turn).
constexpr int kLiftShares = 24;

// Moves the control points of the curve out on the side of its chord they stand (see
// ArcAvoidance), in pixels of the screen, no further than `limitY` (twips). Moving the control
// points straight up or down leaves every point of the curve at its x and moves it by
// w1(t) x L1 + w2(t) x L2, so the lift each box needs is known at each sample.
void LiftClear(CurvePoints& p, const ArcAvoidance& r, const std::optional<double>& limitY, double tpp) {
    if (p[3].x < p[0].x) {
        // A curve drawn right to left (a slur between two voices whose head stands right of its
        // tail) is the same curve read from its other end.
        std::reverse(p.begin(), p.end());
        LiftClear(p, r, limitY, tpp);
        std::reverse(p.begin(), p.end());
        return;
    }
    const double dx = p[3].x - p[0].x, dy = p[3].y - p[0].y;
    if (dx <= 0) return;
    // y grows downwards: handles with a negative cross product stand above the chord.
    const double cross = dx * (p[1].y - p[0].y) - dy * (p[1].x - p[0].x) + dx * (p[2].y - p[0].y) -
                         dy * (p[2].x - p[0].x);
    const bool above = cross <= 0;
    const double out = above ? -1 : 1;  // the way the curve's side lies, in y
    const double clear = r.clearance / tpp;
    struct Need {
        double w1, w2, deficit;
    };
    std::vector<Need> needs;
    std::array<CurvePoint, kClearanceSamples + 1> at{};
    for (int i = 0; i <= kClearanceSamples; ++i) {
        const double t = static_cast<double>(i) / kClearanceSamples;
        at[static_cast<size_t>(i)] = CurveAt(p, t);
        const CurvePoint q = at[static_cast<size_t>(i)];
        double deficit = 0;
        for (const ArcObstacle& o : r.obstacles) {
            if (q.x < o.left / tpp - clear || q.x > o.right / tpp + clear) continue;
            deficit = std::max(deficit, above ? q.y - (o.top / tpp - clear) : (o.bottom / tpp + clear) - q.y);
        }
        if (deficit > 0) needs.push_back({3 * t * (1 - t) * (1 - t), 3 * t * t * (1 - t), deficit});
    }
    if (needs.empty()) return;
    // The curve's furthest point out on its side after a lift of (l1, l2), as a y.
    const auto extreme = [&](double l1, double l2) {
        double e = above ? 1e18 : -1e18;
        for (int i = 0; i <= kClearanceSamples; ++i) {
            const double t = static_cast<double>(i) / kClearanceSamples;
            const double y = at[static_cast<size_t>(i)].y +
                             out * (3 * t * (1 - t) * (1 - t) * l1 + 3 * t * t * (1 - t) * l2);
            e = above ? std::min(e, y) : std::max(e, y);
        }
        return e;
    };
    double best1 = 0, best2 = 0, bestExtreme = 0;
    bool found = false;
    for (int k = 0; k <= kLiftShares; ++k) {
        const double angle = kArcHalfAngle * k / kLiftShares;
        const double c = std::cos(angle), s = std::sin(angle);
        double lift = 0;
        bool feasible = true;
        for (const Need& n : needs) {
            const double gain = n.w1 * c + n.w2 * s;
            if (gain < 1e-9) {
                feasible = false;
                break;
            }
            lift = std::max(lift, n.deficit / gain);
        }
        if (!feasible) continue;
        const double e = extreme(lift * c, lift * s);
        if (!found || (above ? e > bestExtreme : e < bestExtreme)) {
            found = true;
            bestExtreme = e;
            best1 = lift * c;
            best2 = lift * s;
        }
    }
    if (!found) return;
    if (limitY) {
        // Within the limit: the largest share of the lift that stays inside it.
        const double limit = *limitY / tpp;
        const auto inside = [&](double share) {
            const double e = extreme(best1 * share, best2 * share);
            return above ? e >= limit : e <= limit;
        };
        if (!inside(1)) {
            double lo = 0, hi = 1;
            for (int i = 0; i < 24; ++i) {
                const double mid = (lo + hi) / 2;
                (inside(mid) ? lo : hi) = mid;
            }
            best1 *= lo;
            best2 *= lo;
        }
    }
    p[1].y += out * best1;
    p[2].y += out * best2;
}

// A crossing (Crossing's sum, pixels) too small to see, which no other course is taken for.
constexpr double kNegligibleCrossing = 0.5;

// How far the curve's points between its ends lie inside the boxes, each grown by `grow` pixels:
// for each point the shorter way out, up or down, of the deepest box it is in, summed (pixels).
double Crossing(const CurvePoints& p, const ArcAvoidance& r, double grow, double tpp) {
    double sum = 0;
    for (int i = 1; i < kClearanceSamples; ++i) {
        const CurvePoint q = CurveAt(p, static_cast<double>(i) / kClearanceSamples);
        double deepest = 0;
        for (const ArcObstacle& o : r.obstacles) {
            if (q.x <= o.left / tpp - grow || q.x >= o.right / tpp + grow) continue;
            deepest = std::max(deepest, std::min(q.y - (o.top / tpp - grow), (o.bottom / tpp + grow) - q.y));
        }
        sum += deepest;
    }
    return sum;
}

// A curve from (head, headSlot) to (tail, tailSlot) with the shape numbers a1, a2 (and the
// request's handle lengths, times `handles`, and bound), its ends on whole pixels. `ok` is false where both ends
// stand at one x.
struct BuiltCurve {
    std::pair<int, int> p0, p3;
    CurvePoints c{};
    bool ok = false;
};
BuiltCurve BuildCurve(const ArcRequest& r, const ArcFrame& f, float head, double headSlot, float tail,
                      double tailSlot, double a1, double a2, double handles = 1) {
    BuiltCurve b;
    const double tpp = f.twipsPerPixel;
    const auto& hx = f.headX ? f.headX : f.x;
    const auto& hy = f.headY ? f.headY : f.y;
    b.p0 = {Px(hx(head), tpp), Px(hy(headSlot), tpp)};
    b.p3 = {Px(f.x(tail), tpp), Px(f.y(tailSlot), tpp)};
    if (b.p3.first == b.p0.first) return b;
    const double dx = b.p3.first - b.p0.first, dy = b.p3.second - b.p0.second;
    // The chord angle without quadrant correction, as the arc adjustment dialog computes it:
    // a chord that points left keeps its handles on the far sides of its ends.
    const double t = std::atan(dy / dx);
    const double t2 = t + kChordAngleOffset;
    const double d = std::sqrt(dx * dx + dy * dy);
    double l1 = handles * r.r1 * d, l2 = handles * r.r2 * d;
    if (r.maxRise > 0) {
        // The curve's top over its chord is 3/8 of the sum of the handles' heights over it: each
        // handle is held to a height of 4/3 of the bound.
        const double most = r.maxRise / tpp * 4.0 / 3.0;
        const auto bounded = [most](double length, double angle) {
            const double rise = std::abs(std::sin(angle)) * length;
            return rise > most ? length * most / rise : length;
        };
        l1 = bounded(l1, a1);
        l2 = bounded(l2, a2);
    }
    b.c = {CurvePoint{static_cast<double>(b.p0.first), static_cast<double>(b.p0.second)},
           CurvePoint{b.p0.first + std::cos(t + a1) * l1, b.p0.second + std::sin(t + a1) * l1},
           CurvePoint{b.p3.first + std::cos(t2 + a2) * l2, b.p3.second + std::sin(t2 + a2) * l2},
           CurvePoint{static_cast<double>(b.p3.first), static_cast<double>(b.p3.second)}};
    b.ok = true;
    return b;
}

// The shapes a slur from staff to staff may take on its other course: the course as built; and,
// drawn right to left (its handles then on the far sides of its ends, as the curve dialog shows
// them), its handles turned towards each other on either side of its chord, as a slur drawn left
// to right has them: such a slur passes notes between its ends, which the course as built loops
// round.
std::vector<BuiltCurve> OtherCourseShapes(const BuiltCurve& other) {
    if (!other.ok) return {};
    std::vector<BuiltCurve> shapes = {other};
    const CurvePoint p0 = other.c[0], p3 = other.c[3];
    if (p3.x >= p0.x) return shapes;
    const double dx = p3.x - p0.x, dy = p3.y - p0.y, d = std::hypot(dx, dy);
    const CurvePoint along{dx / d, dy / d};
    BuiltCurve turned = other;
    BuiltCurve mirrored = other;
    for (size_t i : {size_t{1}, size_t{2}}) {
        const CurvePoint end = i == 1 ? p0 : p3;
        const CurvePoint v{end.x - other.c[i].x, end.y - other.c[i].y};  // the handle turned round
        turned.c[i] = {end.x + v.x, end.y + v.y};
        const double a = v.x * along.x + v.y * along.y;  // the same across the chord's other side
        mirrored.c[i] = {end.x + 2 * a * along.x - v.x, end.y + 2 * a * along.y - v.y};
    }
    shapes.push_back(turned);
    shapes.push_back(mirrored);
    return shapes;
}

void BezierCurve(const ArcRequest& r, const ArcFrame& f, ArcGeometry& g) {
    const float shift = f.beautify ? 1.0f : 0.0f;
    const float head = r.headColumn + shift, tail = r.tailColumn - shift;
    g.headColumn = head;
    g.tailColumn = tail;
    const double tpp = f.twipsPerPixel;
    BuiltCurve curve = BuildCurve(r, f, head, r.headSlot, tail, r.tailSlot, r.a1, r.a2);
    if (!curve.ok) return;
    const ArcAvoidance& avoid = r.avoid;
    if (!avoid.obstacles.empty()) LiftClear(curve.c, avoid, avoid.limit, tpp);
    if (avoid.otherCourse && !avoid.obstacles.empty()) {
        // Where its own course leaves a box crossed (or the room around it), the other course
        // where that crosses less: the boxes themselves first, then the room kept around them.
        const double room = avoid.clearance / tpp;
        const double ink = Crossing(curve.c, avoid, 0, tpp), around = Crossing(curve.c, avoid, room, tpp);
        const ArcAvoidance::Course& course = *avoid.otherCourse;
        const float otherHead = course.headColumn + shift, otherTail = course.tailColumn - shift;
        const BuiltCurve other = around > kNegligibleCrossing
                                     ? BuildCurve(r, f, otherHead, course.headSlot, otherTail, course.tailSlot, r.a1,
                                                  r.a2, course.handles)
                                     : BuiltCurve{};
        double bestInk = ink, bestAround = around;
        for (const BuiltCurve& candidate : OtherCourseShapes(other)) {
            BuiltCurve c = candidate;
            LiftClear(c.c, avoid, avoid.limit, tpp);
            const double otherInk = Crossing(c.c, avoid, 0, tpp);
            const double otherAround = Crossing(c.c, avoid, room, tpp);
            if (otherInk < bestInk - kNegligibleCrossing ||
                (otherInk <= bestInk + kNegligibleCrossing && otherAround < bestAround - kNegligibleCrossing)) {
                curve = c;
                bestInk = otherInk;
                bestAround = otherAround;
                g.headColumn = otherHead;
                g.tailColumn = otherTail;
            }
        }
    }
    const std::pair<int, int> p1{RoundToLong(curve.c[1].x), RoundToLong(curve.c[1].y)};
    const std::pair<int, int> p2{RoundToLong(curve.c[2].x), RoundToLong(curve.c[2].y)};
    ArcPiece p;
    p.type = ArcPiece::kBezier;
    p.points = {curve.p0, p1, p2, curve.p3};
    g.pieces.push_back(std::move(p));
}

}  // namespace

ArcPiece EllipseArcPiece(double cx, double cy, double rx, double ry, double a1, double a2) {
    ArcPiece p;
    p.type = ArcPiece::kEllipseArc;
    p.cx = cx;
    p.cy = cy;
    p.rx = rx;
    p.ry = ry;
    p.a1 = a1;
    p.a2 = a2;
    return p;
}

ArcGeometry ComputeArcGeometry(const ArcRequest& r, const ArcFrame& f) {
    ArcGeometry g;
    g.headColumn = r.headColumn;
    g.tailColumn = r.tailColumn;
    const int32_t kind = r.kind;
    const bool bracket = kind == kArcVoltaClosed || kind == kArcVoltaOpen || kind == kArcWedgeLine;

    if (f.staffRow && kind != kArcSpan && !bracket) {
        BezierCurve(r, f, g);
        return g;
    }

    const float span = r.tailColumn - r.headColumn;
    if (span == 0) return g;
    const double W = f.columnWidth;
    const double unit = f.lineUnit != 0 ? f.lineUnit : 1;
    double k = kSpanFactorColumns / span;
    if (k > 1) k = 1;
    double lift = kArcLift;
    if (kind == kArcVoltaClosed || kind == kArcVoltaOpen) {
        k = 0;
        lift = kBracketLift;
    }
    float head = r.headColumn;
    if (head < f.firstNoteColumn) head += 0.5f;  // continues from an earlier row
    g.headColumn = head;
    const float tail = r.tailColumn;

    const double half = (tail - head) / 2.0;
    double R = kRadiusFactor * half;
    if (R < 0) R = 0;
    const double Rk = R * k;
    const double D = std::sqrt(kCentreFactor * half * half * k * k);
    const bool below = r.directionFlag == -1 && f.staffRow && r.headSlot >= kSlotMiddle;
    double off = below ? D - Rk : Rk - D;
    const double cxColumn = head + half;
    const double v = D * W / unit;
    double cy = below ? r.headSlot - v : r.headSlot + v;
    const double c = f.staffRow ? kStaffClearance
                                : f.digitHalfHeight * kNumberedClearanceFactor / unit;
    g.hasClearance = true;
    g.clearance = static_cast<float>(c);
    const double tpp = f.twipsPerPixel;
    const double yoff = f.staffRow ? 0.0 : f.arcOffsetFactor * 10 * tpp - 10 * tpp;
    if (!bracket) cy -= c;

    if (bracket) {
        double yb = 0;
        if (kind == kArcWedgeLine) {
            g.pieces.push_back(Line(f.x(head), f.y(r.headSlot) + lift, f.x(tail),
                                    f.y(r.tailSlot) + lift));
        } else {
            // An ending's bracket is moved by the shift (up over a tall chord).
            yb = f.y(r.headSlot) + r.bracketOffset * tpp + lift + r.shift;
            g.pieces.push_back(Line(f.x(head), yb, f.x(tail), yb));
        }
        if (r.headColumn != f.firstColumn && kind != kArcWedgeLine)
            g.pieces.push_back(Line(f.x(head), yb, f.x(head), yb + kArcCornerRadius));
        if (kind == kArcVoltaClosed)
            g.pieces.push_back(Line(f.x(tail), yb + kArcCornerRadius, f.x(tail), yb));
    } else {
        const double S = r.shift;
        const double gw = f.halfGlyph;
        const double yf = f.y(r.headSlot - kFlatLiftSlots) + S + yoff + lift;
        const double ex = f.x(cxColumn), ey = f.y(cy) + S + yoff + lift;
        const double rx = R * W, ry = R * W * k;
        const bool flat = f.arcStyle == kArcStyleFlat;
        if (head < f.firstNoteColumn) {
            if (flat) {
                g.pieces.push_back(Line(f.x(f.firstColumn) + gw, yf, f.x(tail) - gw, yf));
                g.pieces.push_back(EllipseArcPiece(f.x(tail) - gw, yf + kArcCornerRadius, kArcCornerRadius,
                                           kArcCornerRadius, kCornerRight, kCornerTop));
            } else {
                g.pieces.push_back(EllipseArcPiece(ex, ey, rx, ry, kArcQuarterAngle, kArcHalfAngle));
            }
        } else if (tail >= f.endColumn) {
            // A piece that runs on to the next row: its left half, from its head up to its top
            // over the row's last column (a head in the last note column reaches no further).
            if (flat) {
                g.pieces.push_back(Line(f.x(head) + gw, yf, f.x(f.endColumn) - kRowEndInset, yf));
                g.pieces.push_back(EllipseArcPiece(f.x(head) + gw, yf + kArcCornerRadius, kArcCornerRadius,
                                           kArcCornerRadius, kCornerTop, kCornerLeft));
            } else {
                g.pieces.push_back(EllipseArcPiece(ex, ey, rx, ry, kArcHalfAngle, kArcThreeQuarterAngle));
            }
        } else if (flat && tail > head) {
            g.pieces.push_back(Line(f.x(head) + gw, yf, f.x(tail) - gw, yf));
            g.pieces.push_back(EllipseArcPiece(f.x(head) + gw, yf + kArcCornerRadius, kArcCornerRadius,
                                       kArcCornerRadius, kCornerTop, kCornerLeft));
            g.pieces.push_back(EllipseArcPiece(f.x(tail) - gw, yf + kArcCornerRadius, kArcCornerRadius,
                                       kArcCornerRadius, kCornerRight, kCornerTop));
            off = (c - 1) * unit / (W != 0 ? W : 1);
        } else if (below) {
            g.pieces.push_back(EllipseArcPiece(ex, ey, rx, ry, kArcQuarterAngle + kArcLowerTurn,
                                       kArcThreeQuarterAngle + kArcLowerTurn));
        } else {
            g.pieces.push_back(EllipseArcPiece(ex, ey, rx, ry, kArcQuarterAngle, kArcThreeQuarterAngle));
        }
    }

    double height = off * W / unit + yoff;
    if (f.scoreSizeChoice == 1) height = r.shift + yoff + off * W / unit;
    g.height = static_cast<float>(height);
    return g;
}

}  // namespace notarion
