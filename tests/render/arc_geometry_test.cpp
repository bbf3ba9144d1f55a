#include "render/arc_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace notarion {
namespace {

// A row whose column c lies at x = 1000 + 200 c and whose slot s lies at y = 3000 + 60 s.
ArcFrame Row(bool staff, int32_t style = 0) {
    ArcFrame f;
    f.x = [](double c) { return 1000 + 200 * c; };
    f.y = [](double s) { return 3000 + 60 * s; };
    f.columnWidth = 200;
    f.lineUnit = 60;
    f.staffRow = staff;
    f.arcStyle = style;
    f.twipsPerPixel = 15;
    f.digitHalfHeight = 120;  // numbered clearance 120 x 1.1 / 60 = 2.2 slots
    f.arcOffsetFactor = 1;
    return f;
}

ArcRequest Span(float head, float tail, double slot, int32_t kind = kArcSpan) {
    ArcRequest r;
    r.headColumn = head;
    r.tailColumn = tail;
    r.headSlot = slot;
    r.tailSlot = slot;
    r.kind = kind;
    return r;
}

ArcRequest Shaped(float head, float tail, double a1, double r1, double a2, double r2) {
    ArcRequest r = Span(head, tail, 23, kArcShaped);
    r.a1 = a1;
    r.r1 = r1;
    r.a2 = a2;
    r.r2 = r2;
    return r;
}

using Points = std::vector<std::pair<int, int>>;

TEST(ArcGeometry, DefaultSlurShapesAreSymmetricCurvesAboveOrBelowTheChord) {
    // Ends at pixels (133, 292) and (187, 292): chord 54 pixels; handles 0.38 x 54 = 20.5.
    const ArcGeometry above = ComputeArcGeometry(Shaped(5, 9, 5.95, 0.38, 0.33, 0.38), Row(true));
    ASSERT_EQ(above.pieces.size(), 1u);
    EXPECT_EQ(above.pieces[0].type, ArcPiece::kBezier);
    EXPECT_EQ(above.pieces[0].points, (Points{{133, 292}, {152, 285}, {168, 285}, {187, 292}}));
    EXPECT_FALSE(above.hasClearance);
    EXPECT_EQ(above.height, 0.0f);
    const ArcGeometry below = ComputeArcGeometry(Shaped(5, 9, -5.95, 0.38, -0.33, 0.38), Row(true));
    EXPECT_EQ(below.pieces[0].points, (Points{{133, 292}, {152, 299}, {168, 299}, {187, 292}}));
}

// The top of a Bezier curve over its chord, in pixels (the chord horizontal, y down: up is
// positive; with `below`, down is), found along the curve.
double RiseOf(const Points& p, bool below = false) {
    double top = 0;
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0, u = 1 - t;
        const double y = u * u * u * p[0].second + 3 * u * u * t * p[1].second + 3 * u * t * t * p[2].second +
                         t * t * t * p[3].second;
        top = std::max(top, below ? y - p[0].second : p[0].second - y);
    }
    return top;
}

