#include "render/render_services.h"

namespace notarion {

int32_t gErrorCheckOn = 0;
int32_t gGridRebuildPending = 0;

// The drawing chooses the directions when it draws the chord; nothing is decided here yet.
void SetChordStemDirections(int32_t, int32_t, int32_t) {}

}  // namespace notarion
