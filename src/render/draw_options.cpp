/*
 * Defines the beam style option, which starts at 0.
 */
#include "render/draw_options.h"

namespace notarion {

int32_t gLineStyleHorizontal = 0;

}  // namespace notarion
