/*
 * Checks the arithmetic that turns two page positions into four curve points in a dialog's
 * picture, and the way back from edited points to two angles and two handle ratios. The geometry
 * tests fill a BezierDialogGeometry with InitBezierPoints, in one case move a point, and mostly
 * finish with ShapeFromPoints, which writes the shape over the starting values. One test holds the
 * picture against the page's ComputeArcGeometry. The model tests work through mouse and menu calls
 * instead, and there the accessors give a shape only after Close.
 */
#include "arcs/bezier_dialog.h"
#include "arcs/bezier_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/arc_geometry.h"

namespace notarion {
namespace {

// Ends 200 px apart at one height, as a slur over a measure at mean slot 21 or 25.
BezierDialogGeometry Ends200(double meanSlot, int32_t direction = kCurveAuto) {
    BezierDialogGeometry g;
    // With kCurveAuto the mean slot picks the side: the cases below expect 21 and 23 to curve
    // above the chord and 25 below it.
    InitBezierPoints(g, meanSlot, 500, 300, 700, 300, direction);
    return g;
}

TEST(BezierGeometry, StandardUpperCurveAtMeanSlot21) {
    BezierDialogGeometry g = Ends200(21);
    // Page positions become picture positions: the first end lands on the margins, (100, 140), and
    // the picture measures 200 + 2 * 100 by 0 + 2 * 140.
    EXPECT_EQ(g.marginX, 100);
    EXPECT_EQ(g.marginY, 140);
    EXPECT_EQ(BezierPictureWidth(g), 400);
    EXPECT_EQ(BezierPictureHeight(g), 280);
    EXPECT_EQ(g.points[0].x, 100);
    EXPECT_EQ(g.points[0].y, 140);
    // 76 px at angle 5.95 is 72 to the right and 25 up, and y grows downwards: 100 + 72 and 140 -
    // 25. The other handle leaves its end to the left, 300 - 72 = 228.
    EXPECT_EQ(g.points[1].x, 172);
    EXPECT_EQ(g.points[1].y, 115);
    EXPECT_EQ(g.points[2].x, 228);
    EXPECT_EQ(g.points[2].y, 115);
    EXPECT_EQ(g.points[3].x, 300);
    EXPECT_EQ(g.points[3].y, 140);
    EXPECT_FLOAT_EQ(g.a1, 5.95f);
    EXPECT_FLOAT_EQ(g.a2, 0.33f);
    EXPECT_FLOAT_EQ(g.r1, 0.38f);
    EXPECT_FLOAT_EQ(g.r2, 0.38f);
    // The handles are 76 px long (0.38 of 200).
    EXPECT_NEAR(std::hypot(72.0, 25.0), 76.0, 0.3);
    // Squares of 6 px around each point.
    EXPECT_EQ(g.squares[1].left, 169);
    EXPECT_EQ(g.squares[1].bottom, 118);
}

struct ReturnCase {
    double meanSlot;
    int32_t direction;
    float a1, a2;      // returned after closing with no change
    int32_t p1y;       // control point 1 above (115) or below (165) the chord
};

class BezierReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(BezierReturn, StandardShapesComeBackWithinRounding) {
    const ReturnCase& c = GetParam();
    BezierDialogGeometry g = Ends200(c.meanSlot, c.direction);
    EXPECT_EQ(g.points[1].y, c.p1y);
    // The way back starts from whole pixels: a handle of (72, -25) reads as 5.949 and 76.2 / 200 =
    // 0.381, hence a tolerance instead of float equality.
    ShapeFromPoints(g);
    EXPECT_NEAR(g.a1, c.a1, 0.01);
    EXPECT_NEAR(g.a2, c.a2, 0.01);
    EXPECT_NEAR(g.r1, 0.38, 0.01);
    EXPECT_NEAR(g.r2, 0.38, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BezierReturn,
    ::testing::Values(ReturnCase{21, kCurveAuto, 5.95f, 0.33f, 115},
                      ReturnCase{23, kCurveAuto, 5.95f, 0.33f, 115},
                      // Below: -5.95 comes back as 0.33, the same direction a whole turn on.
                      ReturnCase{25, kCurveAuto, 0.33f, -0.33f, 165},
                      ReturnCase{25, kCurveAbove, 5.95f, 0.33f, 115},
                      ReturnCase{21, kCurveBelow, 0.33f, -0.33f, 165}));

TEST(BezierGeometry, SecondEndLeftOfTheFirstUsesTheWideMargin) {
    BezierDialogGeometry g;
    InitBezierPoints(g, 21, 700, 300, 500, 300, kCurveAuto);
    EXPECT_EQ(g.marginX, 800);
    EXPECT_EQ(g.points[0].x, 800);
    EXPECT_EQ(g.points[3].x, 600);
    EXPECT_EQ(BezierPictureWidth(g), 1800);
    // The chord's angle is the plain arctangent (0 here), and the shape numbers come back.
    const float a1 = g.a1, a2 = g.a2;
    ShapeFromPoints(g);
    // The same direction may come back as a number one turn away, so the remainder measures the
    // distance to the nearest whole turn.
    EXPECT_NEAR(std::remainder(g.a1 - a1, 6.2831852f), 0, 0.01);
    EXPECT_NEAR(std::remainder(g.a2 - a2, 6.2831852f), 0, 0.01);
}

// A slur whose tail lies left of its head: the dialog's control points stand where the page's
// painter puts them, measured from the ends, for the standard shapes above and below.
TEST(BezierGeometry, ATailLeftOfTheHeadIsShownAsThePageDrawsIt) {
    for (const double meanSlot : {21.0, 25.0}) {
        SCOPED_TRACE(meanSlot);
        BezierDialogGeometry g;
        InitBezierPoints(g, meanSlot, 300, 140, 100, 140, kCurveAuto);
        // Picture and page have different origins, so only offsets from each curve's own ends can
        // be compared.
        const BezierPoint p0 = g.points[0], p3 = g.points[3];
        ArcFrame f;
        f.staffRow = true;
        f.twipsPerPixel = 15;
        f.x = [](double column) { return column * 100 * 15; };  // column 3 at 300 px, 1 at 100 px
        // The height ignores the slot, so both ends stay at 140 px for either mean slot, as in the
        // InitBezierPoints call.
        f.y = [](double) { return 140.0 * 15; };
        ArcRequest r;
        r.kind = kArcShaped;
        r.headColumn = 3;
        r.tailColumn = 1;
        r.headSlot = r.tailSlot = meanSlot;
        r.a1 = g.a1;
        r.r1 = g.r1;
        r.a2 = g.a2;
        r.r2 = g.r2;
        const ArcGeometry page = ComputeArcGeometry(r, f);
        ASSERT_EQ(page.pieces.size(), 1u);
        const auto& q = page.pieces[0].points;
        ASSERT_EQ(q.size(), 4u);
        EXPECT_EQ(q[0], std::make_pair(300, 140));
        EXPECT_EQ(q[1].first - q[0].first, g.points[1].x - p0.x);
        EXPECT_EQ(q[1].second - q[0].second, g.points[1].y - p0.y);
        EXPECT_EQ(q[2].first - q[3].first, g.points[2].x - p3.x);
        EXPECT_EQ(q[2].second - q[3].second, g.points[2].y - p3.y);
        if (meanSlot < 23) {
            // Above the notes: the page's (372, 115) and (28, 115).
            EXPECT_EQ(q[1], std::make_pair(372, 115));
            // With the tail on the left both handles reach outside the ends: 300 + 72 = 372 at the
            // head and 100 - 72 = 28 at the tail.
            EXPECT_EQ(q[2], std::make_pair(28, 115));
        }
    }
}

TEST(BezierGeometry, EndsAtOneXAreAVerticalChord) {
    BezierDialogGeometry g;
    InitBezierPoints(g, 21, 500, 300, 500, 400, kCurveAuto);
    // A slope dy / dx has no value at dx = 0; the chord from y 300 down to 400 must come out as a
    // quarter turn.
    EXPECT_FLOAT_EQ(g.chordAngle, 3.1415926f / 2);
    EXPECT_GT(g.points[0].x, 0);  // inside the picture
    ShapeFromPoints(g);
    EXPECT_TRUE(std::isfinite(g.a1));
    EXPECT_TRUE(std::isfinite(g.a2));
    EXPECT_NEAR(g.r1, 0.38, 0.01);
}

TEST(BezierGeometry, CoincidingEndsGiveAStraightShapeNotNaN) {
    BezierDialogGeometry g;
    InitBezierPoints(g, 21, 500, 300, 500, 300, kCurveAuto);
    ShapeFromPoints(g);
    // The chord is 0 px long, so a handle length divided by it would not be finite; the ratios are
    // expected to be 0 instead.
    EXPECT_EQ(g.r1, 0.f);
    EXPECT_EQ(g.r2, 0.f);
    EXPECT_TRUE(std::isfinite(g.a1));
}

TEST(BezierGeometry, HandleLengthIsHeldBelowTen) {
    BezierDialogGeometry g = Ends200(21);
    // A 5000 px handle over the 200 px chord would be a ratio of 25, which is cut to 9.99.
    ASSERT_TRUE(MoveControlPoint(g, 1, 100 + 5000, 140));
    ShapeFromPoints(g);
    EXPECT_FLOAT_EQ(g.r1, 9.99f);
}

TEST(BezierGeometry, DirectionAngleCoversTheFullTurn) {
    struct Case { float dy, dx, angle; };
    // The results run from 0 up to a full turn instead of going negative: (-1, 1) gives 5.498, not
    // -0.785.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1.5707963f}, Case{0, -1, 3.1415926f},
                          Case{-1, 0, 4.712389f}, Case{-1, 1, 5.497787f}}) {
        EXPECT_NEAR(DirectionAngle(c.dy, 0, c.dx, 0), c.angle, 1e-5) << c.dx << "," << c.dy;
    }
}

TEST(BezierGeometry, RightClickDirectionCycle) {
    EXPECT_EQ(NextCurveDirection(kCurveAuto), kCurveAbove);
    EXPECT_EQ(NextCurveDirection(kCurveAbove), kCurveBelow);
    EXPECT_EQ(NextCurveDirection(kCurveBelow), kCurveAbove);
    EXPECT_EQ(NextCurveDirection(7), 7);
}

TEST(BezierDialogModelTest, DraggingP1ChangesOnlyA1AndR1) {
    BezierDialogModel m;
    float a1, a2, r1, r2;
    m.Init(21, 500, 300, 700, 300, a1, a2, r1, r2);
    m.Close();
    // Closing before the drag records the values as they stand after pixel rounding, so the
    // untouched handle can be compared with them afterwards.
    const float a2Before = m.a2(), r2Before = m.r2();
    m.LeftPress(172, 115);
    EXPECT_EQ(m.selected(), 1);
    m.MouseMove(160, 60);
    m.LeftRelease(150, 40);
    EXPECT_EQ(m.geometry().points[1].x, 150);
    EXPECT_EQ(m.geometry().points[1].y, 40);
    m.Close();
    EXPECT_NE(m.a1(), 5.95f);
    // From the end at (100, 140) the release point is 50 right and 100 up: the angle is about 5.18
    // and the ratio 111.8 / 200, about 0.56.
    EXPECT_NEAR(m.a1(), std::atan2(-100.f, 50.f) + 6.2831852f, 1e-4);
    EXPECT_NEAR(m.r1(), std::hypot(50.f, 100.f) / 200.f, 1e-5);
    EXPECT_FLOAT_EQ(m.a2(), a2Before);
    EXPECT_FLOAT_EQ(m.r2(), r2Before);
}

TEST(BezierDialogModelTest, EndSquaresDoNotMoveAndAMissKeepsTheSelection) {
    BezierDialogModel m;
    float a1, a2, r1, r2;
    m.Init(21, 500, 300, 700, 300, a1, a2, r1, r2);
    m.LeftPress(100, 140);
    EXPECT_EQ(m.selected(), 0);
    m.MouseMove(50, 50);
    m.LeftRelease(50, 50);
    EXPECT_EQ(m.geometry().points[0].x, 100);
    EXPECT_EQ(m.geometry().points[0].y, 140);
    m.LeftPress(228, 115);
    m.LeftRelease(228, 115);
    m.LeftPress(10, 10);  // outside every square
    EXPECT_EQ(m.selected(), 2);
}

TEST(BezierDialogModelTest, RightReleasesCycleUpDownUpAndMenusLeaveTheCycle) {
    BezierDialogModel m;
    float a1, a2, r1, r2;
    m.Init(25, 500, 300, 700, 300, a1, a2, r1, r2);  // automatic: below
    EXPECT_EQ(m.geometry().points[1].y, 165);
    m.RightRelease();
    EXPECT_EQ(m.geometry().points[1].y, 115);
    m.CurveDown();  // the menu does not change the right-click cycle
    EXPECT_EQ(m.geometry().points[1].y, 165);
    // The last right click chose above, so this one chooses below; the menu has already put the
    // curve there and nothing moves.
    m.RightRelease();
    EXPECT_EQ(m.geometry().points[1].y, 165);
    m.RightRelease();
    EXPECT_EQ(m.geometry().points[1].y, 115);
    m.CurveDown();
    m.CurveUp();
    EXPECT_EQ(m.geometry().points[1].y, 115);
}

TEST(BezierDialogModelTest, ResultsAreZeroUntilClosedOnce) {
    ResetBezierDialog();
    BezierDialogModel& m = CurrentBezierDialog();
    EXPECT_EQ(m.a1(), 0.f);
    EXPECT_EQ(m.r2(), 0.f);
    float a1, a2, r1, r2;
    m.Init(21, 500, 300, 700, 300, a1, a2, r1, r2);
    // Init alone leaves the accessors at 0, although the geometry already has its points.
    EXPECT_EQ(m.a1(), 0.f);
    m.Close();
    EXPECT_NEAR(m.a1(), 5.95, 0.01);
    ResetBezierDialog();
    EXPECT_EQ(CurrentBezierDialog().a1(), 0.f);
}

}  // namespace
}  // namespace notarion
