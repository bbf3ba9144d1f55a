#include "layout/layout_services.h"

namespace notarion {

int32_t PageOfLine(int32_t line) { return gLineLayouts[line].page; }
int32_t LineOfShownIndex(int32_t shownIndex) { return gShownLineToLine[shownIndex]; }

float ZoomedFontRoleSize(int32_t role) {
    return role >= 1 && role <= kFontRoleCount ? gZoomedFonts[role].size : 0.0f;
}

}  // namespace notarion
