#pragma once
// The operations on the page layout values (model/page_layout.h): the defaults, the copies
// between the working, committed and zoomed values, and the replacement of missing fonts.
// Every conversion of a computed length to an integer rounds half to even.
#include <cstdint>
#include <string>

#include "model/page_layout.h"

namespace notarion {

// ---- Operations ------------------------------------------------------------------------------
void InitLayoutZoom();                 // gZoom = 1.0, gClefWidth = 120, no measured head marks
void SetDefaultPageGeometry();         // committed page = built-in defaults (name unchanged)
void SetDefaultLayoutMetrics();        // default and committed metrics = built-in defaults
// The built-in metrics a reset score starts from (first column 2, end column 57, ...).
LayoutMetrics BuiltInLayoutMetrics();
void CopyCommittedMetricsToWorking();
void CopyCommittedPageToWorking();
void CopyCommittedFontsToWorking();
void CopyAllCommittedToWorking();      // metrics, page, fonts
void CommitWorkingMetrics();           // first column, first note column (both kinds): only when not 0
void CommitWorkingPage();
void CommitWorkingFonts();             // only roles whose working face is not empty
void ComputeZoomedLayoutMetrics();
void ComputeZoomedPageGeometry();
void ComputeZoomedFonts();
void ComputeZoomedLineWidths();
void ComputeZoomedLayout();            // the four above, in that order
// Zoomed roles 1, 2, 3, 6, 7 and 8 whose face is not installed: one message each, then the
// replacement face and bold 0. The committed faces keep the missing name.
void ReplaceMissingFonts();

}  // namespace notarion
