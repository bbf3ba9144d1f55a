/*
 * Holds a few shared values and a pressed flag per toolbar key, built on first use.
 */
#include <map>

#include "app/app_services.h"

namespace notarion {

int32_t gMeasureWidthByBars[7] = {0, 0, 0, 18, 14, 11, 9};
StatusBarState StatusBar1;
int32_t gPagePictureClears = 0;

namespace {
std::map<std::u16string, bool, std::less<>>& PressedStates() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}
}  // namespace

void SetToolbarButtonPressed(std::u16string_view key, bool pressed) {
    PressedStates()[std::u16string(key)] = pressed;
}

bool ToolbarButtonPressed(std::u16string_view key) {
    auto it = PressedStates().find(key);
    // A key never set reads as not pressed, and find keeps the query from adding an entry.
    return it != PressedStates().end() && it->second;
}

void ClearPagePicture() { ++gPagePictureClears; }

}  // namespace notarion
