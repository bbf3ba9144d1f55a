/*
 * Defines one shared option flag, which starts at 0.
 */
#include "app/app_services.h"

namespace notarion {

int32_t gKeepPitchOnKeyChange = 0;

}  // namespace notarion