// Shapes over 4, 20 and 60 columns with a bound: a tie's (handles 0.4 of the chord, 6 and 0.23
// radians from it) with a bound of two slots (120 twips, 8 pixels), a slur's above and below
// (0.38 of the chord, 5.95 and 0.33 radians) with a bound of four (240 twips, 16 pixels). The
// short curve keeps its shape, the long ones rise to the bound and no further on their own side,
// their handles leaving the ends at the same angle.
TEST(ArcGeometry, ABoundKeepsLongCurvesAsLowAsItSaysAndShortOnesAsTheyAre) {
    struct Case {
        const char* what;
        double a1, r1, a2, r2, maxRise, pixels;
        bool below;
    };
    const Case cases[] = {{"tie", 6, 0.4, 0.23, 0.4, 120, 8, false},
                          {"slur above", 5.95, 0.38, 0.33, 0.38, 240, 16, false},
                          {"slur below", -5.95, 0.38, -0.33, 0.38, 240, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto curve = [&c](float tail, double maxRise) {
            ArcRequest r = Shaped(5, tail, c.a1, c.r1, c.a2, c.r2);
            r.maxRise = maxRise;
            const ArcGeometry g = ComputeArcGeometry(r, Row(true));
            return g.pieces.empty() ? Points{} : g.pieces[0].points;
        };
        const Points shortFree = curve(9, 0), shortBound = curve(9, c.maxRise);
        ASSERT_EQ(shortFree.size(), 4u);
        EXPECT_EQ(shortBound, shortFree) << "a short curve rises less than the bound";
        EXPECT_LT(RiseOf(shortFree, c.below), c.pixels);
        EXPECT_LE(RiseOf(shortFree, !c.below), 1e-9);
        for (float tail : {25.0f, 65.0f}) {
            const Points free = curve(tail, 0), bound = curve(tail, c.maxRise);
            ASSERT_EQ(bound.size(), 4u);
            EXPECT_GT(RiseOf(free, c.below), c.pixels + 0.5) << tail << ": unbounded, a long curve rises with its span";
            EXPECT_LE(RiseOf(bound, c.below), c.pixels + 0.5) << tail;
            EXPECT_GE(RiseOf(bound, c.below), c.pixels - 1) << tail << ": a long curve rises to the bound";
            EXPECT_LE(RiseOf(bound, !c.below), 1e-9) << tail;
            EXPECT_EQ(bound.front(), free.front());
            EXPECT_EQ(bound.back(), free.back());
            // The handles point the same way, only shorter.
            for (size_t end : {size_t{0}, size_t{3}}) {
                const size_t handle = end == 0 ? 1 : 2;
                const double a = std::atan2(free[handle].second - free[end].second, free[handle].first - free[end].first);
                const double b =
                    std::atan2(bound[handle].second - bound[end].second, bound[handle].first - bound[end].first);
                EXPECT_NEAR(a, b, 0.05) << tail << " end " << end;
            }
        }
    }
}

// The curve's y at x (pixels), along the curve; NaN where the curve does not reach x.
double CurveYAt(const Points& p, double x) {
    double best = std::nan(""), gap = 1e9;
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0, u = 1 - t;
        const auto at = [&](auto member) {
            return u * u * u * member(p[0]) + 3 * u * u * t * member(p[1]) + 3 * u * t * t * member(p[2]) +
                   t * t * t * member(p[3]);
        };
        const double cx = at([](const auto& q) { return double(q.first); });
        if (std::abs(cx - x) < gap) {
            gap = std::abs(cx - x);
            best = at([](const auto& q) { return double(q.second); });
        }
    }
    return gap <= 1 ? best : std::nan("");
}

// A slur over 20 columns of the row (pixels 133 to 453 at slot 23, y 292) above and below, drawn
// left to right and right to left (as a slur between two voices may be, its handles then on the
// far sides of its ends), with boxes standing in its way: one in its middle, one near its first
// end, one near each end. Its
// curve keeps the clearance from each box over the box's whole width, on its own side; without
// boxes it is the curve it was; with a limit it reaches no further than the limit, even where a
// box then stays in its way.
TEST(ArcGeometry, AStaffCurveRisesOverTheBoxesInItsWayAsFarAsItsLimitLetsIt) {
    struct Case {
        const char* what;
        std::vector<ArcObstacle> boxes;  // twips, above the chord (below it for the slur under)
    };
    // Twips: x = 15 px, the chord at y 292 px = 4380 twips; a stem-like box 30 px tall.
    const auto box = [](double column, double height) {
        const double x = 1000 + 200 * column;
        return ArcObstacle{x - 60, 4380 - height, x + 60, 4380 + 60};
    };
    const Case cases[] = {{"a tall box in the middle", {box(15, 450)}},
                          {"a tall box near the first end", {box(7, 450)}},
                          {"boxes near both ends and between", {box(7, 400), box(11, 300), box(21, 450)}}};
    for (const auto& [below, rightToLeft] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
                                              std::pair{true, true}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (below ? ", slur below" : ", slur above") +
                         (rightToLeft ? ", drawn right to left" : ""));
            ArcRequest r = Shaped(rightToLeft ? 25 : 5, rightToLeft ? 5 : 25, below ? -5.95 : 5.95, 0.38,
                                  below ? -0.33 : 0.33, 0.38);
            r.maxRise = 240;
            const Points plain = ComputeArcGeometry(r, Row(true)).pieces.at(0).points;
            r.avoid.clearance = 60;
            for (ArcObstacle b : c.boxes) {
                if (below) {  // mirrored about the chord
                    const double top = b.top;
                    b.top = 2 * 4380 - b.bottom;
                    b.bottom = 2 * 4380 - top;
                }
                r.avoid.obstacles.push_back(b);
            }
            const Points cleared = ComputeArcGeometry(r, Row(true)).pieces.at(0).points;
            EXPECT_EQ(cleared.front(), plain.front());
            EXPECT_EQ(cleared.back(), plain.back());
            for (const ArcObstacle& b : r.avoid.obstacles) {
                for (double x = b.left / 15; x <= b.right / 15; x += 1) {
                    const double y = CurveYAt(cleared, x);
                    ASSERT_FALSE(std::isnan(y)) << x;
                    if (below) {
                        EXPECT_GE(y, b.bottom / 15 + 60 / 15 - 1.5) << "at x " << x;
                    } else {
                        EXPECT_LE(y, b.top / 15 - 60 / 15 + 1.5) << "at x " << x;
                    }
                }
                // The plain curve ran through the box.
                const double y = CurveYAt(plain, (b.left + b.right) / 30);
                EXPECT_TRUE(below ? y < b.bottom / 15 : y > b.top / 15) << "the box stood in the plain curve's way";
            }
            EXPECT_LE(RiseOf(cleared, !below), 1e-9) << "the curve stays on its side";
            // Within a limit 40 pixels past the chord, short of the clearance the boxes ask for.
            r.avoid.limit = below ? 4380 + 600 : 4380 - 600;
            const Points limited = ComputeArcGeometry(r, Row(true)).pieces.at(0).points;
            EXPECT_LE(RiseOf(limited, below), 40 + 1);
            EXPECT_GE(RiseOf(limited, below), RiseOf(plain, below)) << "it rises as far as the limit lets it";
        }
    }
    // No box in its way: the curve it was.
    ArcRequest r = Shaped(5, 25, 5.95, 0.38, 0.33, 0.38);
    r.maxRise = 240;
    const Points plain = ComputeArcGeometry(r, Row(true)).pieces.at(0).points;
    r.avoid.clearance = 60;
    r.avoid.obstacles.push_back({1000 + 200 * 15 - 60, 4380 + 100, 1000 + 200 * 15 + 60, 4380 + 300});
    EXPECT_EQ(ComputeArcGeometry(r, Row(true)).pieces.at(0).points, plain) << "a box under a slur above";
}

