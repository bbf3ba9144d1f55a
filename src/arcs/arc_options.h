#pragma once
// The two menu options that govern arcs. They live here, below the entry and the drawing that
// read them, and the option menus above set them.
#include <cstdint>

namespace notarion {

// "自动检测连线类型": 0 runs the arc-kind checks (the warning about a tie between different
// pitches); 1 leaves them out.
extern int32_t gArcKindAutoOff;
// "连线处理次数": 0 "处理一次", 1 "处理多次"; every finished staff arc sets it back to 1.
extern int32_t gArcPassesMany;

// Both options to their starting values.
void ResetArcOptions();

}  // namespace notarion
