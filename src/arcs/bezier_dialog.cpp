/*
 * Runs the editing of one curve: Init sets up the points and the standard shape, mouse events move
 * the points alone, and Close turns them into the four results. Until Close runs, the results are
 * those of the previous use.
 */
#include "arcs/bezier_dialog.h"

namespace notarion {

void BezierDialogModel::Init(double meanSlot, int32_t x1, double y1, double x2, double y2,
                             float& a1, float& a2, float& r1, float& r2) {
    InitBezierPoints(g_, meanSlot, x1, y1, x2, y2, kCurveAuto);
    a1 = g_.a1;
    a2 = g_.a2;
    r1 = g_.r1;
    r2 = g_.r2;
    dragging_ = false;
}

// Rebuilds the curve from the stored ends, so handles dragged earlier are lost. The ends go in by
// value, which lets g_ be both source and target.
void BezierDialogModel::Reinit(int32_t direction) {
    InitBezierPoints(g_, g_.meanSlot, g_.x1, g_.y1, g_.x2, g_.y2, direction);
    dragging_ = false;
}

void BezierDialogModel::LeftPress(int32_t x, int32_t y) {
    const int32_t hit = HandleAt(g_, x, y);
    // A press that hits no handle leaves the earlier selection alone and starts no drag.
    if (hit < 0) return;
    selected_ = hit;
    dragging_ = true;
}

void BezierDialogModel::MouseMove(int32_t x, int32_t y) {
    if (!dragging_) return;
    MoveControlPoint(g_, selected_, x, y);
}

void BezierDialogModel::LeftRelease(int32_t x, int32_t y) {
    if (!dragging_) return;
    if (MoveControlPoint(g_, selected_, x, y)) dragging_ = false;
}

void BezierDialogModel::RightRelease() {
    direction_ = NextCurveDirection(direction_);
    Reinit(direction_);
}

void BezierDialogModel::Close() {
    // The shape must be worked out from the points first, as dragging doesn't update the numbers
    // copied below.
    ShapeFromPoints(g_);
    a1_ = g_.a1;
    r1_ = g_.r1;
    a2_ = g_.a2;
    r2_ = g_.r2;
    dragging_ = false;
}

void BezierDialogModel::CurveUp() { Reinit(kCurveAbove); }
void BezierDialogModel::CurveDown() { Reinit(kCurveBelow); }

namespace {
BezierDialogModel& Dialog() {
    static BezierDialogModel dialog;
    return dialog;
}
}  // namespace

BezierDialogModel& CurrentBezierDialog() { return Dialog(); }
void ResetBezierDialog() { Dialog() = BezierDialogModel{}; }

}  // namespace notarion