TEST(ArcGeometry, AChordPointingLeftKeepsItsHandlesOnTheFarSides) {
    // A two-voice arc whose tail lies left of its head: the arctangent is not turned, so the
    // first handle points away from the tail, as stored shapes were made.
    const ArcGeometry g = ComputeArcGeometry(Shaped(9, 5, 5.95, 0.38, 0.33, 0.38), Row(true));
    ASSERT_EQ(g.pieces.size(), 1u);
    EXPECT_EQ(g.pieces[0].points, (Points{{187, 292}, {206, 285}, {114, 285}, {133, 292}}));
}

TEST(ArcGeometry, BeautifyShortensStaffCurvesByAColumnAtBothEnds) {
    ArcFrame f = Row(true);
    f.beautify = true;
    const ArcGeometry g = ComputeArcGeometry(Shaped(5, 9, 5.95, 0.38, 0.33, 0.38), f);
    EXPECT_EQ(g.headColumn, 6.0f);
    EXPECT_EQ(g.tailColumn, 8.0f);
    EXPECT_EQ(g.pieces[0].points.front(), (std::pair<int, int>{147, 292}));  // 3200 / 15
    // Ends that meet on one pixel draw nothing.
    EXPECT_TRUE(ComputeArcGeometry(Shaped(5, 7, 5.95, 0.38, 0.33, 0.38), f).pieces.empty());
}

TEST(ArcGeometry, AFourColumnNumberedArcIsACircleArcOfRadiusTwoPointEightColumns) {
    const ArcGeometry g = ComputeArcGeometry(Span(5, 9, 23), Row(false));
    ASSERT_EQ(g.pieces.size(), 1u);
    const ArcPiece& p = g.pieces[0];
    EXPECT_EQ(p.type, ArcPiece::kEllipseArc);
    EXPECT_DOUBLE_EQ(p.rx, 560);
    EXPECT_DOUBLE_EQ(p.ry, 560);
    EXPECT_DOUBLE_EQ(p.cx, 2400);
    // Centre: slot 23 + 1.97574 x 200 / 60 - 2.2 clearance, then 15 twips higher.
    EXPECT_NEAR(p.cy, 3000 + 60 * (23 + std::sqrt(0.975884 * 4) * 200 / 60 - 2.2) - 15, 1e-6);
    EXPECT_DOUBLE_EQ(p.a1, 0.785375);
    EXPECT_DOUBLE_EQ(p.a2, 2.356125);
    EXPECT_FLOAT_EQ(g.clearance, 2.2f);
    EXPECT_NEAR(g.height, (2.8 - std::sqrt(0.975884 * 4)) * 200 / 60, 1e-5);
}

