// The page redraw of the real main window and the playing state: the barlines it draws make the
// settings of their measures current, and during a run the row markers that a page change put
// back at the row starts run to the notes being played again.
#include "model/measures.h"
#include "model/settings.h"
#include "playback/play_commands.h"
#include "playing_window_fixture.h"

namespace notarion {
namespace {

class BarlineEffectsWindowTest : public PlayingWindowFixture {
protected:
    void SetUp() override {
        PlayingWindowFixture::SetUp();
        TwoVoicesOfQuarters(18, {7, 12});
    }
    void TearDown() override {
        // A run left paused is stopped as the user stops it, so that the buttons are idle again.
        if (CurrentPlayCommandState() != PlayCommandState::Idle) HandlePlaybackButtons(5);
        PlayingWindowFixture::TearDown();
    }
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
    ASSERT_TRUE(PlayUntilTheMarkersMoveOn(2, 9000));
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
    SettleEventLoop();
    for (size_t row = 0; row < 2; ++row) EXPECT_EQ(gRowMarkerLines[row].X2, playing[row]) << "row " << row;
    EXPECT_TRUE(form.grab().save(QStringLiteral(NOTARION_BINARY_TEST_DIR "/markers_after_redraw.png")));
}

}  // namespace
}  // namespace notarion
