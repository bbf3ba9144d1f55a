// The playback worker beside the user-interface thread: the worker plays and posts, the test
// thread changes the speed, runs what was posted, pauses, continues and stops. Built with
// ThreadSanitizer as its own target (ctest -L tsan).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/performance_records.h"
#include "playback/performance_walk.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"

namespace notarion {
namespace {

class WorkerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlaybackEngine();
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gEndColumn = 57;
        gVoiceCount = 2;
        gSettingsFloats[kSettingLastLine] = 0;
        AllocateCellGrid(40);
        ResetCellDataPool(40);
    }
    void TearDown() override { ResetPlaybackEngine(); }

    void Prepare(int notes) {
        PrepareFreshRun();
        for (int v = 1; v <= 2; ++v) {
            auto& events = gVoiceQueues[static_cast<size_t>(v)].events;
            events.clear();
            for (int i = 0; i < notes; ++i) {
                PlayEvent e;
                e.gate = 3;
                e.length = 4;
                e.column = 3 + i % 50;
                e.noteOns = {0x90 + 256 * (50 + v) + 65536 * 90};
                e.releases = {0x90 + 256 * (50 + v)};
                events.push_back(e);
            }
        }
    }
    // Runs what the worker posts until `reason` arrives (at most five seconds).
    int32_t WaitForFinish() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (finished == 0 && std::chrono::steady_clock::now() < until) {
            ui.poster.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return finished;
    }

    int32_t finished = 0;
    ScopedUiPoster ui;
    ScopedPlaybackView view;
    ScopedRecordingMidiOut midi;
};

TEST_F(WorkerThreadTest, ARunEndsAndReportsOnTheUserInterfaceThread) {
    Prepare(40);
    const std::thread::id uiThread = std::this_thread::get_id();
    std::thread::id reportedOn;
    PlaybackWorker worker;
    worker.Start([&](int32_t reason) {
        reportedOn = std::this_thread::get_id();
        finished = reason;
    });
    SetPlaySpeed(8);
    SetPlaySpeed(4);
    EXPECT_EQ(WaitForFinish(), kEndReasonEnd);
    EXPECT_EQ(reportedOn, uiThread);
    worker.Join();
    EXPECT_FALSE(gWorkerThreadRunning.load());
    EXPECT_FALSE(view.view.markerMoves.empty());
}

TEST_F(WorkerThreadTest, AStopFlagEndsTheLoopAndThePauseContinues) {
    Prepare(2000);
    PlaybackWorker worker;
    worker.Start([&](int32_t reason) { finished = reason; });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    worker.RequestStop();
    worker.Join();
    EXPECT_EQ(gPlayState.load(), kPlayStateLeft);
    EXPECT_EQ(WaitForFinish(), kEndReasonStopped);
    finished = 0;
    PrepareContinue();
    worker.Start([&](int32_t reason) { finished = reason; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.RequestStop();
    EXPECT_EQ(WaitForFinish(), kEndReasonStopped);
}

// Page redraws on the user-interface thread while the worker plays: the markers are put back
// from what the worker struck, and the measure settings the redraw makes current (the playing
// styles among them) never reach the running loop.
TEST_F(WorkerThreadTest, RedrawsDuringARunReadTheMarkersAndChangeTheSettingsSafely) {
    Prepare(40);  // the voices reach their ends, where the loop asks how each voice ends
    PlaybackWorker worker;
    worker.Start([&](int32_t reason) { finished = reason; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int i = 0; finished == 0 && std::chrono::steady_clock::now() < until; ++i) {
        ShowPlayMarkers();
        gVoiceDrumKind[0] = i % 2;
        gVoiceDrumKind[1] = 1 - i % 2;
        ui.poster.RunPosted();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(finished, kEndReasonEnd);
    worker.Join();
    EXPECT_FALSE(view.view.markerPlacements.empty());
    gVoiceDrumKind[0] = gVoiceDrumKind[1] = 0;
}

TEST_F(WorkerThreadTest, DestroyingTheWorkerStopsAndJoinsIt) {
    Prepare(2000);
    {
        PlaybackWorker worker;
        worker.Start(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(gWorkerThreadRunning.load());
}

}  // namespace
}  // namespace notarion
