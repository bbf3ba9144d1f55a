// The page redraw of the real main window and the playing state: the barlines it draws make the
// settings of their measures current, and during a run the row markers that a page change put
// back at the row starts run to the notes being played again.
#include <QTest>
#include <chrono>
#include <thread>

#include "app/form1_qt.h"
#include "app/main_window_life.h"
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

namespace notarion {
namespace {

void CompileForPlay(int32_t) {
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
}

class BarlineEffectsWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SetClock(&steady);  // the run plays in real time
        ResetPlayCommands();
        saved = CompilePerformanceOrder;
        CompilePerformanceOrder = CompileForPlay;
        // Two voices of quarter notes at tempo 60 along the first system, a barline after
        // every four.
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
        for (int c = 3; c < 18; ++c) {
            if (c == 7 || c == 12) {
                Bar(c, 0);
                Bar(c, 1);
                continue;
            }
            Note(c, 0, 1 + c % 7, 12);
            Note(c, 1, 1 + (c + 2) % 7, 12);
        }
    }
    void TearDown() override {
        // A run left paused is stopped as the user stops it, so that the buttons are idle again.
        if (CurrentPlayCommandState() != PlayCommandState::Idle) HandlePlaybackButtons(5);
        ResetPlayCommands();
        ui.poster.RunPosted();
        DestroyMainForm();
        CompilePerformanceOrder = saved;
        SetClock(&clock.clock);
        AppTest::TearDown();
    }
    Form1Window& ShowWindow() {
        Form1Window& form = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        form.resize(1000, 760);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.Sync();
        return form;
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

    SteadyClock steady;
    ScopedUiPoster ui;
    ScopedRecordingMidiOut midi;
    void (*saved)(int32_t) = nullptr;
};

TEST_F(BarlineEffectsWindowTest, DrawingAPageMakesTheSettingsOfItsChangingMeasuresCurrent) {
    ShowWindow();
    RenumberMeasures();
    const int32_t measure = gCellGrid(12, 0).measureIndex;
    ASSERT_GT(measure, 0);
    MeasureState& change = MeasureStateAt(measure);
    change = MeasureStateAt(0);
    change.tempo = 72;
    change.meterNumerator = 3;
    gSettingsFloats[kSettingTempo] = 60;
    midi.backend->messages.clear();
    CurrentScoreWindow().RedrawPage(0);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 72.0f);
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 3.0f);
    EXPECT_TRUE(midi.backend->messages.empty()) << "drawing sends no program change";
}

TEST_F(BarlineEffectsWindowTest, ARedrawDuringARunPutsTheMarkersBackAtTheNotes) {
    Form1Window& form = ShowWindow();
    HandlePlaybackButtons(5);
    Play(1600);
    HandlePlaybackButtons(7);
    ui.poster.RunPosted();  // the markers of the last notes struck
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
    ASSERT_GE(gRowMarkerLines.size(), 2u);
    std::vector<int32_t> playing;
    for (size_t row = 0; row < 2; ++row) {
        const RowMarkerLine& m = gRowMarkerLines[row];
        ASSERT_TRUE(m.Visible);
        ASSERT_GT(m.X2, m.X1 + 23) << "row " << row << " runs to its note";
        playing.push_back(m.X2);
    }
    // A page change lays the markers out again at the row starts; its redraw brings them back.
    ReplaceRowMarkerLines();
    EXPECT_LT(gRowMarkerLines[0].X2, playing[0]);
    CurrentScoreWindow().RedrawPage(0);
    form.Sync();
    for (size_t row = 0; row < 2; ++row) EXPECT_EQ(gRowMarkerLines[row].X2, playing[row]) << "row " << row;
    EXPECT_TRUE(form.grab().save(QStringLiteral(NOTARION_BINARY_TEST_DIR "/markers_after_redraw.png")));
}

}  // namespace
}  // namespace notarion
