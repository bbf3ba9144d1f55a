#pragma once
// The real main window over a fresh one-voice numbered score, for tests that drive it with QTest:
// toolbar buttons by key, menu entries by name, text typed as an input method commits it, and
// pictures of the window for a look by eye.
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>

#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_input.h"
#include "app/main_window_life.h"
#include "app/print_commands_qt.h"
#include "app_fixture.h"
#include "input/toolbar_state.h"
#include "input/tool_state.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/voices.h"
#include "playback/playback_engine.h"

namespace notarion {

class MainWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        InstallPrintCommands();
        form_ = &CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        ResetDocument();
        ScoreBuilder().Voices(1).Notation(kVoiceJianpu).LastLine(15).Build();
        BuildShownLineList();
        ComputeLineHeights(0);
        gPageFirstLine = 0;
        ResetMainWindowInput();
        form_->resize(1100, 820);
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_));
        form_->Sync();
    }
    void TearDown() override {
        gPlaybackStatus = kPlaybackIdle;
        DestroyMainForm();
        UninstallPrintCommands();
        AppTest::TearDown();
    }

    // The toolbar button "a<code>", clicked as the user clicks it.
    void Click(int32_t code) {
        const QString bar = QStringLiteral("Toolbar1_%1").arg(ToolbarOfCode(code));
        const QString key = QString::fromStdU16String(ButtonKey(code));
        auto* toolbar = form_->findChild<QToolBar*>(bar);
        ASSERT_NE(toolbar, nullptr) << key.toStdString();
        QWidget* button = nullptr;
        for (QAction* action : toolbar->actions())
            if (action->objectName() == key) button = toolbar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The menu entry with this object name.
    QAction* MenuEntry(const char* name) {
        for (QAction* action : form_->findChildren<QAction*>())
            if (action->objectName() == QString::fromUtf8(name)) return action;
        return nullptr;
    }
    // Chinese text arrives from the input method as committed strings.
    static void Commit(QWidget* widget, const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(widget, &commit);
    }
    // With NOTARION_SHOT_DIR set, a picture of the widget.
    static void Shoot(QWidget& widget, const char* name) {
        const QByteArray dir = qgetenv("NOTARION_SHOT_DIR");
        if (dir.isEmpty()) return;
        QApplication::processEvents();
        const std::filesystem::path file =
            std::filesystem::path(dir.toStdString()) / (std::string(name) + ".png");
        EXPECT_TRUE(widget.grab().save(QString::fromStdString(file.string()))) << file;
    }

    // Runs `step` on the modal window named `name` once it is shown: the caller then opens it
    // and runs its modal loop. A window that never shows fails the test after about ten seconds.
    static void WhenModal(const QString& name, std::function<void(QWidget*)> step) {
        auto tries = std::make_shared<int>(0);
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> self = poll;
        *poll = [name, step, tries, self] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->objectName() == name && modal->isVisible()) {
                step(modal);
                return;
            }
            if (++*tries > 1000) {
                ADD_FAILURE() << "the window " << name.toStdString() << " never showed";
                return;
            }
            if (auto next = self.lock()) QTimer::singleShot(10, [next] { (*next)(); });
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
    }

    Form1Window* form_ = nullptr;
};

}  // namespace notarion
