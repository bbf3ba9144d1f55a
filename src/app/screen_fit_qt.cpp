#include "app/screen_fit_qt.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace notarion {

namespace {

// How long after it is shown a window is taken to be framed by the window manager.
constexpr int kFramedAfterMs = 200;

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Menus and tooltips place themselves; only windows and dialogs are fitted.
            if (widget->isWindow() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog) &&
                !widget->property(kKeepsItsSizeProperty).toBool()) {
                FitWindowOnScreen(*widget);
                // A window manager frames a new window after it is shown and may then place it
                // lower by its title bar (a window the screen's size then ends below the screen,
                // its status bar out of sight): once it is framed it is fitted again.
                QTimer::singleShot(kFramedAfterMs, widget, [shown = QPointer<QWidget>(widget)] {
                    if (shown && shown->isVisible()) FitWindowOnScreen(*shown);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void KeepWindowsOnScreen(bool keep) {
    static ScreenFitFilter* filter = nullptr;
    if (keep && filter == nullptr) {
        filter = new ScreenFitFilter(qApp);
        qApp->installEventFilter(filter);
    } else if (!keep && filter != nullptr) {
        qApp->removeEventFilter(filter);
        delete filter;
        filter = nullptr;
    }
}

}  // namespace notarion
