#pragma once
// Page mouse routing: what a toolbar click, a press, a release, a double click and a drop on
// the page picture Pic0 mean. The press only arms; the left release hands the point to the page
// click; a right press prepares the popup menu and the right release steps the note-value button
// of the line's notation; a double click deletes the item under the last click.
#include <cstdint>
#include <functional>
#include <string>

namespace notarion {

// Mouse buttons as the window reports them.
inline constexpr int32_t kLeftButton = 1;
inline constexpr int32_t kRightButton = 2;
inline constexpr int32_t kMiddleButton = 4;

extern int32_t gLeftButtonDown;   // 1 from a left press on the page to the next left release
extern int32_t gRightButtonDown;  // 1 after a right or middle press
extern int32_t gDragSourceColumn, gDragSourceSlot, gDragSourceLine;
// 1 from the start of a note drag to its drop: only such a drop moves the grabbed item.
extern int32_t gNoteDragArmed;

// The page click of the left release (the click entry installs it; nothing happens until then).
using PageClickHandler = std::function<void(int32_t& x, int32_t& y)>;
void SetPageClickHandler(PageClickHandler handler);

// The score line under y on the current page; a point above the first band or below the last
// one belongs to the nearest line of the page (-1 for a page without lines).
int32_t ScoreLineAtY(double y);

void OnToolbarButtonClick(const std::u16string& key);
void SetSlideInputStyleOff();
void SetSlideInputStyleOn();
void OnPageMouseDown(int32_t button, int32_t shift, double x, double y);
void OnPageMouseUp(int32_t button, int32_t shift, double x, double y);
void CycleJianpuValueButton(int32_t button, int32_t shift, double x, double y);
void CycleStaffValueButton(int32_t button, int32_t shift, double x, double y);
void OnPageDoubleClick();
void OnPageDragDrop(double x, double y);

// The add-line question of a left press in the bottom band, as shown.
const char16_t* AddLineQuestion();
const char16_t* AddLineTitle();

void ResetPageMouse();

}  // namespace notarion
