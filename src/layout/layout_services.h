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
