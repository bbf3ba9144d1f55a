#pragma once
// Keeps every top-level window of the program inside the available area of its screen (the
// desktop less panels and docks) when it is shown: a window larger than that area is made
// smaller, and one that stands partly outside is moved in.
#include "platform/window_fit_qt.h"

namespace notarion {

// A window with this property set to true keeps its size and place (the page-text window, which
// lies over the page it edits).
inline constexpr char kKeepsItsSizeProperty[] = "keepsItsSize";

// Installs (or, with false, removes) the filter on the application: every window is fitted as
// it shows.
void KeepWindowsOnScreen(bool keep = true);

}  // namespace notarion
