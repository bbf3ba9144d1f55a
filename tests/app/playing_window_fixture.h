#pragma once
// The real main window with runs that play in real time: the steady clock, the real worker, the
// UI-thread poster run by the test, MIDI going to a recording output.
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

#include "app/form1_qt.h"
#include "app/main_window.h"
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

class PlayingWindowFixture : public AppTest {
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

    // Two numbered voices of quarter notes at tempo 60 in 4/4 from column 3 up to `endColumn`
    // along the first system, a barline through both at each of `barColumns`.
    static void TwoVoicesOfQuarters(int endColumn, std::initializer_list<int> barColumns = {}) {
        ScoreBuilder().Voices(2).LastLine(7).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(40);
        SetAudibleStart(60);
        for (int c = 3; c < endColumn; ++c) {
            if (std::find(barColumns.begin(), barColumns.end(), c) != barColumns.end()) {
                Bar(c, 0);
                Bar(c, 1);
                continue;
            }
            Note(c, 0, 1 << (c % 7), 12);  // degree flags 1, 2, 4 .. 64: do to ti
            Note(c, 1, 1 << ((c + 2) % 7), 12);
        }
    }
    // The main window over the score, shown and drawn.
    static Form1Window& ShowWindow() {
        Form1Window& form = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        form.resize(1000, 760);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        SettleEventLoop();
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

    // Runs what the worker posts, as Play does, until `reached` holds; false when it still does
    // not after `maxMs` milliseconds. A busy machine starts and plays a run late, so a test waits
    // for what it looks at instead of a fixed time.
    bool PlayUntil(const std::function<bool()>& reached, int maxMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        while (!reached()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            Play(5);
        }
        return true;
    }
    // True when the row marker of each of the first `rows` rows is shown and runs past the
    // row's first note.
    static bool MarkersRunPastTheFirstNote(size_t rows) {
        if (gRowMarkerLines.size() < rows) return false;
        for (size_t row = 0; row < rows; ++row) {
            const RowMarkerLine& m = gRowMarkerLines[row];
            if (!m.Visible || m.X2 <= m.X1 + 23) return false;
        }
        return true;
    }

    // Plays until the markers of the first `rows` rows run to a note and the first row's marker
    // then moves on to a later note; false when that does not happen within `maxMs`.
    bool PlayUntilTheMarkersMoveOn(size_t rows, int maxMs) {
        const auto start = std::chrono::steady_clock::now();
        if (!PlayUntil([rows] { return MarkersRunPastTheFirstNote(rows); }, maxMs)) return false;
        const int32_t first = gRowMarkerLines[0].X2;
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        return PlayUntil([rows, first] { return MarkersRunPastTheFirstNote(rows) && gRowMarkerLines[0].X2 > first; },
                         std::max(0, maxMs - static_cast<int>(spent.count())));
    }

    SteadyClock steady;
    ScopedUiPoster ui;
    ScopedRecordingMidiOut midi;
    void (*saved)(int32_t) = nullptr;
};

}  // namespace notarion
