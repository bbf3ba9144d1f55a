/*
 * Centres a window by its current size in its screen's available area, so the size must be settled
 * first.
 */
#include "input/input_dialog_util_qt.h"

#include <QGuiApplication>
#include <QScreen>

namespace notarion {

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // Without a screen the window stays where it is.
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window.move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
}

}  // namespace notarion
