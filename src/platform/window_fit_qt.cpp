/*
 * Shrinks a window's frame to the available area first and moves it afterwards, so that the
 * position is clamped against the final size.
 */
#include "platform/window_fit_qt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace notarion {

QRect FitInside(const QRect& frame, const QRect& area) {
    if (!area.isValid()) return frame;
    QRect fitted = frame;
    fitted.setWidth(std::min(frame.width(), area.width()));
    fitted.setHeight(std::min(frame.height(), area.height()));
    // QRect's right() is left + width - 1, hence the + 1: in an area from 0 to 999 a width of 400
    // allows a left edge up to 600. The shrinking above keeps this bound from falling below
    // area.left(), which std::clamp requires.
    fitted.moveLeft(std::clamp(frame.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

void FitWindowOnScreen(QWidget& window) {
    if (window.isMaximized() || window.isFullScreen()) return;
    QScreen* screen = window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar and borders) counts; before the window manager has framed a new
    // window the frame is the window itself.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // QWidget::resize takes the size without the frame, while move places the frame's corner, so
    // the borders come off the size only.
    const int extraWidth = frame.width() - inner.width();
    const int extraHeight = frame.height() - inner.height();
    const QRect fitted = FitInside(frame, area);
    if (fitted == frame) return;
    if (fitted.size() != frame.size())
        window.resize(std::max(1, fitted.width() - extraWidth), std::max(1, fitted.height() - extraHeight));
    window.move(fitted.topLeft());
}

}  // namespace notarion
