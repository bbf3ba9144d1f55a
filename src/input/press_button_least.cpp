// STAND-IN: the button dispatcher replaces this.
#include "input/press_button_least.h"

#include <string>

#include "base/text.h"
#include "input/arc_entry.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "model/score_window.h"
#include "render/ext_symbols.h"

namespace notarion {

namespace {

// Indexed by code - 11, so button 14 gives 0.
constexpr int32_t kOctaveCodes[7] = {7, 8, 9, 0, 11, 12, 13};           // buttons 11 .. 17
// Longest first, indexed by code - 72: button 74 gives 48.
constexpr int32_t kJianpuTicks[8] = {192, 96, 48, 24, 12, 6, 4, 3};     // buttons 72 .. 79
// Shortest first, indexed by -code - 1: button -1 gives 3 and button -7 gives 192.
constexpr int32_t kStaffTicks[7] = {3, 6, 12, 24, 48, 96, 192};         // buttons -1 .. -7

// The minus sign stays in the key: 42 gives "a42" and -3 gives "a-3".
std::u16string ButtonKey(int32_t code) {
    std::u16string key = u"a";
    for (char ch : std::to_string(code)) key.push_back(static_cast<char16_t>(ch));
    return key;
}

}  // namespace

void PressButton(int32_t code) {
    // A tool button takes back a half-entered arc and turns every arc state off.
    CancelHalfEnteredArc();
    gLastButton = code;
    const int32_t category = CategoryOfTool(code);
    switch (category) {
        case kCategoryJianpuNote:
            // The octave and length buttons change only their value; the current tool stays
            // selected and goes on with it.
            if (code >= 11 && code <= 17) gInputOctave = kOctaveCodes[code - 11];
            else if (code >= 72 && code <= 79) gInputTicks = kJianpuTicks[code - 72];
            else {
                gCurrentTool = code;
                if (code == 42) gInputDegree = 1, gGlyphCode = 120;
                if (code == 43) gInputDegree = 128, gGlyphCode = 34;
                // The degree is a bit: button 47 gives 1 << 3 = 8 and glyph 38. Buttons 42 and 44
                // both give 1 and differ in the glyph.
                if (code >= 44 && code <= 50) gInputDegree = 1 << (code - 44), gGlyphCode = code - 9;
            }
            break;
        case kCategoryStaffNote:
            gCurrentTool = code;
            // The index holds only for codes -1 to -7, so CategoryOfTool must give this category
            // to no other code.
            gStaffInputTicks = kStaffTicks[-code - 1];
            gGlyphCode = 120;
            break;
        case kCategoryBlock:
        case kCategoryArc:
            gCurrentTool = code;
            gTwoClickStep = 2;
            gGlyphCode = 120;
            break;
        case kCategoryTextSpecial:
            gCurrentTool = code;
            if (code == 60) gRangeClickStep = 2;
            break;
        case kCategorySymbol:
        case kCategoryBarline:
            gCurrentTool = code;
            break;
        case kCategoryUserSymbol:
            gGlyphCode = 120;
            // The current tool is the computed value, while the pressed key below still comes from
            // the button's own code.
            gCurrentTool = gExtSymbols.计算按钮偏移(code);
            break;
        default: return;
    }
    ScoreWindow& window = CurrentScoreWindow();
    // Release comes before press: the other way round, pressing the same button twice would leave
    // it shown released.
    if (!gPressedButtonKey.empty()) window.SetToolbarButtonPressed(gPressedButtonKey, false);
    gPressedButtonKey = ButtonKey(code);
    window.SetToolbarButtonPressed(gPressedButtonKey, true);
}

}  // namespace notarion
