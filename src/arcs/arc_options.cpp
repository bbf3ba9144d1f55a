/*
 * Defines both options; initialisers and reset must hold the same values.
 */
#include "arcs/arc_options.h"

namespace notarion {

int32_t gArcKindAutoOff = 0;
int32_t gArcPassesMany = 1;

void ResetArcOptions() {
    gArcKindAutoOff = 0;
    gArcPassesMany = 1;
}

}  // namespace notarion
