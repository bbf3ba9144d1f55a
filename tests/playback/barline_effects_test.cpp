// What the page redraw's barline drawer and system frame do to the playing state through the
// playback: drum flags of the record in force, the settings of a measure that changes them, and
// the row markers put back during a run.
#include "playback/barline_effects.h"

#include "model/measures.h"
#include "model/play_order.h"
#include "model/voice_playback.h"
#include "platform/clock.h"
#include "platform/ui_thread.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_view.h"
#include "real_time_play_fixture.h"
#include "score_builder.h"

namespace notarion {
namespace {

class BarlineEffectsTest : public PlaybackTest {
protected:
    PlaybackBarlineEffects effects;
};

TEST_F(BarlineEffectsTest, AMeasureWithoutChangesTakesTheDrumFlagOfTheRecordInForce) {
    MeasureStateAt(1).changeFlag = 1;
    MeasureStateAt(3).changeFlag = 0;
    MeasureStateAt(1).voiceDrumFlag[2] = 1;
    gVoicePercussion[2] = 0;
    effects.CopyDrumFlag(3, 2);
    EXPECT_EQ(gVoicePercussion[2], 1);
    MeasureStateAt(1).voiceDrumFlag[2] = 0;
    effects.CopyDrumFlag(3, 2);
    EXPECT_EQ(gVoicePercussion[2], 0);
    EXPECT_EQ(gVoicePercussion[1], 0) << "only the barline's voice";
    // A change after the measure is not in force there; one before it, nearer, is.
    MeasureStateAt(4).changeFlag = 1;
    MeasureStateAt(4).voiceDrumFlag[2] = 1;
    effects.CopyDrumFlag(3, 2);
    EXPECT_EQ(gVoicePercussion[2], 0);
    MeasureStateAt(2).changeFlag = 1;
    MeasureStateAt(2).voiceDrumFlag[2] = 1;
    effects.CopyDrumFlag(3, 2);
    EXPECT_EQ(gVoicePercussion[2], 1);
}

TEST_F(BarlineEffectsTest, AMeasureOrVoiceOutsideTheTablesChangesNothing) {
    const auto states = static_cast<int32_t>(gMeasureStates.size());
    MeasureStateAt(1).changeFlag = 1;
    MeasureStateAt(1).voiceDrumFlag[0] = 1;
    struct Case {
        int32_t measure, voice;
    };
    for (const Case& c : {Case{-1, 0}, Case{states, 0}, Case{states + 7, 0}, Case{6, -1}, Case{6, 40}}) {
        gVoicePercussion[0] = 7;
        effects.CopyDrumFlag(c.measure, c.voice);
        EXPECT_EQ(gVoicePercussion[0], 7) << c.measure << "," << c.voice;
    }
    EXPECT_EQ(gMeasureStates.size(), static_cast<size_t>(states)) << "the table did not grow";
}

TEST_F(BarlineEffectsTest, ABarlineOfAChangingMeasureMakesItsSettingsCurrentWithoutSending) {
    MakeScore(3, 5);
    SetStartState(4, 4, 100);
    for (int line = 0; line <= 2; ++line) {
        Bar(8, line);
        Bar(14, line);
    }
    RenumberMeasures();
    const int32_t measure = gCellGrid(8, 1).measureIndex;
    const int32_t plain = gCellGrid(14, 1).measureIndex;
    ASSERT_GT(measure, 0);
    ASSERT_NE(plain, measure);
    MeasureStateAt(plain).changeFlag = 0;
    MeasureState& change = MeasureStateAt(measure);
    change.changeFlag = 1;
    change.meterNumerator = 3;
    change.meterDenominator = 4;
    change.tempo = 72;
    for (size_t v = 0; v < 3; ++v) change.voiceProgram[v] = 40 + static_cast<int32_t>(v);
    for (int32_t& p : gVoiceProgram) p = 0;
    midi.backend->messages.clear();
    // The barline drawer's call for the row of voice 2 (line 1).
    EXPECT_EQ(effects.ApplyMeasureState(8, kSlotBarline, 1, kBarlineModeSystemFrame), 1);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 72.0f);
    EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 3.0f);
    EXPECT_EQ(gVoiceProgram[0], 40);
    EXPECT_EQ(gVoiceProgram[1], 41);
    EXPECT_EQ(gVoiceProgram[2], 0) << "voices below the drawn row's keep theirs";
    EXPECT_TRUE(midi.backend->messages.empty()) << "drawing sends no program change";
    // A barline of a measure that changes nothing answers 0 and leaves the settings.
    EXPECT_EQ(effects.ApplyMeasureState(14, kSlotBarline, 1, kBarlineModeSystemFrame), 0);
    EXPECT_EQ(gSettingsFloats[kSettingTempo], 72.0f);
}

TEST_F(BarlineEffectsTest, TheProgramInstallsThePlaybacksEffects) {
    SetBarlinePlayback(nullptr);
    InstallBarlineEffects();
    EXPECT_NE(dynamic_cast<PlaybackBarlineEffects*>(&CurrentBarlinePlayback()), nullptr);
    SetBarlinePlayback(nullptr);
    EXPECT_EQ(dynamic_cast<PlaybackBarlineEffects*>(&CurrentBarlinePlayback()), nullptr);
}

// The markers during real runs of the play commands (the steady clock, the real worker).
class RunMarkersTest : public RealTimePlayTest {
protected:
    void SetUp() override {
        RealTimePlayTest::SetUp();
        LongScore();
    }
    // Runs what the worker posts until the first note moved its marker (at most five seconds).
    bool WaitForFirstNote() {
        return RunPostedUntil([this] { return !view.view.markerMoves.empty(); });
    }

    PlaybackBarlineEffects effects;
};

TEST_F(RunMarkersTest, ARedrawPutsTheMarkersBackOnlyWhileARunIsPlayingOrPaused) {
    using Marker = RecordingPlaybackView::Marker;
    effects.RefreshPlayMarkers();
    EXPECT_TRUE(view.view.markerPlacements.empty()) << "no run";

    HandlePlaybackButtons(5);
    ASSERT_TRUE(WaitForFirstNote());
    effects.RefreshPlayMarkers();
    EXPECT_EQ(view.view.markerPlacements, (std::vector<Marker>{Marker{3, 0}})) << "playing";

    HandlePlaybackButtons(7);
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
    view.view.markerPlacements.clear();
    effects.RefreshPlayMarkers();
    EXPECT_EQ(view.view.markerPlacements, (std::vector<Marker>{Marker{3, 0}})) << "paused";

    HandlePlaybackButtons(5);
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    view.view.markerPlacements.clear();
    effects.RefreshPlayMarkers();
    EXPECT_TRUE(view.view.markerPlacements.empty()) << "stopped";
    EXPECT_EQ(view.view.markerMoves.size(), 1u) << "putting the markers back scrolls nothing";
}

}  // namespace
}  // namespace notarion
