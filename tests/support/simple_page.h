#pragma once
// A simple page for the pagination and printing tests: the default page and metrics, then
// every zoomed length that pagination reads set directly, so that shown line r of a page has
// its middle at 500 + 1000 r and a page ends at 10000.
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "model/page_layout.h"
#include "platform/screen.h"

namespace notarion::testworld {

inline void UseSimplePage() {
    gPageOptions.fill(0);
    InitLayoutZoom();
    SetDefaultPageGeometry();
    SetDefaultLayoutMetrics();
    ComputeZoomedLayout();
    gZoomedMarginTop = 0;
    gZoomedScoreTop = 0;
    gZoomedLineSpacing = 1000;
    gZoomedLineHeight = 1000;
    gLineUnit = 100;
    gZoomedPaperHeight = 10500;
    gZoomedMarginBottom = 500;
    gPageShiftY = 0;
    gDrawingToPrint = 0;
    gPrintBodyDrawn = 0;
    gShowAllLines = 0;
    gCurrentPage = 0;
    gPageFirstLine = 0;
}

}  // namespace notarion::testworld
