#pragma once
// A fresh new score under the simplified interface, with the design's faces installed and
// message boxes answered from a script: the test world with the main window.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QWidget>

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

// Lets the event loop turn a few times, as it does between two user actions: posted work and
// zero-time timers run, the main window's sync among them, so that the widgets show what the
// commands before changed. It posts nothing itself: a posted call is an event the window syncs
// after, and the window must sync because the model changed, not because the test waited.
inline void SettleEventLoop() {
    for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
}

}  // namespace notarion
