// The main window opens the recorder: its menu entry modeless, tool 92 modal; one window.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app_fixture.h"
#include "platform/audio_capture.h"
#include "recorder/recorder_hooks.h"
#include "recorder/recorder_window_qt.h"

namespace notarion {
namespace {

class RecorderEntryTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        capture.emplace();  // after the world's reset, which removes it
    }
    // The recorder window goes first, then the main form, and the capture only once no window is
    // left that could use it.
    void TearDown() override {
        if (RecorderWindow()) delete RecorderWindow();
        DestroyMainForm();
        capture.reset();
        AppTest::TearDown();
    }
    // Optional, so that its life can begin after the base SetUp and end before the base TearDown;
    // a plain member would exist before SetUp runs.
    std::optional<ScopedAudioCapture> capture;
};

TEST_F(RecorderEntryTest, TheMenuEntryShowsOneModelessWindowWithThePlayButtonWired) {
    Form1Window& form = CreateMainForm();
    QAction* entry = form.findChild<QAction*>(QStringLiteral("luyin"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    录音Frm* window = RecorderWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("录音混音"));
    // Opening the window must also have filled both hooks, and with no score playing the second
    // one answers false.
    EXPECT_TRUE(static_cast<bool>(gRecorderPressPlayButton));
    EXPECT_TRUE(static_cast<bool>(gRecorderPlaybackRunning));
    EXPECT_FALSE(gRecorderPlaybackRunning());
    entry->trigger();
    EXPECT_EQ(RecorderWindow(), window);  // one instance
}

TEST_F(RecorderEntryTest, TheWindowClosesWithTheMainWindowAndFinishesItsFile) {
    const std::filesystem::path file =
        std::filesystem::path(std::getenv("NOTARION_DATA_DIR")) / "closing.wav";
    Form1Window& form = CreateMainForm();
    form.findChild<QAction*>(QStringLiteral("luyin"))->trigger();
    录音Frm* window = RecorderWindow();
    ASSERT_NE(window, nullptr);
    // Recording while the score is said to play already, so the start presses nothing here.
    gRecorderPlaybackRunning = [] { return true; };
    window->Model().cboDev_Click(0);
    window->Model().txtFile = file.u16string();
    window->Model().cmdDo_Click();
    // Without a running recording, closing the window would have nothing to finish and the checks
    // below would prove nothing.
    ASSERT_TRUE(window->Model().IsRecording());
    int presses = 0;
    // A copy of the hook taken before it is replaced: the counting lambda calls this copy, as
    // calling the global would call itself without end. It is installed after the recording
    // starts, so only presses made while closing are counted.
    const auto wired = gRecorderPressPlayButton;
    gRecorderPressPlayButton = [&presses, wired] {
        ++presses;
        wired();  // the main window's own press, which does nothing while it closes
    };
    DestroyMainForm();
    EXPECT_EQ(RecorderWindow(), nullptr);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(std::filesystem::file_size(file), 46u);
    std::filesystem::remove(file);
}

TEST_F(RecorderEntryTest, ToolNinetyTwoShowsTheWindowModal) {
    Form1Window& form = CreateMainForm();
    QAction* tool = form.findChild<QAction*>(QStringLiteral("a92"));
    ASSERT_NE(tool, nullptr);
    bool wasModal = false;
    // Queued before the trigger because a modal window holds the trigger until it closes. The
    // timer fires inside the window's own event loop, notes its state and closes it, which lets
    // the trigger return. If no window is open by then, wasModal stays false and the test fails.
    QTimer::singleShot(0, [&wasModal] {
        if (录音Frm* w = RecorderWindow()) {
            wasModal = w->isModal() && w->isVisible();
            w->close();
        }
    });
    tool->trigger();
    EXPECT_TRUE(wasModal);
}

}  // namespace
}  // namespace notarion
