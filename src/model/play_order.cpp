#include "model/play_order.h"

#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/element_codes.h"

namespace notarion {

void (*CompilePerformanceOrder)(int32_t mode) = &CompilePerformanceOrderDefault;

// What the hook does until the program installs the play-order compiler at start-up: only the
// voice start marks are written.
void CompilePerformanceOrderDefault(int32_t) {
    for (int32_t line = 0; line < gVoiceCount; ++line) SetItemAttr(gFirstColumn, line,
        kSlotBarline, kAttrCode, kCodeVoiceStart);
}

}  // namespace notarion
