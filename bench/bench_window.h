#pragma once
// Set-up shared by the benchmarks that time the real main window (offscreen platform, 1024 x
// 768): the window made as the program makes it, the dense four-voice numbered score written
// into a file, counters of the page picture's paints and of a key's arrival, a digit key typed
// on the page, the processor time of the program, and the main. A benchmark that uses it links
// notarion_app, notarion_app_qt and notarion_files (its .deps).
#include <benchmark/benchmark.h>

#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/print_commands_qt.h"
#include "base/codec.h"
#include "bench_score.h"
#include "files/score_file.h"
#include "input/key_entry.h"
#include "input/pointer_tracking.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/score_helpers.h"
#include "model/voices.h"
#include "support/app_world.h"

namespace notarion {

// The processor time of the whole program so far, in milliseconds.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Counts the paints of the page picture.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Notes when a key press reaches the application, before any of its filters acts on it.
class KeyArrival : public QObject {
public:
    std::optional<std::chrono::steady_clock::time_point> at;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !at) at = std::chrono::steady_clock::now();
        return false;
    }
};

// Runs the event loop for `ms` milliseconds.
inline void Settle(int ms) {
    QEventLoop settle;
    QTimer::singleShot(ms, &settle, &QEventLoop::quit);
    settle.exec();
}

// Runs the event loop until the page picture has been painted again (a profiler can count it
// alone).
[[gnu::noinline]] inline void WaitForPaint(const PaintCounter& counter, int painted) {
    while (counter.paints == painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The main window made and loaded as the program starts it, over the benchmarks' world with
// the application's part reset; not shown yet.
inline Form1Window& MakeBenchWindow() {
    BenchWorld();
    testworld::ResetAppWorld();
    InstallPrintCommands();
    Form1Window& window = CreateMainForm();
    InstallMainWindowPorts();
    Form_Load();
    return window;
}

// The window shown at 1024 x 768 with its editing timer on, the event loop run for `settleMs`.
inline void ShowBenchWindow(Form1Window& window, int settleMs) {
    window.resize(1024, 768);
    window.show();
    gTimer1Enabled = true;
    Settle(settleMs);
}

// Writes a numbered score of `voices` dense voices and `systems` systems into `file`: eighths,
// or sixteenths where `shortMeasures` (FillShortMeasureLine).
inline void WriteDenseNumberedScore(const std::filesystem::path& file, int voices, int systems,
                                    bool shortMeasures = false) {
    ResetDocument();
    const int32_t lastLine = MakeBenchScore(voices, systems);
    for (int v = 0; v < voices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
    for (int32_t line = 0; line <= lastLine; ++line) {
        if (shortMeasures) FillShortMeasureLine(line);
        else FillDenseLine(line);
    }
    std::ofstream(file, std::ios::binary)
        << EncodeGb18030(ScoreFileText(file.filename().u16string(), 0, lastLine, false));
}

// The page picture focused and its keys entering numbered notes as they are typed, the entry
// modes reset.
inline void StartTypingOn(QWidget* page) {
    page->setFocus();
    gClickOnlyInput = 0;
    gSlideInputMode = 0;
    gJianpuKeyInput = 1;
    ResetEntryModes();
}

// The entry cursor at `column` of the shown row `shownLine`, the entry line marker on that row as
// a click there puts it: a numbered note typed goes to the marked row.
inline void PutEntryCursor(int32_t column, int32_t shownLine) {
    gCursorColumn = column;
    gCursorLine = shownLine;
    ShowInputLineMarker(shownLine);
}

// What a digit key cost: the seconds from the key reaching the application to the page painted
// with its note, and the processor milliseconds the program used meanwhile.
struct KeyCost {
    double seconds = 0;
    double cpuMs = 0;
};

// Types the digit key 1 to 7 of `key` (counted on) on `page`, in the row `line`: from the event
// queue to the page painted with its note. The time runs from the key reaching the application,
// as a key from the keyboard reaches it when the loop wakes: the posted key waits behind the
// loop's own turn (and the sync that comes with it), which in the running program is over before
// the key comes. The window settles for `settleMs` after the release as it does between a user's
// keys (the fastest typing leaves some 100 ms), so that what the release changed is shown before
// the next key, not counted in its time. Back to the start of the row once it is full, so that
// every key lands on its page.
[[gnu::noinline]] inline KeyCost TypeDigit(QWidget* page, const PaintCounter& counter, KeyArrival& arrival, int& key, int32_t line,
                         int settleMs) {
    const int painted = counter.paints;
    const auto digit = static_cast<Qt::Key>(Qt::Key_1 + key % 7);
    const QString text(QChar(u'1' + key % 7));
    ++key;
    arrival.at.reset();
    const double cpuBefore = ProcessCpuMs();
    QCoreApplication::postEvent(page, new QKeyEvent(QEvent::KeyPress, digit, Qt::NoModifier, text));
    WaitForPaint(counter, painted);
    KeyCost cost;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *arrival.at).count();
    cost.cpuMs = ProcessCpuMs() - cpuBefore;
    QCoreApplication::postEvent(page, new QKeyEvent(QEvent::KeyRelease, digit, Qt::NoModifier, text));
    Settle(settleMs);
    if (gCursorColumn >= gEndColumn - 2 || gCursorLine != line) PutEntryCursor(gFirstNoteColumn + 1, line);
    return cost;
}

// The main of the window benchmarks: a widget application on the offscreen platform (unless one
// is chosen), the benchmarks the command line selects, then the window destroyed and the print
// commands' preview with it while the application still stands.
inline int RunWindowBenchmarks(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyMainForm();
    UninstallPrintCommands();
    return 0;
}

}  // namespace notarion
