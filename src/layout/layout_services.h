#pragma once
// Convenience header: the layout values other subsystems read, with the few values of other
// subsystems that go with them (the font zoom of the drawing, the screen's twips per pixel).
#include "app/app_services.h"
#include "layout/layout_params.h"
#include "layout/line_tables.h"
#include "render/render_services.h"

namespace notarion {

// Page of a score line (the page field of its line record).
int32_t PageOfLine(int32_t line);
// Score line shown at a shown index.
int32_t LineOfShownIndex(int32_t shownIndex);
// Zoomed size in points of a font role (1 to 11).
float ZoomedFontRoleSize(int32_t role);

}  // namespace notarion

#include <string>

namespace notarion {

// Layout services of the score files and the new-score reset.
// Display options as read from a score file (entries 0 to 41; 41 is set to 1 after reading).
extern float gDisplayOptions[42];
extern int32_t gGroupBarlinesApart;  // 1: barlines of a voice group not joined
extern int32_t gLayoutModeFlag;
extern int32_t gLyricBoxSlot;
extern int32_t gPageNumberOffsetX;
extern int32_t gRowEditFirst, gRowEditLast;

void BuildShownLineList();
void ComputeLineHeights(int32_t flag);
// Rewrites an old 81-column score (file version 2.0) into 57 columns.
void ConvertOldLineWidth();

// The layout centre: the members the reset and the score reader call.
struct SeZiWindowForm {
    void 显示前初始化();
    void 保留初始化();
    void 清除老版面();
    void Hide();
};
extern SeZiWindowForm SeZiWindow;

}  // namespace notarion
