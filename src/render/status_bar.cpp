#include "render/status_bar.h"

#include "base/numeric.h"
#include "base/text.h"
#include "model/line_tables.h"
#include "model/measure_check.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "render/render_device.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gStartPage = 0;

namespace {

// The page number stands this far (unzoomed twips) left of the paper's middle.
constexpr double kPageNumberLeftOfMiddle = 200;

// Settings are single-precision values: seven significant digits show them as entered.
constexpr int kSingleDigits = 7;

}  // namespace

std::u16string StatusNumber(double value) { return Str(value, kSingleDigits); }

void RefreshStatusBar() {
    ScoreWindow& window = CurrentScoreWindow();
    // The tempo and meter of the measure the input cursor stands in (the opening where there is
    // no cursor), from the measure records: not those the last drawing, playing or export left in
    // force, which belong to whatever measure it passed last.
    int32_t column = 0, line = 0;
    const TempoMeter shown = window.InputCursorCell(column, line) ? TempoMeterOfMeasureAt(column, line)
                                                                  : TempoMeterOfMeasure(0);
    window.SetStatusText(2, gLabelTempo + StatusNumber(shown.tempo));
    window.SetStatusText(3, gLabelRhythm + StatusNumber(shown.numerator) + u"/" + StatusNumber(shown.denominator));
    window.SetStatusText(4, gLabelTotalPrefix + StatusNumber(gVoiceCount) + gLabelVoicesSuffix);
    window.SetStatusText(5, gLabelOrdinalPrefix + StatusNumber(gCurrentPage + 1.0) + gLabelPageSuffix);
    window.SetStatusText(6, gLabelTotalPrefix + StatusNumber(gLastPageIndex + 1.0) + gLabelPageSuffix);
}

void DrawPageNumber() {
    if (gDrawingToPrint != 0 && gStartPage != 0) return;
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(gZoomedPageNumberFont.size * gFontZoom);
    const double x = gZoomedPaperWidth / 2.0 - gZoom * kPageNumberLeftOfMiddle + gPageNumberOffsetX;
    SetTargetCurrentX(RoundToLong(x));
    // Summed as reals: the paper height and margin come from the file and may be any Long.
    SetTargetCurrentY(RoundToLong(static_cast<double>(gZoomedPaperHeight) - gZoomedMarginBottom));
    PrintOnTarget(u" " + gLabelOrdinalPrefix + StatusNumber(gCurrentPage + 1.0) + gLabelPageSuffix);
}

}  // namespace notarion
