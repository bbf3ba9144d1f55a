/*
 * Turns a duration code into a dash count, then scales that count by the page option's spacing to
 * test or measure row space.
 */
#include "model/jianpu_dashes.h"

#include <cmath>

#include "model/line_tables.h"
#include "model/page_layout.h"

namespace notarion {

namespace {

// A hundredth of a column spares the rounding of a spacing given in fifths.
constexpr double kSpacingRounding = 0.01;

}  // namespace

int32_t JianpuDashCount(int32_t duration) {
    switch (duration) {
        case 3: return 3;
        case 4: return 2;
        case 6: return 1;
        default: return 0;
    }
}

double JianpuDashSpacing() { return 2 + gPageOptions[23] / 5.0; }

bool JianpuDashesFitRow(int32_t column, int32_t duration) {
    const int32_t dashes = JianpuDashCount(duration);
    if (dashes == 0) return true;
    return column + dashes * JianpuDashSpacing() <= gEndColumn - 1 + kSpacingRounding;
}

int32_t JianpuDashColumns(int32_t duration) {
    const int32_t dashes = JianpuDashCount(duration);
    if (dashes == 0) return 0;
    // With option 23 at 3 the spacing is 2.6, so a whole note's dashes reach 7.8 columns and the
    // floor gives 7.
    return static_cast<int32_t>(std::floor(dashes * JianpuDashSpacing() + kSpacingRounding));
}

}  // namespace notarion