TEST(ArcGeometry, LongArcsAreFlattenedAndKeepTheHeightOfASixColumnArc) {
    struct Case {
        float tail;
        double rx, ry;
    };
    const Case cases[] = {{11, 840, 840}, {17, 1680, 840}};  // 6 columns: k = 1; 12: k = 0.5
    for (const Case& c : cases) {
        const ArcGeometry g = ComputeArcGeometry(Span(5, c.tail, 23), Row(true));
        ASSERT_EQ(g.pieces.size(), 1u);
        EXPECT_NEAR(g.pieces[0].rx, c.rx, 1e-3);
        EXPECT_NEAR(g.pieces[0].ry, c.ry, 1e-3);
        EXPECT_NEAR(g.height, 1.23639 * 200 / 60, 1e-4);  // R = 1.236 W / line unit
    }
}

TEST(ArcGeometry, FlatStyleIsAStraightTopFiveSlotsUpWithRoundedCorners) {
    ArcFrame f = Row(false, kArcStyleFlat);
    f.halfGlyph = 30;
    const ArcGeometry g = ComputeArcGeometry(Span(5, 9, 23), f);
    ASSERT_EQ(g.pieces.size(), 3u);
    const double yf = 3000 + 60 * 18 - 15;
    EXPECT_EQ(g.pieces[0].type, ArcPiece::kLine);
    EXPECT_DOUBLE_EQ(g.pieces[0].x1, 2030);
    EXPECT_DOUBLE_EQ(g.pieces[0].x2, 2770);
    EXPECT_DOUBLE_EQ(g.pieces[0].y1, yf);
    EXPECT_DOUBLE_EQ(g.pieces[0].y2, yf);
    EXPECT_DOUBLE_EQ(g.pieces[1].cx, 2030);
    EXPECT_DOUBLE_EQ(g.pieces[1].cy, yf + 90);
    EXPECT_DOUBLE_EQ(g.pieces[1].rx, 90);
    EXPECT_NEAR(g.pieces[1].a1, 1.5707950, 1e-6);
    EXPECT_NEAR(g.pieces[1].a2, 3.1415900, 1e-6);
    EXPECT_DOUBLE_EQ(g.pieces[2].cx, 2770);
    EXPECT_NEAR(g.pieces[2].a1, 0, 1e-12);
    EXPECT_NEAR(g.pieces[2].a2, 1.5707950, 1e-6);
    EXPECT_NEAR(g.height, 2.2 - 1, 1e-6);  // c - 1
}

TEST(ArcGeometry, SplitArcsDrawTheHalfOnTheirRow) {
    struct Case {
        int32_t style;
        float head, tail;
        float movedHead;
        std::vector<ArcPiece::Type> types;
        double a1, a2;  // angles of the last piece
        double lineEnd; // x2 of the first piece of a flat arc
    };
    const Case cases[] = {
        // Began on an earlier row: the head moves half a column, the half at the tail remains.
        {0, -1, 5, -0.5f, {ArcPiece::kEllipseArc}, 0.785375, 1.57075, 0},
        {kArcStyleFlat, -1, 5, -0.5f, {ArcPiece::kLine, ArcPiece::kEllipseArc}, 0, 1.5707950,
         2000 - 30},
        // Continues on a later row: the half at the head; flat arcs stop 30 twips early.
        {0, 50, 64, 50, {ArcPiece::kEllipseArc}, 1.57075, 2.356125, 0},
        {kArcStyleFlat, 50, 64, 50, {ArcPiece::kLine, ArcPiece::kEllipseArc}, 1.5707950, 3.1415900,
         1000 + 200 * 57 - 30},
    };
    for (const Case& c : cases) {
        ArcFrame f = Row(false, c.style);
        f.halfGlyph = 30;
        const ArcGeometry g = ComputeArcGeometry(Span(c.head, c.tail, 23), f);
        EXPECT_EQ(g.headColumn, c.movedHead);
        ASSERT_EQ(g.pieces.size(), c.types.size());
        for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(g.pieces[i].type, c.types[i]);
        EXPECT_NEAR(g.pieces.back().a1, c.a1, 1e-6);
        EXPECT_NEAR(g.pieces.back().a2, c.a2, 1e-6);
        if (c.style == kArcStyleFlat) {
            EXPECT_DOUBLE_EQ(g.pieces[0].x2, c.lineEnd);
        }
    }
}

