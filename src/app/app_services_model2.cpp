/*
 * Holds shared menu, scroll bar and wizard state, and an enabled flag per toolbar key.
 */
#include <map>

#include "app/app_services.h"

namespace notarion {

MenuItemState undofh;
MenuItemState redofh;
ScrollBarState VScroll1;
WizardFormState 向导;

namespace {
std::map<std::u16string, bool, std::less<>>& ToolbarStates() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}
}  // namespace

void SetToolbarButtonEnabled(std::u16string_view key, bool enabled) {
    ToolbarStates()[std::u16string(key)] = enabled;
}

bool ToolbarButtonEnabled(std::u16string_view key) {
    auto it = ToolbarStates().find(key);
    // A key never set counts as enabled, so only buttons that must be disabled need an entry.
    return it == ToolbarStates().end() ? true : it->second;
}

void SetPageScrollValue(int32_t value) { VScroll1.Value = value; }

}  // namespace notarion
