#pragma once
// The layout centre `SeZiWindow` (the window of the page, font and line-width settings of the
// score) as far as the new-score reset and the score reader use it.
#include <cstdint>

namespace notarion {

struct SeZiWindowForm {
    // Before the window is shown: the working copies of the metrics, page and fonts from the
    // committed ones.
    void 显示前初始化();
    // After a score is read: the display options are marked as read (entry 41 becomes 1).
    void 保留初始化();
    // A new score: the old page settings of the window are dropped.
    void 清除老版面();
    void Hide();
};
extern SeZiWindowForm SeZiWindow;

// Rewrites an old 81-column score (file version 2.0) into 57 columns.
void ConvertOldLineWidth();

}  // namespace notarion
