// What a page costs in the main window wherever it stands in a long score: the dense four-voice
// numbered scores of 51, 201 and 401 pages (bench_page_cost.cpp) opened in the real window
// (offscreen platform, 1024 x 768), then
// - ScrollPages/pages/where: twenty scrolls of one page each, back and forth between the first
//   two pages (where 0) or the last two (where 1), each from the scroll bar's new value to the
//   page picture painted;
// - TypeAtPage/pages/where/short: a digit key on the first row of the first page (where 0) or
//   of the last page (where 1), from the key reaching the application to the page painted with
//   its note, on the dense score or (short 1) on the one of short measures (EditAndUndoAtPage);
// - EditAndUndoAtPage/pages/short: on the last page, a digit key (as TypeAtPage) and its undo
//   (the menu's command, as Ctrl+Z gives it), each to the page painted, on the dense score and on
//   one of short measures (twelve sixteenths in 4/4, short 1); goal: the same at 51 and 401
//   pages. Counted by callgrind with --toggle-collect on EditAndUndo;
// - PrintFromWindow/pages: every page printed to a PDF file at 600 dpi through the print
//   command's page loop, the window standing (its page drawn again after the print).
// Each reports its wall time (the benchmark's time) and the processor time of the program
// (cpu_ms). Goal: the last page costs as much as the first, and either the same at 51, 201 and
// 401 pages. Compare a build with another by running both, interleaved. NOTARION_BENCH_SCORE_DIR
// keeps the scores in a folder as bench_page_cost does (for a run under valgrind).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QAction>
#include <QScrollBar>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_window.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "render/page_redraw_entry.h"
#include "support/pdf_job_window.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kVoices = 4;
constexpr int kSettleMs = 20;
constexpr int kScrolls = 20;

int SystemsFor(int pages) {
    switch (pages) {
        case 51: return 127;
        case 201: return 502;
        default: return 1002;
    }
}

Form1Window& Window() {
    static Form1Window* form = [] {
        Form1Window& window = MakeBenchWindow();
        ShowBenchWindow(window, 300);
        return &window;
    }();
    return *form;
}

// The window with the score of `pages` pages opened afresh, on its first page: the dense score,
// or the one of short measures.
Form1Window& OpenScore(int pages, bool shortMeasures = false) {
    Form1Window& window = Window();
    const std::string name =
        "notarion-bench-page-cost-" + std::to_string(pages) + (shortMeasures ? "-short" : "") + ".mjp";
    const char* kept = std::getenv("NOTARION_BENCH_SCORE_DIR");
    const fs::path file = kept ? fs::path(kept) / name
                               : fs::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
    if (!fs::exists(file)) WriteDenseNumberedScore(file, kVoices, SystemsFor(pages), shortMeasures);
    ResetDocument();
    OpenScoreFile(file.u16string());
    if (!kept) fs::remove(file);
    ComputeLineHeights(0);
    RedrawPageAt(0);
    Settle(300);
    return window;
}

// The window with the score of the benchmark's first argument (pages) opened afresh, the paints
// of its page picture counted while this stands.
struct OpenedScore {
    explicit OpenedScore(const benchmark::State& state, bool shortMeasures = false)
        : form(OpenScore(static_cast<int>(state.range(0)), shortMeasures)),
          page(form.findChild<QWidget*>(QStringLiteral("Pic0"))) {
        page->installEventFilter(&counter);
    }
    ~OpenedScore() { page->removeEventFilter(&counter); }
    OpenedScore(const OpenedScore&) = delete;
    OpenedScore& operator=(const OpenedScore&) = delete;

    Form1Window& form;
    QWidget* page;
    PaintCounter counter;
};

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

// Runs `work` once as the benchmark's iteration, its wall time the iteration's time; the
// processor milliseconds the program used meanwhile.
template <class Work>
double TimedIteration(benchmark::State& state, Work&& work) {
    const double cpuBefore = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ProcessCpuMs() - cpuBefore;
}

