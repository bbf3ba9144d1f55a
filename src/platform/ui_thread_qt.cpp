/*
 * Hands work to Qt as a queued call, so even work posted from the application's own thread waits
 * for the event loop; without an application object it goes to the default manual queue.
 */
#include "platform/ui_thread_qt.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace notarion {

void QtUiPoster::Post(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        DefaultUiPoster().Post(std::move(work));
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void InstallQtUiPoster() {
    static QtUiPoster poster;
    SetUiPoster(&poster);
}

}  // namespace notarion
