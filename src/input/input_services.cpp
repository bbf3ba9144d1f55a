// Values and procedures of this subsystem that others use, with minimal behaviour where the
// subsystem itself is not built yet.
#include "input/input_services.h"

#include "layout/key_names.h"
#include "model/score_helpers.h"
#include "model/score_store.h"

namespace notarion {

int32_t gMoveMode = 0;
int32_t gToolSubState = 0;
int32_t gLyricDeleteArmed = 0;
int32_t gLyricInsertArmed = 0;
int32_t gRangeStartColumn = 0, gRangeStartLine = 0, gRangeStartSlot = 0;
int32_t gRangeEndColumn = 0, gRangeEndLine = 0, gRangeEndSlot = 0;

}  // namespace notarion

namespace notarion {

int32_t gFixedColumnWidth = 0;
int32_t gSlideInputMode = 0;
int16_t gProbeAboveValid = 0, gProbeBelowValid = 0;
int32_t gProbeAboveSlot = 0, gProbeBelowSlot = 0;
int32_t gProbeAboveLine = 0, gProbeBelowLine = 0;

}  // namespace notarion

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
    const int32_t target = (code == 34 || code == 35) ? slot : 45;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        if (!CellInGrid(column, l)) continue;
        SetItemAttr(column, l, target, 2, static_cast<double>(code));
        if (code == 34 || code == 35) SetItemAttr(column, l, 16, 4, VoltaNumberText);
    }
}

}  // namespace notarion

namespace notarion {

int16_t gLyricAutoAlign = 0;
int32_t gClickPending = 0;

}  // namespace notarion

namespace notarion {

GrowableTable<std::u16string, -10> gLyricTexts(kInitialLastLine + 32);

int32_t gChosenKeyCode = 0;
int32_t gChosenKeySpelling = 0;

bool Form8ChooseKey(const std::u16string& keyText) {
    if (keyText.size() < 3 || keyText.compare(0, 2, u"1=") != 0) return false;
    const std::u16string name = keyText.substr(2);
    // The chooser offers the fifteen key names; "C" is the only one whose code is 0.
    const int32_t code = KeyNameToKeyCode(name);
    if (code == 0 && name != u"C") return false;
    gChosenKeyCode = code;
    gChosenKeySpelling = (name == u"bC" || name == u"#F") ? 1 : 0;
    return true;
}

}  // namespace notarion
