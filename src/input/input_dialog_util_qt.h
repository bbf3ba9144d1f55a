#pragma once
// Small helpers of the input dialogs' windows.
#include <QWidget>

namespace notarion {

// Puts a window in the middle of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace notarion
