#include "app/app_services.h"

#include "layout/layout_params.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

MainWindowState Form1;
int32_t gRowBandOffsets[4] = {};

void SetRowBandOffsets() {
    for (int k = 0; k < 4; ++k) gRowBandOffsets[k] = gZoomedFirstRowTop + k * gZoomedLineHeight;
}

// The row controls belong to the main window, which places them when it exists.
void PlaceRowControls() {}
void PlaceRowMarkerLines() {}

}  // namespace notarion
