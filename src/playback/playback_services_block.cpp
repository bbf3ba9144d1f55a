/*
 * Defines the compile pointer and its default, which writes mark 253 in gFirstColumn for each line
 * below gVoiceCount.
 */
#include "layout/layout_params.h"
#include "model/score_store.h"
#include "playback/playback_services.h"

namespace notarion {

void (*CompilePerformanceOrder)(int32_t mode) = &CompilePerformanceOrderDefault;

void CompilePerformanceOrderDefault(int32_t) {
    for (int32_t line = 0; line < gVoiceCount; ++line) SetItemAttr(gFirstColumn, line, 45, 2, 253);
}

}  // namespace notarion
