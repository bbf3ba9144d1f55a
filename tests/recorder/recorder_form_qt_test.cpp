#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <filesystem>
#include <unistd.h>

#include "platform/audio_capture.h"
#include "recorder/recorder_hooks.h"
#include "recorder/recorder_window_qt.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class RecorderFormTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        capture.emplace();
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
    emit cboDev->activated(0);
    EXPECT_EQ(cboRecLine->count(), 2);
    txtFile->setText(QString::fromStdString((dir_ / "form.wav").string()));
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
    EXPECT_EQ(fs::file_size(dir_ / "form.wav"), 46u);
}

}  // namespace
}  // namespace notarion
