#pragma once
// The extended symbol sets: besides the base music face, a Chinese set (opera, percussion and
// folk-instrument symbols, face Ntfontw2) and a Western set (face Ntfontw3) of user symbols.
// The same 220 toolbar buttons (a121 .. a340) enter symbols of whichever set is active; the
// toggle button a61 switches the sets, and the button icons are drawn from the active set's
// face in memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device.h"

namespace notarion {

// Settings value of the active set: 0 the Chinese set, 1 the Western set (0 at start-up).
inline constexpr int kSettingSymbolSet = 1249;
// Added to the tool code of a symbol button to give the element code entered: 0 for the
// Chinese set, 512 for the Western set.
extern int32_t gExtSetOffset;
inline constexpr int32_t kWesternSetOffset = 512;

// Button codes of the symbol buttons: 101 .. 120 the base symbols, 121 .. 340 the symbols of the
// active set; the set toggle and the first group button.
inline constexpr int32_t kFirstSymbolButton = 101;
inline constexpr int32_t kFirstSetSymbolButton = 121;
inline constexpr int32_t kLastSymbolButton = 340;
inline constexpr int32_t kSetToggleButton = 61;
// Icons: one per character code 33 .. 254 of the active face; image 1 is character 33.
inline constexpr int32_t kFirstIconCharacter = 33;
inline constexpr int32_t kLastIconCharacter = 254;
// Images of the toggle button: the Chinese set (released) and the Western set (pressed).
inline constexpr int32_t kChineseSetImage = 149;
inline constexpr int32_t kWesternSetImage = 150;

// What switching sets and building icons ask of the main window's toolbars. The window installs
// its own; the default records what it is told.
class SymbolToolbarWindow {
public:
    virtual ~SymbolToolbarWindow() = default;
    // The toggle button a61: pressed or released, with its image.
    virtual void ShowSetToggle(bool pressed, int32_t image) = 0;
    // Presses a tool button as a click would (the input's button dispatcher, mode 2).
    virtual void PressButton(int32_t button, int32_t mode) = 0;
    virtual void SetToolTip(std::u16string_view key, std::u16string_view text) = 0;
    // The symbol toolbars 3 .. 14 let go of their icons, and the icon list is emptied.
    virtual void ClearIcons() = 0;
    // The picture the icons are drawn on: 16 x 16 pixels at the screen's twips per pixel.
    virtual OutputDevice* IconCanvas() = 0;
    // Keeps the canvas as drawn as the icon with the key "a" + character code.
    virtual void StoreIcon(int32_t characterCode, const OutputDevice& canvas) = 0;
    // The button `key` of toolbar `toolbar` shows icon number `image` (1 = character 33) and
    // becomes a check button.
    virtual void ShowButtonIcon(int32_t toolbar, std::u16string_view key, int32_t image) = 0;
};
SymbolToolbarWindow& CurrentSymbolToolbarWindow();
void SetSymbolToolbarWindow(SymbolToolbarWindow* window);  // nullptr restores the default

// The toolbar that holds symbol button `button` (101 .. 340): Toolbar1(3) .. Toolbar1(14).
int32_t SymbolButtonToolbar(int32_t button);

// The class `扩充字体类`: its one instance is gExtSymbols.
class 扩充字体类 {
public:
    // The tool code of a symbol button: button + 900.
    int32_t 计算按钮偏移(int32_t button) const;
    // The element code a tool code enters: the base symbols 1001 .. 1020 as they are, every other
    // code plus gExtSetOffset.
    int32_t 计算输入偏移(int32_t toolCode) const;
    // Switches the active set (the toggle button's click).
    void 处理中西按钮();
    // Builds the icons of all symbol buttons from the face of set "中" or "西".
    void 工具栏图标对应(std::u16string_view set);
};
extern 扩充字体类 gExtSymbols;

// Draws the icon of base symbol button `button` (101 .. 120) on a cleared icon canvas: the
// character of the base music face that the start-up glyph table gives its element code,
// centred as the set icons are. False when the table gives the button no character.
bool DrawBaseSymbolIcon(OutputDevice* canvas, int32_t button);

// The point size an icon character is drawn at, from its width in twips at the standard size:
// wide symbols shrink by one point per 40 twips above 200.
double IconPointSize(double widthTwips);

}  // namespace notarion
