#pragma once
// Fitting a window into the available area of its screen (the desktop less panels and docks):
// a window larger than that area is made smaller, and one that stands partly outside is moved in.
#include <QRect>

class QWidget;

namespace notarion {

// The rectangle `frame` moved, and shrunk where needed, to lie inside `area`.
QRect FitInside(const QRect& frame, const QRect& area);

// Fits the window now (its frame included) into its screen's available area.
void FitWindowOnScreen(QWidget& window);

}  // namespace notarion
