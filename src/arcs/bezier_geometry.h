#pragma once
// The geometry of the arc adjustment dialog 贝赛尔: the two ends of a slur and its two control
// points in pixels of the dialog's picture, the standard shape above or below the notes, and the
// way back from the four points to the shape numbers a1, r1, a2, r2 of an arc marker.
//
// Control point 1 lies r1 x chord length from the first end in the direction chord angle + a1;
// control point 2 lies r2 x chord length from the second end in the direction chord angle + pi
// + a2 (y grows downwards). The arc painter builds its curve the same way, so the page shows the
// shape that the dialog showed.
#include <array>
#include <cstdint>

namespace notarion {

inline constexpr float kBezierPi = 3.1415926f;
// Standard shape: handle length 0.38 of the chord at both ends, angles 5.95 / 0.33 above the
// notes (negated below).
inline constexpr float kStandardHandle = 0.38f;
inline constexpr float kStandardAngle1 = 5.95f;
inline constexpr float kStandardAngle2 = 0.33f;
// Handle lengths kept within what the marker's four-character field holds.
inline constexpr float kMaxHandleLength = 9.99f;
// Mean slot above which the ends lie below the middle of the staff (curve below).
inline constexpr int32_t kBezierMiddleSlot = 23;

// The dialog is translucent, so that the page shows through it: alpha 200 of 255.
inline constexpr int32_t kBezierDialogAlpha = 200;

// Direction codes: automatic (from the mean slot), above, below.
inline constexpr int32_t kCurveAuto = 0;
inline constexpr int32_t kCurveAbove = -2;
inline constexpr int32_t kCurveBelow = 2;

struct BezierPoint {
    int32_t x = 0;
    int32_t y = 0;
};
struct HandleSquare {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

// The dialog's state between uses: ends as passed, the picture's points and the result.
struct BezierDialogGeometry {
    int32_t meanSlot = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the ends in pixels of the page picture
    int32_t marginX = 0;
    int32_t marginY = 0;
    std::array<BezierPoint, 4> points{};     // P0 first end, P1, P2 control points, P3 second end
    std::array<HandleSquare, 4> squares{};
    float chord = 0;        // d, distance of the two ends
    float chordAngle = 0;   // t, arctangent of dy / dx of the chord (y down), as the painter takes it
    float chordAngle2 = 0;  // t + pi
    // The shape numbers handed back to the entry, in member order a1, a2, r1, r2.
    float a1 = 0, a2 = 0, r1 = 0, r2 = 0;
};

// 切换负二: the next direction code of a right-click release: 0 -> -2, -2 -> 2, 2 -> -2; any
// other value stays as it is.
int32_t NextCurveDirection(int32_t code);

// 得到弧度: the direction of the vector from A to B, 0 .. 2 pi, screen y down.
float DirectionAngle(float yB, float yA, float xB, float xA);

// 进入时初始化各点: stores the ends, computes the standard shape for `direction` (automatic:
// above when the mean slot is 23 or less) into g.a1 .. g.r2 and places the four points and their
// squares. Ends at one x are taken as a vertical chord.
void InitBezierPoints(BezierDialogGeometry& g, double meanSlot, int32_t x1, double y1, double x2,
                      double y2, int32_t direction);

// 返回给主程序: the shape numbers from the current points into g.a1 .. g.r2; handle lengths held
// to 0 .. 9.99.
void ShapeFromPoints(BezierDialogGeometry& g);

// Moves control point 1 or 2 (index) and its square; the ends and other indexes do not move.
// Returns whether the point moved.
bool MoveControlPoint(BezierDialogGeometry& g, int32_t index, int32_t x, int32_t y);

// The handle square under (x, y) in the order 0 .. 3, or -1.
int32_t HandleAt(const BezierDialogGeometry& g, int32_t x, int32_t y);

// Size of the dialog's picture in pixels: width |x2 - x1| + 2 margins, height |y2 - y1| + 2
// margins; the window adds its 1000-twip menu and caption band below the picture.
int32_t BezierPictureWidth(const BezierDialogGeometry& g);
int32_t BezierPictureHeight(const BezierDialogGeometry& g);
inline constexpr int32_t kBezierWindowExtraTwips = 1000;

}  // namespace notarion
