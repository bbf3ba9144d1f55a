// What a page costs in the main window wherever it stands in a long score: the dense four-voice
// numbered scores of 51, 201 and 401 pages (bench_page_cost.cpp) opened in the real window
// (offscreen platform, 1024 x 768), then
// - ScrollPages/pages/where: twenty scrolls of one page each, back and forth between the first
//   two pages (where 0) or the last two (where 1), each from the scroll bar's new value to the
//   page picture painted;
// - TypeAtPage/pages/where: a digit key on the first page (where 0) or the last page (where 1),
//   from the key reaching the application to the page painted with its note;
// - PrintFromWindow/pages: every page printed to a PDF file at 600 dpi through the print
//   command's page loop, the window standing (its page drawn again after the print).
// Each reports its wall time (the benchmark's time) and the processor time of the program
// (cpu_ms). Goal: the last page costs as much as the first, and either the same at 51, 201 and
// 401 pages. Compare a build with another by running both, interleaved. NOTARION_BENCH_SCORE_DIR
// keeps the scores in a folder as bench_page_cost does (for a run under valgrind).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/print_commands_qt.h"
#include "base/codec.h"
#include "bench_score.h"
#include "files/score_file.h"
#include "input/key_entry.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/voices.h"
#include "render/page_redraw_entry.h"
#include "support/app_world.h"
#include "support/pdf_job_window.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kVoices = 4;
constexpr int kSettleMs = 20;
constexpr int kScrolls = 20;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int SystemsFor(int pages) {
    switch (pages) {
        case 51: return 127;
        case 201: return 502;
        default: return 1002;
    }
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Runs the event loop until the page picture has been painted again (a profiler can count it
// alone).
[[gnu::noinline]] void WaitForPaint(const PaintCounter& counter, int painted) {
    while (counter.paints == painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

class KeyArrival : public QObject {
public:
    std::optional<std::chrono::steady_clock::time_point> at;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !at) at = std::chrono::steady_clock::now();
        return false;
    }
};

void Settle(int ms) {
    QEventLoop settle;
    QTimer::singleShot(ms, &settle, &QEventLoop::quit);
    settle.exec();
}

Form1Window& Window() {
    static Form1Window* form = [] {
        BenchWorld();
        testworld::ResetAppWorld();
        InstallPrintCommands();
        Form1Window& window = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        window.resize(1024, 768);
        window.show();
        gTimer1Enabled = true;
        Settle(300);
        return &window;
    }();
    return *form;
}

// The window with the score of `pages` pages opened afresh, on its first page.
Form1Window& OpenScore(int pages) {
    Form1Window& window = Window();
    const std::string name = "notarion-bench-page-cost-" + std::to_string(pages) + ".mjp";
    const char* kept = std::getenv("NOTARION_BENCH_SCORE_DIR");
    const fs::path file = kept ? fs::path(kept) / name
                               : fs::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
    if (!fs::exists(file)) {
        ResetDocument();
        const int32_t lastLine = MakeBenchScore(kVoices, SystemsFor(pages));
        for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
        for (int32_t line = 0; line <= lastLine; ++line) FillDenseLine(line);
        std::ofstream(file, std::ios::binary)
            << EncodeGb18030(ScoreFileText(file.filename().u16string(), 0, lastLine, false));
    }
    ResetDocument();
    OpenScoreFile(file.u16string());
    if (!kept) fs::remove(file);
    ComputeLineHeights(0);
    RedrawPageAt(0);
    Settle(300);
    return window;
}

QScrollBar* PageScrollBar(Form1Window& form) { return form.findChild<QScrollBar*>(QStringLiteral("VScroll1")); }

// Shows page `page` and waits until the page picture has been painted.
void ShowPage(Form1Window& form, PaintCounter& counter, int page) {
    QScrollBar* bar = PageScrollBar(form);
    if (bar->value() == page) return;
    const int painted = counter.paints;
    bar->setValue(page);
    while (counter.paints == painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Twenty scrolls between pages `base` and `base` + 1 (a profiler can count them alone).
[[gnu::noinline]] void ScrollBackAndForth(Form1Window& form, PaintCounter& counter, int base) {
    for (int i = 0; i < kScrolls; ++i) ShowPage(form, counter, base + (i % 2));
}

void ScrollPages(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const bool last = state.range(1) != 0;
    Form1Window& form = OpenScore(pages);
    QWidget* page = form.findChild<QWidget*>(QStringLiteral("Pic0"));
    PaintCounter counter;
    page->installEventFilter(&counter);
    const int base = last ? gLastPageIndex - 1 : 0;
    ShowPage(form, counter, base + 1);
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        ScrollBackAndForth(form, counter, base);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += ProcessCpuMs() - cpuBefore;
    }
    page->removeEventFilter(&counter);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
}
BENCHMARK(ScrollPages)->ArgsProduct({{51, 201, 401}, {0, 1}})->ArgNames({"pages", "last"})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void TypeAtPage(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const bool last = state.range(1) != 0;
    Form1Window& form = OpenScore(pages);
    QWidget* page = form.findChild<QWidget*>(QStringLiteral("Pic0"));
    PaintCounter counter;
    page->installEventFilter(&counter);
    const int shown = last ? gLastPageIndex : 0;
    ShowPage(form, counter, shown);
    page->setFocus();
    gClickOnlyInput = 0;
    gSlideInputMode = 0;
    gJianpuKeyInput = 1;
    ResetEntryModes();
    const int32_t line = ShownToLine(gPageTable[shown].firstLine);
    gCursorColumn = gFirstNoteColumn + 1;
    gCursorLine = line;
    KeyArrival arrival;
    qApp->installEventFilter(&arrival);
    int key = 0;
    double cpu = 0;
    auto enterNote = [&] {
        const int painted = counter.paints;
        const auto digit = static_cast<Qt::Key>(Qt::Key_1 + key % 7);
        const QString text(QChar(u'1' + key % 7));
        ++key;
        arrival.at.reset();
        const double cpuBefore = ProcessCpuMs();
        QCoreApplication::postEvent(page, new QKeyEvent(QEvent::KeyPress, digit, Qt::NoModifier, text));
        WaitForPaint(counter, painted);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *arrival.at).count();
        const double used = ProcessCpuMs() - cpuBefore;
        QCoreApplication::postEvent(page, new QKeyEvent(QEvent::KeyRelease, digit, Qt::NoModifier, text));
        Settle(kSettleMs);
        // Back to the start of the line once it is full, so that every key lands on the page.
        if (gCursorColumn >= gEndColumn - 2 || gCursorLine != line) {
            gCursorColumn = gFirstNoteColumn + 1;
            gCursorLine = line;
        }
        return std::pair{seconds, used};
    };
    for (int i = 0; i < 3; ++i) enterNote();
    for (auto _ : state) {
        const auto [seconds, used] = enterNote();
        state.SetIterationTime(seconds);
        cpu += used;
    }
    page->removeEventFilter(&counter);
    qApp->removeEventFilter(&arrival);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["page"] = gCurrentPage + 1;
}
BENCHMARK(TypeAtPage)->ArgsProduct({{51, 201, 401}, {0, 1}})->ArgNames({"pages", "last"})
    ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The print the loop times (a profiler can count it alone).
[[gnu::noinline]] PdfPrintResult PrintWhole(const QString& pdf) { return PrintPagesToPdf(pdf, false, gLastPageIndex); }

void PrintFromWindow(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    OpenScore(pages);
    const fs::path pdf = fs::temp_directory_path() / ("notarion-bench-page-window-" + std::to_string(getpid()) + ".pdf");
    const QString name = QString::fromStdString(pdf.string());
    // The printer support is loaded before the timing.
    PrintPagesToPdf(name, false, 0);
    Settle(100);
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        const PdfPrintResult result = PrintWhole(name);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += ProcessCpuMs() - cpuBefore;
        if (result.outcome != PrintOutcome::Done || result.failed) {
            state.SkipWithError("the print failed");
            break;
        }
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["ms_per_page"] = cpu / static_cast<double>(state.iterations()) / (gLastPageIndex + 1);
    std::error_code ec;
    fs::remove(pdf, ec);
}
BENCHMARK(PrintFromWindow)->Arg(51)->Arg(201)->Arg(401)->ArgName("pages")->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    notarion::DestroyMainForm();
    notarion::UninstallPrintCommands();
    return 0;
}
