#pragma once
// The popup menu of a right click on the page: the class 弹出菜单类 keeps the clicked item,
// decides whether the menu `tccd` opens and which of its eleven items show, and carries out the
// item commands. Each command that changes the item is one undo step and marks the score
// modified.
#include <array>
#include <cstdint>
#include <string>

#include "input/input_window.h"

namespace notarion {

class 弹出菜单类 {
public:
    int32_t PopupColumn = 0;
    int32_t PopupSlot = 0;
    int32_t PopupLine = 0;
    int32_t PopupMeasure = 0;
    int32_t PopupShown = 0;

    void 微调上下(int32_t delta);
    void 简线上下(const std::u16string& which, int32_t delta);
    void 改变音符上下(const std::u16string& direction);
    void 改变弧线上下(const std::u16string& direction);
    void 跨行显示(int32_t where);
    void 组合线上下(const std::u16string& direction);
    int32_t 组合线调整后X偏移(double a, double b) const { return a < b ? -2 : 0; }
    void 坐标相应处理决定弹出否();
    bool 弹出菜单修正();
    void 显示所有弹出菜单();
    void 小节线右键();
    void 小节线右键多显示一个();
    void 简音符弧线弹出菜单();
    void 五音符弹出菜单();
    void 五音符弧线弹出菜单();
    void 弧线弹出菜单();

    // The visibility of the eleven items as 弹出菜单修正 left it.
    std::array<bool, kPopupItemCount> visible{};

private:
    void Only(std::initializer_list<PopupItem> items);
    void Show(PopupItem item, bool shown) { visible[static_cast<size_t>(item)] = shown; }
};

// The one instance, created on first use.
弹出菜单类& PopupMenuRef();
bool PopupMenuCreated();

// The commands of the menu entries (click handlers of the main window's popup menu).
void gaibianyanse_Click();   // colour of the item
void sezisfbulidu_Click();   // voice settings at the item's measure
// Every other entry by its name ("xiangshang", "caoxia", …); false for a name of no command.
bool RunPopupEntry(const std::u16string& name);

// The help text of a right click on an item the menu does not handle.
const char16_t* PopupHelpText();

void ResetPopupMenu();

}  // namespace notarion
