/*
 * Starts the final barline at zero and leaves font sizes unscaled.
 */
#include "render/render_services.h"

namespace notarion {

int32_t gFinalBarLine = 0;
int32_t gFinalBarColumn = 0;
float gFontZoom = 1.0f;

}  // namespace notarion
