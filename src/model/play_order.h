#pragma once
// The play-order compiler as the score's editing operations call it.
#include <cstdint>

namespace notarion {

// Compiles the whole score into play order (mode 0: playback). It first writes the voice start
// mark, code 253, into slot 45 of column gFirstColumn of every line of the first system. A
// replaceable hook: the play-order compiler installs itself here.
extern void (*CompilePerformanceOrder)(int32_t mode);
void CompilePerformanceOrderDefault(int32_t mode);

}  // namespace notarion
