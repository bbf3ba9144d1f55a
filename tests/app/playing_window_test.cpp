// The real main window while a run plays: the play button turns into a stop button with its
// picture and tooltip, the row markers run along the playing row, and a stop puts everything
// back. A picture of the window mid-play is saved into the build folder.
#include <QAction>
#include <QTest>
#include <QToolBar>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app/main_window_playback.h"
#include "app_fixture.h"
#include "model/measures.h"
#include "model/play_order.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/performance_records.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

void CompileForPlay(int32_t) {
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
}

class PlayingWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SetClock(&steady);  // the run plays in real time
        ResetPlayCommands();
        saved = CompilePerformanceOrder;
        CompilePerformanceOrder = CompileForPlay;
    }
    void TearDown() override {
        ResetPlayCommands();
        ui.poster.RunPosted();
        DestroyMainForm();
        CompilePerformanceOrder = saved;
        SetClock(&clock.clock);
        AppTest::TearDown();
    }
    // Runs what the worker posts for `ms` milliseconds, as the window's event loop would.
    void Play(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            ui.poster.RunPosted();
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    QAction* Button(Form1Window& form, const char* key) {
        for (QAction* a : form.findChildren<QAction*>(QString::fromLatin1(key)))
            if (a->parent() && a->parent()->objectName().startsWith(QStringLiteral("Toolbar1_"))) return a;
        return nullptr;
    }

    SteadyClock steady;
    ScopedUiPoster ui;
    ScopedRecordingMidiOut midi;
    void (*saved)(int32_t) = nullptr;
};

TEST_F(PlayingWindowTest, PlayTurnsTheButtonIntoStopAndMarkersFollowTheRow) {
    // Two voices of quarter notes at tempo 60 along the first system.
    ScoreBuilder().Voices(2).LastLine(7).Notation(kVoiceJianpu).Build();
    ResetCellDataPool(40);
    MeasureState& start = MeasureStateAt(0);
    start.changeFlag = 1;
    start.meterNumerator = 4;
    start.meterDenominator = 4;
    start.tempo = 60;
    for (size_t v = 0; v < 32; ++v) {
        start.voiceVolume[v] = 120;
        start.beatVelocity[v] = 100;
    }
    for (int c = 3; c < 15; ++c) {
        Note(c, 0, 1 + c % 7, 12);
        Note(c, 1, 1 + (c + 2) % 7, 12);
    }

    Form1Window& form = CreateMainForm();
    InstallMainWindowPorts();
    Form_Load();
    form.resize(1000, 760);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Sync();
    QAction* play = Button(form, "a5");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->toolTip(), "试听乐曲");
    const qint64 idlePicture = play->icon().cacheKey();

    play->trigger();
    Play(2600);
    form.Sync();
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    EXPECT_EQ(play->toolTip(), "停止演奏");
    EXPECT_NE(play->icon().cacheKey(), idlePicture) << "the stop picture";
    bool running = false;
    for (const RowMarkerLine& m : gRowMarkerLines) running = running || (m.Visible && m.X2 > m.X1 + 23);
    EXPECT_TRUE(running) << "a marker runs from its row's start to the note playing";
    const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / "playing_window.png";
    EXPECT_TRUE(form.grab().save(QString::fromStdString(file.string())));

    play->trigger();
    Play(100);
    form.Sync();
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_EQ(play->toolTip(), "试听乐曲");
    EXPECT_EQ(play->icon().cacheKey(), idlePicture);
    for (const RowMarkerLine& m : gRowMarkerLines) EXPECT_FALSE(m.Visible);
}

}  // namespace
}  // namespace notarion
