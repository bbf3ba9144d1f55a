/*
 * Defines the globals for tool and button state, and writes an element code into one column
 * through every line of a system.
 */
#include "input/input_services.h"

#include "model/score_helpers.h"
#include "model/score_store.h"

namespace notarion {

int32_t gLastButton = 0;
int32_t gCurrentTool = 0;
int32_t gInputDegree = 0;
int32_t gStaffInputTicks = 0;
std::u16string gButtonKeyText;
std::u16string gPressedButtonKey;
int32_t gPressedToolbar = 0;
int32_t gLyricEntryView = 0;
std::u16string VoltaNumberText;

void WriteCodeThroughSystem(int32_t code, int32_t column, int32_t slot, int32_t line) {
    // Codes 34 and 35 use the caller's slot and also store the volta text in slot 16; other codes
    // go to slot 45, whatever slot was passed.
    const int32_t target = (code == 34 || code == 35) ? slot : 45;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        if (!CellInGrid(column, l)) continue;
        SetItemAttr(column, l, target, 2, static_cast<double>(code));
        if (code == 34 || code == 35) SetItemAttr(column, l, 16, 4, VoltaNumberText);
    }
}

}  // namespace notarion
