#pragma once
// The arc adjustment dialog 贝赛尔 as a plain model: what its picture's mouse events and its three
// menu commands do to the curve and to the four shape numbers it hands back to the staff arc
// entry. The Qt window forwards its events here and draws the points this model holds.
#include <cstdint>

#include "arcs/bezier_geometry.h"

namespace notarion {

class BezierDialogModel {
public:
    // 进入时初始化各点 as the entry calls it: the mean slot and the two ends in page pixels;
    // writes the standard shape into a1, a2, r1, r2 (automatic direction).
    void Init(double meanSlot, int32_t x1, double y1, double x2, double y2, float& a1, float& a2,
              float& r1, float& r2);

    // Picture events (pixels of the picture).
    void LeftPress(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void LeftRelease(int32_t x, int32_t y);
    void RightRelease();  // next direction: above, below, above …
    // Double click on the picture, and the menu command gbck "关闭窗口": the shape of the points
    // shown becomes the result. The close box does the same.
    void Close();
    void CurveUp();    // qxxs "曲线向上"
    void CurveDown();  // qxxx "曲线向下"

    const BezierDialogGeometry& geometry() const { return g_; }
    int32_t direction() const { return direction_; }
    int32_t selected() const { return selected_; }
    bool dragging() const { return dragging_; }
    // The results, zeros until the dialog has been closed once.
    float a1() const { return a1_; }
    float r1() const { return r1_; }
    float a2() const { return a2_; }
    float r2() const { return r2_; }

private:
    void Reinit(int32_t direction);
    BezierDialogGeometry g_;
    int32_t direction_ = kCurveAuto;
    int32_t selected_ = 0;
    bool dragging_ = false;
    float a1_ = 0, r1_ = 0, a2_ = 0, r2_ = 0;
};

// The one dialog state of the program, kept between uses (the results stay until the next
// close), and its reset for a new session of tests.
BezierDialogModel& CurrentBezierDialog();
void ResetBezierDialog();

}  // namespace notarion
