// Opens one score 200 times in one process and reports the peak resident memory: each open
// must give the previous score's memory back, so the peak stays near that of a single open.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "app/options.h"
#include "base/text.h"
#include "bench_app.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/language.h"

namespace {

using namespace notarion;
using namespace notarion::bench;

// 462 lines of 13 barlines: 6006 barlines, each with a cell-data record after an open.
constexpr int kLastLine = 461;
// The counter name "peak_rss_MB_after_200_opens" carries this number as text, so change both
// together.
constexpr int kOpens = 200;

// Returns the path of the written file, or an empty path when writing fails; the caller must test
// for that before opening it.
std::filesystem::path WriteBarlineScore() {
    SetUpAppDocument();
    gVoiceInfo[0].notationType = 1;
    gSettingsFloats[kSettingLastLine] = kLastLine;
    // The grid is allocated before any cell is written, with room for 32 lines beyond the last.
    AllocateCellGrid(kLastLine + 32);
    gScoreTitle = u"bars";
    for (int line = 0; line <= kLastLine; ++line)
        for (int column = 6; column <= 54; column += 4) {
            // Each barline has a note in the column just before it: barlines in columns 6, 10, up
            // to 54, notes in 5, 9, up to 53.
            SetItemAttr(column - 1, line, kSlotMiddle, 2, kCodeJianpuNote);
            SetItemAttr(column - 1, line, kSlotMiddle, 3, 1);
            SetItemAttr(column - 1, line, kSlotMiddle, 6, 12);
            SetItemAttr(column, line, kSlotBarline, 2, kCodeBarline);
        }
    const auto file = BenchDir() / "bars.mjp";
    if (!WriteScoreFile(FromUtf8(file.string()), 0, kLastLine, false)) return {};
    return file;
}

void BM_Reopen200(benchmark::State& state) {
    const auto file = WriteBarlineScore();
    if (file.empty()) {
        state.SkipWithError("score not written");
        return;
    }
    const std::u16string path = FromUtf8(file.string());
    double afterFirst = 0;
    for (auto _ : state) {
        for (int i = 0; i < kOpens; ++i) {
            if (!OpenScoreFile(path)) {
                state.SkipWithError("score not opened");
                // This leaves only the inner loop. As the benchmark runs a single iteration, that
                // ends the timed work, and the counters and the removal of the folder below still
                // run.
                break;
            }
            // A peak never falls again, so the baseline has to be read right after the first open.
            // A second iteration would overwrite it with a peak that already includes 200 opens,
            // hence Iterations(1).
            if (i == 0) afterFirst = PeakRssMb();
        }
    }
    state.counters["cell_records"] = gCellDataCount;
    state.counters["peak_rss_MB_after_1_open"] = afterFirst;
    state.counters["peak_rss_MB_after_200_opens"] = PeakRssMb();
    std::error_code ec;
    // Removes the whole bench folder, not just the score; with the error code passed, a failed
    // removal does not throw.
    std::filesystem::remove_all(file.parent_path(), ec);
}

BENCHMARK(BM_Reopen200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
