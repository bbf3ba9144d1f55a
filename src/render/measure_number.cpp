/*
 * Filters first by the interval setting, then prints the cell's measure number at the given point
 * and, unless the box is switched off, frames it with a box scaled from the width of one digit.
 */
#include "render/measure_number.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "render/render_device.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

constexpr int32_t kIntervalRowStart = 7;
constexpr int32_t kExtraFontRole = 11;

}  // namespace

void DrawMeasureNumber(int32_t x, int32_t y, int32_t column, int32_t line) {
    const int32_t n = std::as_const(gCellGrid)(column, line).measureIndex;
    // Interval k skips k numbers between two shown ones: 2 gives 1, 4, 7. The clamp turns a
    // negative setting into 0, which shows every number and keeps the divisor at least 1.
    if (gBarNumberInterval == kIntervalRowStart) {
        if (!IsFirstMeasureOfSystem(column, line)) return;
    } else if ((n - 1) % (std::max(gBarNumberInterval, 0) + 1) != 0) {
        return;
    }
    SetTargetCurrentX(x);
    SetTargetCurrentY(y);
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(ZoomedFontRoleSize(kExtraFontRole) * gFontZoom);
    PrintOnTarget(static_cast<double>(n));
    const float one = gDrawingToPrint == 0 ? MainWindowTextWidth(u"1") : TargetTextWidth(u"1");
    // The window measures in its own, unzoomed font; the print target's font is already zoomed.
    const float p = gDrawingToPrint == 0 ? gZoom * gFontZoom * one : one;
    if (gBarNumberBoxOff != 0) return;
    const auto digits = static_cast<float>(NumberText(n < 0 ? -n : n).size());
    // Half a digit of room on each side: for 12 the box runs from x + 0.5p to x + 3.5p.
    const float left = static_cast<float>(x) + p / 2;
    DrawTargetBox(left, static_cast<float>(y), left + p * (digits + 1), static_cast<float>(y) + 2 * p);
    if (gDrawingToPrint != 0 && gTargetIsPrinter != 0) SetPrinterBackgroundTransparent();
}

}  // namespace notarion
