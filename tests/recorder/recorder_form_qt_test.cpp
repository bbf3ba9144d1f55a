/*
 * Runs the recorder form with real Qt widgets over a scripted audio capture. The widgets are
 * looked up by object name and worked through their signals, then compared with the form's model
 * and the file on disk. One test goes through a start and a stop; the other replaces the scripted
 * message boxes with Qt ones and answers the box from a timer while the click is still waiting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "platform/audio_capture.h"
#include "platform/msgbox_qt.h"
#include "recorder/recorder_hooks.h"
#include "recorder/recorder_window_qt.h"
#include "support/world_fixture.h"
#include "texts/language.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class RecorderFormTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Has to follow WorldTest::SetUp, whose reset would remove the capture again.
        capture.emplace();
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("notarion_recform_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        capture.reset();
        ResetRecorderHooks();
        fs::remove_all(dir_);
    }
    std::optional<ScopedAudioCapture> capture;
    fs::path dir_;
};

// The form shows its model: while recording the device and the output group are fixed, the line
// list, the volume and the effects stay usable, and the button tells how to stop.
TEST_F(RecorderFormTest, RecordingFixesTheDeviceAndOutputButNotTheLineOrTheEffects) {
    录音Frm form;
    auto* cboDev = form.findChild<QComboBox*>(QStringLiteral("cboDev"));
    auto* cboRecLine = form.findChild<QComboBox*>(QStringLiteral("cboRecLine"));
    auto* sldVol = form.findChild<QSlider*>(QStringLiteral("sldVol"));
    auto* frmOut = form.findChild<QGroupBox*>(QStringLiteral("frmOut"));
    auto* frmEffects = form.findChild<QGroupBox*>(QStringLiteral("frmEffects"));
    auto* txtFile = form.findChild<QLineEdit*>(QStringLiteral("txtFile"));
    auto* cmdDo = form.findChild<QPushButton*>(QStringLiteral("cmdDo"));
    ASSERT_TRUE(cboDev && cboRecLine && sldVol && frmOut && frmEffects && txtFile && cmdDo);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("录音混音"));
    EXPECT_EQ(cboDev->count(), 1);
    EXPECT_EQ(cboDev->currentIndex(), -1);
    // Qt emits activated only for a choice made by the user, so the test emits it itself; the line
    // list is filled in response.
    emit cboDev->activated(0);
    EXPECT_EQ(cboRecLine->count(), 2);
    txtFile->setText(QString::fromStdString((dir_ / "form.wav").string()));
    // setText emits textChanged but not textEdited, so the edit is announced by hand.
    emit txtFile->textEdited(txtFile->text());
    cmdDo->click();
    ASSERT_TRUE(form.Model().IsRecording());
    EXPECT_EQ(cmdDo->text(), QStringLiteral("停止录音"));
    EXPECT_FALSE(cboDev->isEnabled());
    EXPECT_FALSE(frmOut->isEnabled());
    EXPECT_TRUE(cboRecLine->isEnabled());
    EXPECT_TRUE(sldVol->isEnabled());
    EXPECT_TRUE(frmEffects->isEnabled());
    cmdDo->click();
    EXPECT_FALSE(form.Model().IsRecording());
    EXPECT_EQ(cmdDo->text(), QStringLiteral("开始录音"));
    EXPECT_TRUE(frmOut->isEnabled());
    // No buffer was queued, so the file holds its 46 header bytes and no samples.
    EXPECT_EQ(fs::file_size(dir_ / "form.wav"), 46u);
}

// The recorder's messages are the same in both scripts: under the traditional interface the box
// the program shows holds the simplified text the window gives it, unchanged.
TEST_F(RecorderFormTest, ItsMessagesStayInTheirOneScriptUnderTheTraditionalInterface) {
    // Set before the form is built, since captions are chosen at load.
    gLanguage = 1;
    QtMessageBoxes qtBoxes;
    SetMessageBoxes(&qtBoxes);
    录音Frm form;
    auto* txtFile = form.findChild<QLineEdit*>(QStringLiteral("txtFile"));
    auto* cmdDo = form.findChild<QPushButton*>(QStringLiteral("cmdDo"));
    ASSERT_TRUE(txtFile && cmdDo);
    txtFile->setText(QString::fromStdString((dir_ / "form.wav").string()));
    emit txtFile->textEdited(txtFile->text());
    QString shown;
    QString title;
    int tries = 0;
    // Held in a named std::function so that it can queue itself again: the box may not be up yet
    // at the first call. It looks every 10 ms, for about 10 seconds at most.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            if (++tries < 1000) QTimer::singleShot(10, answer);
            return;
        }
        shown = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, answer);
    cmdDo->click();  // no device chosen
    // The scripted boxes go back in before qtBoxes, a local, is destroyed; the global pointer
    // would otherwise outlive it.
    SetMessageBoxes(&boxes.boxes);
    EXPECT_EQ(shown, QStringLiteral("没有选择硬件设备!"));
    EXPECT_EQ(title, QStringLiteral("提示"));
    EXPECT_FALSE(form.Model().IsRecording());
    gLanguage = 0;
}

}  // namespace
}  // namespace notarion
