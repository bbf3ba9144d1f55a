/*
 * Starts drawing on the page picture, with no margin overflow noted.
 */
#include "render/render_services.h"

namespace notarion {

int32_t gScoreNotationMix = 1;
int32_t gDrawingToPrint = 0;
int32_t gBottomMarginOverflow = 0;

}  // namespace notarion
