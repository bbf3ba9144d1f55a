// What a page costs wherever it stands in a long score, and what a print of the whole score
// costs as the score grows. The scores are dense four-voice numbered scores of 51, 201 and 401
// pages at zoom 1 (127, 502 and 1002 systems, a barline every 13th column), each written once into
// the temporary folder; the "changes" scores also carry settings changes at the start (a tempo at
// measure 1, a voice's instrument at measure 3), so that every later measure stands under them.
// - DrawPage/pages/where/changes: the redraw of the first (where 0) or the last page (where 1)
//   of the opened score; goal: the last page of 401 within 5 % of the first, with and without
//   changes, and the same at 51, 201 and 401 pages.
// - PrintScore/pages: every page of the score printed to a PDF file at 600 dpi through the print
//   command's own page loop; goal: time per page the same at 51, 201 and 401 pages.
// Compare a build with another by running both, interleaved, with the same arguments. With
// NOTARION_BENCH_SCORE_DIR set, the scores are kept in that folder and read from there when they
// are already written: a run under valgrind then reads scores a plain run wrote (valgrind's
// emulation garbles the system converter's output past 2 MB, and the score would open cut short).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "base/codec.h"
#include "base/numeric.h"
#include "bench_gui_main.h"
#include "bench_page_targets.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "playback/barline_effects.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "render/page_redraw.h"
#include "render/page_redraw_port.h"
#include "render/print_pages.h"
#include "render/render_device.h"
#include "support/pdf_job_window.h"
#include "texts/language.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kVoices = 4;

// Systems of four dense voices for 51, 201 and 401 pages at zoom 1.
int SystemsFor(int pages) {
    switch (pages) {
        case 51: return 127;
        case 201: return 502;
        default: return 1002;
    }
}

std::map<std::pair<int, bool>, fs::path>& Written() {
    static std::map<std::pair<int, bool>, fs::path> written;
    return written;
}

// The score of `pages` pages, with settings changes or not: written once, its path.
const fs::path& Score(int pages, bool changes) {
    auto& path = Written()[{pages, changes}];
    if (!path.empty()) return path;
    const std::string name = "notarion-bench-page-cost-" + std::to_string(pages) + (changes ? "c" : "") + ".mjp";
    if (const char* kept = std::getenv("NOTARION_BENCH_SCORE_DIR")) {
        path = fs::path(kept) / name;
        if (fs::exists(path)) return path;
    } else {
        path = fs::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
    }
    ScopedMessageBoxes boxes;
    BenchWorld();
    ResetDocument();
    const int32_t lastLine = MakeBenchScore(kVoices, SystemsFor(pages));
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 0};
    for (int32_t line = 0; line <= lastLine; ++line) FillDenseLine(line);
    if (changes) {
        MeasureState& opening = MeasureStateAt(0);
        opening.changeFlag = 1;
        opening.tempo = 96;
        opening.meterNumerator = 4;
        opening.meterDenominator = 4;
        MeasureState tempo = opening;
        tempo.tempo = 120;
        MeasureStateAt(1) = tempo;
        MeasureState instrument = tempo;
        instrument.voiceProgram[1] = 40;
        MeasureStateAt(3) = instrument;
    }
    std::ofstream(path, std::ios::binary)
        << EncodeGb18030(ScoreFileText(path.filename().u16string(), 0, lastLine, false));
    ResetDocument();
    return path;
}

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    BenchWorld();
    // The barlines take the measure settings in force as the program's drawing does.
    InstallBarlineEffects();
    LoadPageDrawing();
}

// Opens the score and draws its first page, as a user finds it.
bool Open(benchmark::State& state, PageTargets& targets, int pages, bool changes) {
    if (!OpenScoreFile(Score(pages, changes).u16string())) {
        state.SkipWithError("the score did not open");
        return false;
    }
    targets.Layout();
    return true;
}

// The redraw the loop times, apart from the one before it (a profiler can count it alone).
[[gnu::noinline]] void RedrawTimed() {
    int32_t a = 0, b = 0, c = 0, d = 0;
    RedrawPage(a, b, c, d);
}

void BM_DrawPage(benchmark::State& state) {
    Prepare();
    const int pages = static_cast<int>(state.range(0));
    const bool last = state.range(1) != 0;
    const bool changes = state.range(2) != 0;
    ScopedMessageBoxes boxes;
    ScopedPageRedrawWindow window;
    PageTargets targets;
    if (!Open(state, targets, pages, changes)) return;
    window.window.pageScrollValue = last ? gLastPageIndex : 0;
    // The page as a user finds it: drawn before, and what the first drawing wrote drawn again.
    for (int i = 0; i < 2; ++i) {
        int32_t a = 0, b = 0, c = 0, d = 0;
        RedrawPage(a, b, c, d);
    }
    for (auto _ : state) {
        RedrawTimed();
        benchmark::DoNotOptimize(targets.page.Picture().constBits());
    }
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["page"] = gCurrentPage + 1;
    state.counters["lines"] = gPageTable[gCurrentPage].lineCount;
}
BENCHMARK(BM_DrawPage)
    ->ArgsProduct({{51, 201, 401}, {0, 1}, {0, 1}})
    ->ArgNames({"pages", "last", "changes"})
    ->Unit(benchmark::kMillisecond);

// The print the loop times, apart from the one before it (a profiler can count it alone).
[[gnu::noinline]] PdfPrintResult PrintTimed(const QString& pdf) { return PrintPagesToPdf(pdf, false, gLastPageIndex); }

void BM_PrintScore(benchmark::State& state) {
    Prepare();
    const int pages = static_cast<int>(state.range(0));
    ScopedMessageBoxes boxes;
    ScopedPageRedrawWindow window;
    PageTargets targets;
    if (!Open(state, targets, pages, false)) return;
    const fs::path pdf = fs::temp_directory_path() / ("notarion-bench-page-cost-" + std::to_string(getpid()) + ".pdf");
    const QString pdfName = QString::fromStdString(pdf.string());
    // The printer support and the fonts are loaded before the timing.
    PrintPagesToPdf(pdfName, false, 0);
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const PdfPrintResult result = PrintTimed(pdfName);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (result.outcome != PrintOutcome::Done || result.failed) {
            state.SkipWithError("the print failed");
            break;
        }
    }
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["ms_per_page"] = ms / static_cast<double>(state.iterations()) / (gLastPageIndex + 1);
    std::error_code ec;
    fs::remove(pdf, ec);
}
BENCHMARK(BM_PrintScore)->Arg(51)->Arg(201)->Arg(401)->ArgName("pages")->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    const int result = notarion::RunGuiBenchmarks(argc, argv, notarion::BenchWorldFirst::kYes);
    std::error_code ec;
    if (!std::getenv("NOTARION_BENCH_SCORE_DIR"))
        for (const auto& [key, path] : notarion::Written()) std::filesystem::remove(path, ec);
    return result;
}
