/*
 * Defines the page view's shared variables with their start-up defaults. ResetViewState writes the
 * same values again, so a default stands in two places, and a change to one has to be made in the
 * other as well.
 */
#include "layout/view_state.h"

namespace notarion {

int32_t gDrawingToPrint = 0;
int32_t gScoreNotationMix = 1;
int32_t gBottomMarginOverflow = 0;
int32_t gClickOnlyInput = 0;
int32_t gFixedColumnWidth = 0;
int32_t gSlideInputMode = 0;
int32_t gHideMarkHints = 1;
int32_t gHintsOff = 0;
int16_t gProbeAboveValid = 0, gProbeBelowValid = 0;
int32_t gProbeAboveSlot = 0, gProbeBelowSlot = 0;
int32_t gProbeAboveLine = 0, gProbeBelowLine = 0;

void ResetViewState() {
    gDrawingToPrint = 0;
    gScoreNotationMix = 1;
    gBottomMarginOverflow = 0;
    gClickOnlyInput = 0;
    gFixedColumnWidth = 0;
    gSlideInputMode = 0;
    gHideMarkHints = 1;
    gHintsOff = 0;
    gProbeAboveValid = gProbeBelowValid = 0;
    gProbeAboveSlot = gProbeBelowSlot = 0;
    gProbeAboveLine = gProbeBelowLine = 0;
}

}  // namespace notarion
