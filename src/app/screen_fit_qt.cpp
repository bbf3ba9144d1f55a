#include "app/screen_fit_qt.h"

#include <QApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace notarion {

namespace {

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Menus and tooltips place themselves; only windows and dialogs are fitted.
            if (widget->isWindow() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog) &&
                !widget->property(kKeepsItsSizeProperty).toBool())
                FitWindowOnScreen(*widget);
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
