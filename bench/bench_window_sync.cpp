// The main window at rest and at a key, with a 401-page numbered score open in the real window
// (offscreen platform, 1024 x 768): the processor time the program spends in one idle minute
// (its editing timer ticking, nothing changing), the cost of one sync that finds nothing
// changed, and the time from a digit key arriving in the event queue to the page picture
// painted with the note it entered.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_input.h"
#include "app/print_commands_qt.h"
#include "base/codec.h"
#include "bench_score.h"
#include "files/score_file.h"
#include "input/key_entry.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/voices.h"
#include "render/page_redraw_entry.h"
#include "support/app_world.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kVoices = 4;
// Systems of four dense voices: 1002 of them are 401 pages in the window at zoom 1.
constexpr int kSystems = 1002;
constexpr int kWarmUpKeys = 3;
constexpr int kIdleSeconds = 60;

double ProcessCpuMs() {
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

// The window with the score open on its first page, shown and painted; made once.
Form1Window& OpenWindow() {
    static Form1Window* form = [] {
        BenchWorld();
        testworld::ResetAppWorld();
        InstallPrintCommands();
        Form1Window& window = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        const fs::path file = fs::temp_directory_path() / ("notarion-bench-sync-" + std::to_string(getpid()) + ".mjp");
        {
            ResetDocument();
            const int32_t lastLine = MakeBenchScore(kVoices, kSystems);
            for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
            for (int32_t line = 0; line <= lastLine; ++line) FillDenseLine(line);
            std::ofstream(file, std::ios::binary)
                << EncodeGb18030(ScoreFileText(file.filename().u16string(), 0, lastLine, false));
        }
        ResetDocument();
        OpenScoreFile(file.u16string());
        fs::remove(file);
        ComputeLineHeights(0);
        RedrawPageAt(0);
        window.resize(1024, 768);
        window.show();
        gTimer1Enabled = true;
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        return &window;
    }();
    return *form;
}

void IdleMinute(benchmark::State& state) {
    Form1Window& form = OpenWindow();
    (void)form;
    for (auto _ : state) {
        const double before = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        QEventLoop idle;
        QTimer::singleShot(kIdleSeconds * 1000, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpu = ProcessCpuMs() - before;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["cpu_ms_per_idle_minute"] = cpu * 60.0 / kIdleSeconds;
    }
    state.counters["pages"] = gLastPageIndex + 1;
}
BENCHMARK(IdleMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A sync of the window when nothing changed since the last: what every wait of the event loop
// costs at rest.
void SyncWithNothingChanged(benchmark::State& state) {
    Form1Window& form = OpenWindow();
    form.Sync();
    for (auto _ : state) form.Sync();
}
BENCHMARK(SyncWithNothingChanged)->Unit(benchmark::kMicrosecond);

void KeyToPaintedNote(benchmark::State& state) {
    Form1Window& form = OpenWindow();
    QWidget* page = form.findChild<QWidget*>(QStringLiteral("Pic0"));
    page->setFocus();
    gClickOnlyInput = 0;
    gSlideInputMode = 0;
    gJianpuKeyInput = 1;
    ResetEntryModes();
    gCursorColumn = gFirstNoteColumn + 1;
    gCursorLine = 0;
    PaintCounter counter;
    page->installEventFilter(&counter);
    int key = 0;
    // One digit key, from the event queue to the page painted with its note; the seconds taken.
    auto enterNote = [&] {
        const int painted = counter.paints;
        const auto digit = static_cast<Qt::Key>(Qt::Key_1 + key % 7);
        const QString text(QChar(u'1' + key % 7));
        ++key;
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::postEvent(page, new QKeyEvent(QEvent::KeyPress, digit, Qt::NoModifier, text));
        while (counter.paints == painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QCoreApplication::postEvent(page, new QKeyEvent(QEvent::KeyRelease, digit, Qt::NoModifier, text));
        QCoreApplication::processEvents();
        // Back to the start of the first line once it is full, so that every key lands on the
        // first page.
        if (gCursorColumn >= gEndColumn - 2 || gCursorLine != 0) {
            gCursorColumn = gFirstNoteColumn + 1;
            gCursorLine = 0;
        }
        return seconds;
    };
    for (int i = 0; i < kWarmUpKeys; ++i) enterNote();
    for (auto _ : state) state.SetIterationTime(enterNote());
    page->removeEventFilter(&counter);
    state.counters["pages"] = gLastPageIndex + 1;
}
BENCHMARK(KeyToPaintedNote)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    notarion::DestroyMainForm();
    return 0;
}
