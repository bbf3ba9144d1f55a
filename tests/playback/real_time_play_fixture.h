#pragma once
// The play commands with the real worker and the steady clock over a numbered voice 0 at 4/4 and
// tempo 60; the test is the user-interface thread and runs what the worker posts.
#include <chrono>
#include <functional>
#include <thread>

#include "model/measures.h"
#include "model/play_order.h"
#include "platform/clock.h"
#include "platform/ui_thread.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_view.h"
#include "playback_fixture.h"
#include "score_builder.h"

namespace notarion {

class RealTimePlayTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // The test world's fake clock stands still; these runs play in real time, so the
        // steady clock is put back before the play clock takes its anchor.
        SetClock(&steady);
        ResetPlayCommands();
        saved = CompilePerformanceOrder;
        CompilePerformanceOrder = CompileForPlay;
        gVoiceInfo[0].notationType = kVoiceJianpu;
        SetAudibleStart(60);
    }
    void TearDown() override {
        ResetPlayCommands();
        ui.poster.RunPosted();
        CompilePerformanceOrder = saved;
        SetClock(&clock.clock);
        PlaybackTest::TearDown();
    }

    // Whole notes at tempo 60: four seconds each.
    static void LongScore() {
        Note(3, 0, 1, 3);
        Note(5, 0, 2, 3);
    }
    // Runs what the worker posts until `done` holds (at most five seconds); whether it came to.
    bool RunPostedUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            ui.poster.RunPosted();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void (*saved)(int32_t) = nullptr;
    SteadyClock steady;
    ScopedUiPoster ui;
    ScopedPlaybackView view;
};

}  // namespace notarion
