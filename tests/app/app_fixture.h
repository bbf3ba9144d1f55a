#pragma once
// A fresh new score under the simplified interface, with the design's faces installed and
// message boxes answered from a script: the test world with the main window.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/options.h"
#include "files/new_score.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "platform/screen.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

class AppTest : public AppWorldTest {};

// With NOTARION_SHOT_DIR set, saves a picture of the widget there as `fileName`, for a look by
// eye. False only when a picture was asked for and could not be written.
inline bool SaveShot(QWidget& widget, const char* fileName) {
    const QByteArray dir = qgetenv("NOTARION_SHOT_DIR");
    if (dir.isEmpty()) return true;
    QApplication::processEvents();
    return widget.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(fileName)));
}

// The menu of the window that holds the entry `action`; null when none does.
inline QMenu* MenuHolding(QWidget& form, QAction* action) {
    for (QMenu* menu : form.findChildren<QMenu*>())
        if (menu->actions().contains(action)) return menu;
    return nullptr;
}

// Runs the event loop until it has handled what was pending and is about to wait for the next
// event, as the program's loop does whenever it has nothing left to do, and lets it wait once:
// the main window shows its model then. What that showing queued (the paint) runs before it
// returns. Nothing is posted that the window could take for a change.
inline void LetEventLoopWaitOnce() {
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     [&loop] { loop.quit(); });
    loop.exec();
    QApplication::processEvents();
}

// Runs the event loop for `ms` milliseconds as the program runs it: handling events and
// waiting for the next, the main window showing its model whenever the loop waits.
inline void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop as RunEventLoop does until `done` holds, at most `ms` milliseconds; true
// when it holds.
template <class Done>
bool RunEventLoopUntil(Done done, int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= ms) return false;
        RunEventLoop(10);
    }
    return true;
}

// Lets the event loop turn as it does between two user actions: posted work and zero-time
// timers run, and the loop waits once, so that the widgets show what the commands before
// changed.
inline void SettleEventLoop() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
    LetEventLoopWaitOnce();
}

// What the user does in the next modal dialog: press buttons (by their names), type into the
// text box ("type:" and the text); the dialog is then closed if it is still shown.
inline void ArmDialog(std::vector<std::string> steps) {
    QTimer::singleShot(0, [steps] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (const std::string& step : steps) {
            if (step.rfind("type:", 0) == 0) {
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
                ASSERT_NE(box, nullptr);
                box->setText(QString::fromStdString(step.substr(5)));
                continue;
            }
            auto* button = dialog->findChild<QPushButton*>(QString::fromStdString(step));
            ASSERT_NE(button, nullptr) << step;
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (dialog->isVisible()) dialog->close();
    });
}

}  // namespace notarion