void ScrollPages(benchmark::State& state) {
    const bool last = state.range(1) != 0;
    OpenedScore score(state);
    const int base = last ? gLastPageIndex - 1 : 0;
    ShowPage(score.form, score.counter, base + 1);
    double cpu = 0;
    for (auto _ : state) cpu += TimedIteration(state, [&] { ScrollBackAndForth(score.form, score.counter, base); });
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
}
BENCHMARK(ScrollPages)->ArgsProduct({{51, 201, 401}, {0, 1}})->ArgNames({"pages", "last"})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void TypeAtPage(benchmark::State& state) {
    const bool last = state.range(1) != 0;
    OpenedScore score(state, state.range(2) != 0);
    const int shown = last ? gLastPageIndex : 0;
    ShowPage(score.form, score.counter, shown);
    StartTypingOn(score.page);
    const int32_t line = ShownToLine(gPageTable[shown].firstLine);
    PutEntryCursor(gFirstNoteColumn + 1, line);
    KeyArrival arrival;
    qApp->installEventFilter(&arrival);
    int key = 0;
    double cpu = 0;
    for (int i = 0; i < 3; ++i) TypeDigit(score.page, score.counter, arrival, key, line, kSettleMs);
    for (auto _ : state) {
        const KeyCost cost = TypeDigit(score.page, score.counter, arrival, key, line, kSettleMs);
        state.SetIterationTime(cost.seconds);
        cpu += cost.cpuMs;
    }
    qApp->removeEventFilter(&arrival);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["page"] = gCurrentPage + 1;
    state.counters["page_lines"] = gPageTable[shown].lineCount;
    state.counters["first_line"] = gPageTable[shown].firstLine;
}
BENCHMARK(TypeAtPage)->ArgsProduct({{51, 201, 401}, {0, 1}, {0}})->Args({51, 1, 1})->Args({401, 1, 1})
    ->ArgNames({"pages", "last", "short"})
    ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The undo command as the menu gives it, to the page painted again; the window then settles as
// after a key.
[[gnu::noinline]] void UndoLastEdit(const PaintCounter& counter, QAction* undo) {
    const int painted = counter.paints;
    undo->trigger();
    WaitForPaint(counter, painted);
    Settle(kSettleMs);
}

// A digit key on the row `line` and its undo (a profiler can count them alone).
[[gnu::noinline]] KeyCost EditAndUndo(OpenedScore& score, KeyArrival& arrival, QAction* undo, int& key,
                                      int32_t line) {
    const double cpuBefore = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    TypeDigit(score.page, score.counter, arrival, key, line, kSettleMs);
    UndoLastEdit(score.counter, undo);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), ProcessCpuMs() - cpuBefore};
}

void EditAndUndoAtPage(benchmark::State& state) {
    OpenedScore score(state, state.range(1) != 0);
    const int shown = gLastPageIndex;
    ShowPage(score.form, score.counter, shown);
    StartTypingOn(score.page);
    auto* undo = score.form.findChild<QAction*>(QStringLiteral("undofh"));
    if (undo == nullptr) {
        state.SkipWithError("no undo command");
        return;
    }
    const int32_t line = ShownToLine(gPageTable[shown].firstLine);
    PutEntryCursor(gFirstNoteColumn + 1, line);
    KeyArrival arrival;
    qApp->installEventFilter(&arrival);
    int key = 0;
    double cpu = 0;
    for (int i = 0; i < 3; ++i) EditAndUndo(score, arrival, undo, key, line);
    for (auto _ : state) {
        const KeyCost cost = EditAndUndo(score, arrival, undo, key, line);
        state.SetIterationTime(cost.seconds);
        cpu += cost.cpuMs;
    }
    qApp->removeEventFilter(&arrival);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["page"] = gCurrentPage + 1;
    state.counters["page_lines"] = gPageTable[shown].lineCount;
    state.counters["measures"] = gMeasureCount;
}
BENCHMARK(EditAndUndoAtPage)->ArgsProduct({{51, 401}, {0, 1}})->ArgNames({"pages", "short"})
    ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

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
        PdfPrintResult result{};
        cpu += TimedIteration(state, [&] { result = PrintWhole(name); });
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

int main(int argc, char** argv) { return notarion::RunWindowBenchmarks(argc, argv); }
