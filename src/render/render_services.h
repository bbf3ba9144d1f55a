#pragma once
// Services of rendering that the interface texts call.
#include <cstdint>

namespace notarion {

// Clears the current drawing target and redraws the current page when the fourth argument is 0
// (replaceable hook; only the fourth argument is read).
extern void (*RedrawPage)(int32_t& a, int32_t& b, int32_t& c, int32_t& d);

}  // namespace notarion
