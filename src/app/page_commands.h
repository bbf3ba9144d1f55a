#pragma once
// The page view controls of the main window: the zoom box, the horizontal scroll bar, the
// buttons "增行" and "减行", the row reduction of the status bar's page panel, the playback
// speed slider, the start-line box Text3, the information window and the tab strip. (The page
// scroll bars are in main_window_view.h.)
#include <cstdint>
#include <string>
#include <string_view>

#include "input/key_entry.h"  // gIgnoreKeys

namespace notarion {

// Playback speed: the slider's value, 4 = normal speed.
extern int32_t gPlaySpeed;
// The main window's small controls as the commands leave them.
struct PageControlsState {
    std::u16string Text2 = u"1倍速";  // speed text
    int32_t Slider1 = 4;               // 1 .. 20
    std::u16string Text3 = u"1";       // start line
    int32_t HScroll1 = 0;             // horizontal position: the page's left edge at -300 x value
    int32_t HScroll1Max = 0;          // 0 while the page fits beside the right-hand column
    int32_t HScroll1LargeChange = 1;  // about one window width
};
extern PageControlsState gPageControls;
// The controls, the playback speed and the play clock's speed as a new window has them.
void ResetPageControls();
// gIgnoreKeys (1 while the start-line box has the focus) lives with the key routing.

// The ten entries of the zoom box.
inline constexpr const char16_t* kZoomEntries[] = {u"25%",  u"50%",  u"75%",  u"100%", u"125%",
                                                   u"150%", u"175%", u"200%", u"225%", u"250%"};

// Zoom to the number at the start of `text` (percent), in both zoom boxes.
void Combo1_Click(std::u16string_view text);
// Shows a zoom text in the print preview's zoom box (loading the preview hidden when it is not
// loaded): the Qt window installs it; by default nothing shows.
extern void (*ShowPreviewZoomText)(std::u16string_view text);
// Horizontal position of the page picture.
void HScroll1_Change(int32_t value);
// Shows the horizontal scroll bar along the bottom, left of the right-hand column, while the page
// picture and its shadow are wider than the room left of that column, with a range from the
// page's left edge at the window's left edge to its right edge (and shadow) at the column; the
// page then stands where the bar's value puts it. While the page fits, the bar is hidden, its
// value 0, and the page keeps its centred place.
void FitHScroll1();
// "增行": adds a system at the end of the score (one undo step).
void Command3_Click();
// "减行": removes the last system, asking first when it holds notes (one undo step).
void Command2_Click();
// The page panel "TOTALPAGE" of the status bar: asks "是否需要减少乐曲行数？" and on Yes removes
// the empty systems at the end of the score (never the first system).
void StatusBarPanelClick(std::u16string_view key);
// The speed slider moved to `value`.
void Slider1_Change(int32_t value);
// Start-line box: false cancels a key (only digits and backspace pass); the change handler keeps
// the number within the score's lines, 1 to the last line's number (its index plus 1).
bool Text3_KeyPress(char16_t key);
void Text3_Change(const std::u16string& text);
// The score lost lines (a removed system, an undo): a number past its last line becomes the
// last line's number. The window checks whenever it shows the box.
void CheckStartLineBox();
// Another score (opened, made new or imported): the box says "1" again.
void ResetStartLineBox();
void Text3_GotFocus();
void Text3_LostFocus();
// The pointer over the information window hides it.
void Picture2_MouseMove();
// The tab of the tab strip at `index` (0 "打印乐曲", 1 "屏幕设置", 2 "排版效果"): the tabs act by
// their place, whatever script their captions are in.
void TabStrip1_Click(int index);
// The pointer over the tool bar `Toolbar1`(index): the page picture's pointer goes back to the
// default, and over the palettes 3 and 4 the third palette, 5, shows.
void Toolbar1_MouseMove(int32_t index);

// The precise print and the print preview; the Qt main window installs them (InstallPrintCommands),
// a test installs doubles.
extern void (*PrecisePrintCommand)();
extern void (*PrintPreviewCommand)();
// The layout centre, prepared and shown modally; the Qt main window installs it
// (InstallLayoutWindows), a test installs a double.
extern void (*ShowLayoutCentreModal)();

}  // namespace notarion

namespace notarion {

// "改变背景主题": a picture chosen in the open dialog becomes the window's background; a
// cancelled dialog removes it; a picture that cannot be loaded keeps the old one. The score
// keeps the picture, so a change marks it modified.
void m32_Click();
// "桌面背景": the page picture's colour from the colour dialog; cancel keeps it.
void YSSZ2_Click();
// "万能打印": its hint, then the print preview.
void wndy_Click();
// Whether a picture file can be loaded; the Qt window installs the real test.
extern bool (*CanLoadPicture)(const std::u16string& path);

}  // namespace notarion
