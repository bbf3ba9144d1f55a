#pragma once
// The page number at the foot of the page and the texts of the main window's status panels,
// both refreshed at the end of every complete page redraw. The texts are made here; the window
// shows them through the score window port (model/score_window.h).
#include <cstdint>
#include <string>

namespace notarion {

// The start page of the start-page dialog (指定页码, render/start_page_dialog.h): a printed
// page shows start page + page index + 1 in place of its own number; 0 when none is set. The
// print sets it back to 0 after every print that ran through its pages.
extern int32_t gStartPage;

// A number as the status bar and the page foot write it: one blank in place of a plus sign,
// no trailing zeros (72 gives " 72", 72.5 gives " 72.5").
std::u16string StatusNumber(double value);

// Panels 2 to 6: tempo, time signature, number of voices, current page, number of pages.
void RefreshStatusBar();
// The page number at the foot of the page on the current drawing target; nothing on a print
// that numbers its pages from a start page of its own.
void DrawPageNumber();

}  // namespace notarion
