#pragma once
// State of the main window's controls that the score model sets or reads, kept here until the
// main window exists.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

struct MenuItemState {
    bool Enabled = true;
};
struct ScrollBarState {
    int32_t Value = 0;
    int32_t Max = 0;
};
struct ComboBoxState {
    int32_t ListIndex = -1;
    bool Enabled = true;
};

// Menu items "撤消输入" and "恢复输入".
extern MenuItemState undofh;
extern MenuItemState redofh;
// Page scroll bar of the main window; its value is the page shown.
extern ScrollBarState VScroll1;
// Enabled state of a button of the main window's toolbars, by key ("a69").
void SetToolbarButtonEnabled(std::u16string_view key, bool enabled);
bool ToolbarButtonEnabled(std::u16string_view key);
// Moves the page scroll bar; a new value shows that page.
void SetPageScrollValue(int32_t value);

// Default text face.
extern std::u16string gDefaultFontName;

// The new-score wizard: its staff-line count box "线数量".
struct WizardFormState {
    ComboBoxState Combo2;
};
extern WizardFormState 向导;

}  // namespace notarion