TEST(ArcGeometry, StaffSpanArcsGoBelowOnlyFromTheMiddleLineDown) {
    struct Case {
        bool staff;
        double slot;
        double a1;
    };
    const Case cases[] = {{true, 23, 0.785375 + 3.14}, {true, 22, 0.785375}, {false, 30, 0.785375}};
    for (const Case& c : cases) {
        ArcRequest r = Span(5, 9, c.slot);
        r.directionFlag = -1;
        const ArcGeometry g = ComputeArcGeometry(r, Row(c.staff));
        ASSERT_EQ(g.pieces.size(), 1u);
        EXPECT_NEAR(g.pieces[0].a1, c.a1, 1e-9) << c.slot;
    }
}

TEST(ArcGeometry, VoltaBracketsHaveHooksAtTheirEnds) {
    struct Case {
        int32_t kind;
        float head;
        size_t pieces;
        bool startHook, endHook;
    };
    const Case cases[] = {
        {kArcVoltaClosed, 5, 3, true, true},
        {kArcVoltaOpen, 5, 2, true, false},
        {kArcVoltaClosed, 2, 2, false, true},  // carried from the row start
    };
    for (const Case& c : cases) {
        ArcRequest r = Span(c.head, 9, 16, c.kind);
        r.bracketOffset = 2;  // pixels
        const ArcGeometry g = ComputeArcGeometry(r, Row(false));
        ASSERT_EQ(g.pieces.size(), c.pieces);
        const double yb = 3000 + 60 * 16 + 2 * 15 - 50;
        EXPECT_DOUBLE_EQ(g.pieces[0].y1, yb);
        EXPECT_DOUBLE_EQ(g.pieces[0].x2, 2800);
        size_t i = 1;
        if (c.startHook) {
            EXPECT_DOUBLE_EQ(g.pieces[i].x1, g.pieces[0].x1);
            EXPECT_DOUBLE_EQ(g.pieces[i].y2, yb + 90);
            ++i;
        }
        if (c.endHook) {
            EXPECT_DOUBLE_EQ(g.pieces[i].x1, 2800);
            EXPECT_DOUBLE_EQ(g.pieces[i].y1, yb + 90);
            EXPECT_DOUBLE_EQ(g.pieces[i].y2, yb);
        }
        EXPECT_EQ(g.height, 0.0f);
    }
}

TEST(ArcGeometry, AWedgeSegmentRunsFromHeadSlotToTailSlotFifteenTwipsHigher) {
    ArcRequest r = Span(5, 9, 20, kArcWedgeLine);
    r.tailSlot = 26;
    const ArcGeometry g = ComputeArcGeometry(r, Row(false));
    ASSERT_EQ(g.pieces.size(), 1u);
    EXPECT_DOUBLE_EQ(g.pieces[0].y1, 3000 + 60 * 20 - 15);
    EXPECT_DOUBLE_EQ(g.pieces[0].y2, 3000 + 60 * 26 - 15);
    EXPECT_DOUBLE_EQ(g.pieces[0].x1, 2000);
    EXPECT_DOUBLE_EQ(g.pieces[0].x2, 2800);
}

TEST(ArcGeometry, EndsInOneColumnDrawNothing) {
    for (int32_t kind : {kArcSpan, kArcShaped, kArcVoltaClosed, kArcWedgeLine}) {
        const ArcGeometry g = ComputeArcGeometry(Span(7, 7, 23, kind), Row(false));
        EXPECT_TRUE(g.pieces.empty()) << kind;
        EXPECT_EQ(g.height, 0.0f);
    }
}

TEST(ArcGeometry, NumberedOffsetAndScoreSizeChoiceEnterTheHeight) {
    ArcFrame f = Row(false);
    f.arcOffsetFactor = 1.1;  // 0.1 x 10 x 15 = 15 twips
    ArcRequest r = Span(5, 11, 23);
    r.shift = -40;
    const ArcGeometry g = ComputeArcGeometry(r, f);
    EXPECT_NEAR(g.height, 1.23639 * 200 / 60 + 15, 1e-3);
    f.scoreSizeChoice = 1;
    EXPECT_NEAR(ComputeArcGeometry(r, f).height, -40 + 15 + 1.23639 * 200 / 60, 1e-3);
}

}  // namespace
}  // namespace notarion
