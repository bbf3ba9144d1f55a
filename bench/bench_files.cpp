// Writes and reads a 200-page, 4-voice score with one verse of lyrics on every line: the file
// text of the writer and the reader of that text (checking, applying, repairing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/main_window.h"
#include "app/options.h"
#include "bench_score.h"
#include "base/codec.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/key_change.h"
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace {

using namespace notarion;

constexpr int kPages = 200;
constexpr int kVoices = 4;
constexpr int kSystemsPerPage = 4;
// 200 pages of 4 systems with 4 voices make 3200 lines; they are numbered from 0, so this is 3199
// and loops include it.
constexpr int kLastLine = kPages * kSystemsPerPage * kVoices - 1;

// Milliseconds a page over the timed loop that started at `start`: a plain number (an inverted
// rate would print seconds with a time suffix).
double MillisecondsPerPage(const benchmark::State& state,
                           std::chrono::steady_clock::time_point start) {
    // Wall time since `start`, so the caller takes `start` after its set-up and calls this
    // straight after the loop.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Ten passes that take 4000 ms in all give 4000 / (200 * 10) = 2 ms a page.
    return ms / (static_cast<double>(kPages) * static_cast<double>(state.iterations()));
}

void MakeScore() {
    BenchWorld();
    testworld::ResetWorld();
    testworld::ScoreBuilder().Voices(kVoices).LastLine(kLastLine).Notation(kVoiceJianpu).Build();
    gScoreTitle = u"长曲";
    for (int line = 0; line <= kLastLine; ++line) {
        // The callback varies two attributes of slot 23 by column, so the cells are not all alike:
        // column 10 gets 1 + 10 % 3 = 2 and 11, column 11 gets 3 and 0.
        FillDenseLine(line, [line](int column) {
            SetItemAttr(column, line, 23, 8, 1 + column % 3);
            SetItemAttr(column, line, 23, 7, column % 5 == 0 ? 11 : 0);
        });
        LyricTextOfLine(line) = u"春眠不觉晓处处闻啼鸟夜来风雨声花落知多少春眠不觉晓处处闻啼鸟";
    }
    // Pages count from 0, so the last of 200 is 199.
    gLastPageIndex = kPages - 1;
}

// Each pass builds the whole text and encodes it to GB18030, so both costs are in the time. The
// score is made before the clock starts.
void BM_WriteScore(benchmark::State& state) {
    MakeScore();
    size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string file = EncodeGb18030(ScoreFileText(u"long.mjp", 0, kLastLine, false));
        // Keeps the size of the latest pass; the byte total multiplies it by the passes, which
        // holds because the score does not change between them.
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["ms_per_page"] = MillisecondsPerPage(state, start);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ReadScore(benchmark::State& state) {
    MakeScore();
    // The bytes are made once, outside the timed loop, so the writer's cost stays out of the
    // reading figures.
    const std::string file = EncodeGb18030(ScoreFileText(u"long.mjp", 0, kLastLine, false));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool ok = ReadScoreBytes(file, u"long.mjp", 0);
        benchmark::DoNotOptimize(ok);
        // A refused file would give a misleadingly short time, so the run is reported as an error
        // instead.
        if (!ok) state.SkipWithError("score not read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(file.size()) * state.iterations());
    state.counters["ms_per_page"] = MillisecondsPerPage(state, start);
}

BENCHMARK(BM_WriteScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
