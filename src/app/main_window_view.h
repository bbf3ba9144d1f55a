#pragma once
// The page view of the main window: placing its elements for the window size, moving the page
// picture with the vertical scroll bar VScroll3 and the mouse wheel, turning pages when the
// page is scrolled out of the window, and keeping a score line in view while notes are entered
// or played. Positions are twips; the Qt window shows what these functions decide.
#include <cstdint>

namespace notarion {

// Places scroll bars, row buttons, bottom strip, information window and tool bars for
// Form1.ScaleWidth x ScaleHeight, then sizes the page picture.
void LayoutMainWindow();
// Stacks the right-hand column (page bar, "减行", "增行", position bar) for the window height,
// above the horizontal scroll bar when that is shown.
void PlaceScrollColumn();
// Moves the page picture to the position of VScroll3; turns to the next page when the page is
// scrolled out at the top, to the previous one when it is scrolled out at the bottom.
void ApplyVerticalScroll();

// Setting a scroll bar's value runs its change handler, as a user's move does. A value outside
// the bar's range is refused (false) and changes nothing.
bool SetVScroll3Value(int32_t value);
bool SetVScroll1Value(int32_t value);
void VScroll3_Change();
// The page scroll bar's handler shows the page of its value (while playback runs its loop it
// only requests it); 改变页面卷轴 sets that value, raising the bar's maximum when needed.
void VScroll1_Change();
void 改变页面卷轴(int32_t page);

// One wheel message (the high word of wParam is the signed distance, 120 a notch).
void OnMouseWheel(int32_t wParam);

// The visible band of the page picture and the rows of a page inside it.
float VisibleAreaTop();
float VisibleAreaBottom();
int32_t PageFirstRowByView(int32_t page);
int32_t PageLastRowByView(int32_t page);
int32_t VoiceOfFirstVisibleRow(int32_t page);
int32_t VisibleRowCount(int32_t page);
// Scrolls VScroll3 (or posts gPendingScroll3 while playback runs its loop on the worker) so
// that the system of `line` is in the visible band.
void ScrollRowIntoView(int32_t line);
// Switches to the page of `line` when automatic page switching applies.
void ShowPageOfRow(int32_t line, int32_t column);

// 0 while the menu item "页面切换" is checked: automatic page switching on.
extern int32_t gPageSwitchMode;

}  // namespace notarion
