// The main window at rest and at a key, with a 401-page numbered score open in the real window
// (offscreen platform, 1024 x 768): the processor time the program spends in one idle minute
// (its editing timer ticking, nothing changing), the cost of one sync that finds nothing
// changed, the time from a digit key reaching the application to the page picture painted with
// the note it entered, the scan that finds where the score ends, and the close of the window
// over the score opened and left unchanged.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QScrollBar>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/file_commands.h"
#include "app/main_window_input.h"
#include "app/recent_files.h"
#include "bench_window.h"
#include "render/page_redraw_entry.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kVoices = 4;
// Systems of four dense voices: 1002 of them are 401 pages in the window at zoom 1.
constexpr int kSystems = 1002;
constexpr int kWarmUpKeys = 3;
constexpr int kIdleSeconds = 60;
constexpr int kSettleMs = 20;

// Writes the 401-page score into `file`.
void Write401PageScore(const fs::path& file) { WriteDenseNumberedScore(file, kVoices, kSystems); }

// The window with the score open on its first page, shown and painted; made once.
Form1Window& OpenWindow() {
    static Form1Window* form = [] {
        Form1Window& window = MakeBenchWindow();
        const fs::path file = fs::temp_directory_path() / ("notarion-bench-sync-" + std::to_string(getpid()) + ".mjp");
        Write401PageScore(file);
        ResetDocument();
        OpenScoreFile(file.u16string());
        fs::remove(file);
        ComputeLineHeights(0);
        RedrawPageAt(0);
        ShowBenchWindow(window, 500);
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
        Settle(kIdleSeconds * 1000);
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
    StartTypingOn(page);
    gCursorColumn = gFirstNoteColumn + 1;
    gCursorLine = 0;
    PaintCounter counter;
    page->installEventFilter(&counter);
    // Installed last, it sees a key first.
    KeyArrival arrival;
    qApp->installEventFilter(&arrival);
    int key = 0;
    // One digit key on the first row, from the event queue to the page painted with its note;
    // the seconds taken.
    auto enterNote = [&] { return TypeDigit(page, counter, arrival, key, 0, kSettleMs).seconds; };
    for (int i = 0; i < kWarmUpKeys; ++i) enterNote();
    for (auto _ : state) state.SetIterationTime(enterNote());
    page->removeEventFilter(&counter);
    qApp->removeEventFilter(&arrival);
    state.counters["pages"] = gLastPageIndex + 1;
}
BENCHMARK(KeyToPaintedNote)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// Where the score ends is found again from the cells before every page is drawn: the scan over
// the 401 pages with the score in the processor's cache, and after other work has pushed it out
// (as between two keys).
void FindFinalBarlineWarm(benchmark::State& state) {
    OpenWindow();
    for (auto _ : state) {
        int32_t column = 0;
        benchmark::DoNotOptimize(FindFinalBarline(column));
    }
}
BENCHMARK(FindFinalBarlineWarm)->Unit(benchmark::kMicrosecond);

void FindFinalBarlineCold(benchmark::State& state) {
    OpenWindow();
    std::vector<char> other(size_t{64} << 20);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 64) ++other[i];
        state.ResumeTiming();
        int32_t column = 0;
        benchmark::DoNotOptimize(FindFinalBarline(column));
    }
}
BENCHMARK(FindFinalBarlineCold)->Iterations(30)->Unit(benchmark::kMicrosecond);

// Leaving the 401-page score unchanged, as a user leaves it: the score opened from the recent
// files (the first entry of the file menu's list), the window shown and the program idle for
// half a second, the first pages looked through, then the window's close box: the save question
// finds nothing to ask, and the window unloads. The time of the close alone; the save questions
// asked are counted (none is).
// It closes the window, so it runs last.
void CloseUnchangedScore(benchmark::State& state) {
    Form1Window& form = OpenWindow();
    const fs::path file = fs::temp_directory_path() / ("notarion-bench-close-" + std::to_string(getpid()) + ".mjp");
    Write401PageScore(file);
    const size_t boxesBefore = BenchWorld().boxes.boxes.shown.size();
    for (auto _ : state) {
        gSettingsFloats[kSettingExiting] = 0.0f;
        KSLQM[0] = file.u16string();
        KSLQM_Click(0);
        form.show();
        Settle(500);
        // The user looks through the first pages and goes back to the first.
        if (auto* pages = form.findChild<QScrollBar*>(QStringLiteral("VScroll1"))) {
            for (int page : {1, 2, 3, 4, 0}) {
                pages->setValue(page);
                Settle(50);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        form.close();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (form.isVisible()) {
            state.SkipWithError("the window stayed open");
            break;
        }
    }
    size_t questions = 0;
    const auto& shown = BenchWorld().boxes.boxes.shown;
    for (size_t i = boxesBefore; i < shown.size(); ++i) questions += shown[i].text == gMsgFileModifiedSave;
    state.counters["save_questions"] = static_cast<double>(questions);
    state.counters["pages"] = gLastPageIndex + 1;
    fs::remove(file);
}
BENCHMARK(CloseUnchangedScore)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) { return notarion::RunWindowBenchmarks(argc, argv); }
