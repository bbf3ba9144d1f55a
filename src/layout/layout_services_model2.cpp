/*
 * Answers layout queries with fixed values; only the font size follows gZoom.
 */
#include "layout/layout_services.h"

namespace notarion {

int32_t gPageFirstLine = 0;

int32_t PageOfLine(int32_t) { return 0; }
int32_t LineOfShownIndex(int32_t shownIndex) { return shownIndex; }

float ZoomedFontRoleSize(int32_t role) {
    static constexpr float kSizes[12] = {0, 20, 10, 14, 20, 20, 9, 12, 15, 10, 7, 10};
    // Role 3 at zoom 1.5 gives 21.
    return role >= 1 && role <= 11 ? kSizes[role] * gZoom : 0.0f;
}

}  // namespace notarion
