#pragma once
// Drawing values the score model and layout set or read.
#include <cstdint>

namespace notarion {

// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;

}  // namespace notarion
