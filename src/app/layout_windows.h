#pragma once
// The commands of the layout centre's buttons that reach beyond the layout: the template
// buttons with their file dialogs and the recent-file list, "应用新的纸张设置" with the page's
// scroll position, and "刷 新" with the page and the print preview. The Qt window
// (layout_windows_qt.h) calls these; tests call them directly.
#include <cstdint>

namespace notarion {

// A template button by its index: 5, 2, 3 and 0 load the built-in templates, 7 the layout of
// the score's own file, 4 "保存模板" asks for a file and writes the layout there, 6 "调入模板"
// asks for a file and loads it. A cancelled dialog changes nothing; a template saved or loaded
// from a chosen file goes to the top of the recent files (unless it already heads the list).
// True when a template (or score) file was read into the score.
bool LayoutCentreTemplate(int32_t index);
// "应用新的纸张设置": applies the dialog, places the page by its scroll bar and takes the
// measure widths from the row. A refused apply (bad box) changes nothing.
void LayoutCentreApply();
// "刷 新": applies the dialog first when it holds edits, then redraws the page and renders the
// print preview without showing its window.
void LayoutCentreRefresh();

// Renders the print preview page without showing the preview window; the Qt program installs
// it (tests count the calls).
extern void (*RenderPrintPreviewHidden)();

}  // namespace notarion
