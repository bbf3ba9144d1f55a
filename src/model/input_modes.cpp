/*
 * Defines the input modes, all starting at 0 but gJianpuKeyInput.
 */
#include "model/input_modes.h"

namespace notarion {

int32_t gKeyboardPianoMode = 0;
int32_t gKeyEntryMode = 0;
int32_t gKeyboardScroll2 = 0;
int32_t gMetronomeOff = 0;
int32_t gJianpuKeyInput = 1;

}  // namespace notarion
