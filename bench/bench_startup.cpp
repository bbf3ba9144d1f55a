// Process start to main window shown: the program run unattended under the offscreen platform,
// once with an empty score and once with a 100-page score named on its command line; the
// median of seven runs is the figure. Then the program's resident memory once its window is
// shown and its soundfont loaded: empty, and with a 1000-system score. Last, the 401-page score
// opened from the command line: the time to the window shown and the resident memory, against
// another build of the program when NOTARION_BENCH_BASELINE names it.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/options.h"
#include "base/codec.h"
#include "bench_score.h"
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
#include "platform/midi_out.h"
#include "platform/msgbox.h"
#include "platform/process_memory.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace {

using namespace notarion;
namespace fs = std::filesystem;

constexpr int kPages = 100;
constexpr int kVoices = 4;
constexpr int kSystemsPerPage = 4;

class QuietBoxes : public MessageBoxes {
public:
    int Show(std::u16string_view, std::u16string_view, MsgButtons, MsgIcon) override {
        return kAnswerNo;
    }
};

fs::path Program() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "notarion";
}

fs::path Folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("notarion-bench-start-" + std::to_string(getpid()));
        fs::create_directories(d / "data");
        return d;
    }();
    return dir;
}

// A score of `systems` systems of four numbered voices, every column a note, written once.
fs::path ScoreOfSystems(int systems) {
    const fs::path file = Folder() / ("systems" + std::to_string(systems) + ".mjp");
    if (fs::exists(file)) return file;
    static QuietBoxes boxes;
    static FakeFontCatalog fonts;
    SetMessageBoxes(&boxes);
    fonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
    SetFontCatalog(&fonts);
    Form1.Width = 15000;
    ApplyGlobalTexts();
    ResetDocument();
    const int lastLine = systems * kVoices - 1;
    gVoiceCount = kVoices;
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v].notationType = 1;
    gSettingsFloats[kSettingLastLine] = lastLine;
    AllocateCellGrid(lastLine + 32);
    gScoreTitle = u"长曲";
    for (int line = 0; line <= lastLine; ++line) FillDenseLine(line);
    std::ofstream(file, std::ios::binary)
        << EncodeGb18030(ScoreFileText(file.filename().u16string(), 0, lastLine, false));
    return file;
}

// A 100-page numbered score of four voices, every column a note, written once.
fs::path LongScore() { return ScoreOfSystems(kPages * kSystemsPerPage); }

std::string Command(const std::string& argument, const char* extraEnvironment,
                    const fs::path& program = Program()) {
    return std::string(extraEnvironment) + " NOTARION_QUIT_WHEN_SHOWN=1 QT_QPA_PLATFORM=offscreen "
           "NOTARION_DATA_DIR='" + (Folder() / "data").string() + "' XDG_DATA_HOME='" +
           (Folder() / "share").string() + "' '" + program.string() + "' " + argument +
           " 2>/dev/null";
}

// Runs the program once; the time from its launch to the line it prints when its main window
// is shown (the program then goes on to end, untimed). The line that starts with `wanted`
// comes back in `line`. Negative when the line never came.
double RunUntilLine(const std::string& command, const char* wanted, std::string& line) {
    const auto start = std::chrono::steady_clock::now();
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return -1;
    double seconds = -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        if (seconds < 0 && std::strncmp(buffer, "notarion: window shown", 22) == 0)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (std::strncmp(buffer, wanted, std::strlen(wanted)) == 0) line = buffer;
    }
    if (pclose(out) != 0) return -1;
    return seconds;
}

void RunProgram(benchmark::State& state, const std::string& argument, const char* goal) {
    const std::string command = Command(argument, "");
    for (auto _ : state) {
        std::string line;
        const double seconds = RunUntilLine(command, "notarion: window shown", line);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel(goal);
}

void BM_StartToWindowShown_EmptyScore(benchmark::State& state) {
    RunProgram(state, "", "goal: median < 300 ms");
}

void BM_StartToWindowShown_100PageScore(benchmark::State& state) {
    RunProgram(state, "'" + LongScore().string() + "'", "goal: median < 500 ms");
}

// Resident memory once the window is shown and the soundfont has loaded: the empty program and
// a 1000-system score (4 voices x 3000 measures), with the memory the synthesizer and its loaded
// samples take measured apart in this process.

// What opening the built-in synthesizer (its soundfont and the samples it loads at once) adds
// to a process, in megabytes.
double SoundfontMegabytes() {
    static const double mb = [] {
        const long before = ResidentKilobytes();
        FluidSynthBackend synth(DefaultSoundfontPath(), false);
        if (synth.Open(kFluidSynthOutputName) != kMidiOutOk) return 0.0;
        return static_cast<double>(ResidentKilobytes() - before) / 1024.0;
    }();
    return mb;
}


// The median of three runs: a run's figure can differ from the next by a whole malloc arena
// (about 12 MB), depending on which thread first needed one.
void ResidentMemory(benchmark::State& state, const std::string& argument, const char* goal) {
    const std::string command = Command(argument, "NOTARION_REPORT_MEMORY=1");
    long kb = 0;
    for (auto _ : state) {
        std::vector<long> runs;
        for (int run = 0; run < 3; ++run) {
            std::string line;
            long reported = 0;
            if (RunUntilLine(command, "notarion: resident", line) < 0 ||
                std::sscanf(line.c_str(), "notarion: resident %ld kB", &reported) != 1)
                break;
            runs.push_back(reported);
        }
        if (runs.size() != 3) {
            state.SkipWithError("the program failed or did not report its memory");
            break;
        }
        std::sort(runs.begin(), runs.end());
        kb = runs[1];
    }
    const double soundfont = SoundfontMegabytes();
    state.counters["resident_MB"] = static_cast<double>(kb) / 1024.0;
    state.counters["soundfont_MB"] = soundfont;
    state.counters["besides_soundfont_MB"] = static_cast<double>(kb) / 1024.0 - soundfont;
    state.SetLabel(goal);
}

void BM_ResidentMemory_EmptyScore(benchmark::State& state) {
    ResidentMemory(state, "", "goal: besides_soundfont_MB <= 60");
}

void BM_ResidentMemory_1000Systems(benchmark::State& state) {
    ResidentMemory(state, "'" + ScoreOfSystems(1000).string() + "'",
                   "goal: besides_soundfont_MB <= 100");
}

// --- The 401-page score, against another build ---------------------------------------------------
// Systems of four dense voices: 1002 of them are 401 pages in the window at zoom 1.
constexpr int k401PageSystems = 1002;
constexpr int kComparedRuns = 9;

// This build's program, then the one NOTARION_BENCH_BASELINE names, if any.
std::vector<fs::path> ComparedPrograms() {
    std::vector<fs::path> programs = {Program()};
    if (const char* other = std::getenv("NOTARION_BENCH_BASELINE"); other && *other)
        programs.emplace_back(other);
    return programs;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Runs each program kComparedRuns times, the programs taking turns, so that a change of the
// machine's load meets both; `measure` gives one run's figure (negative: the run failed). The
// medians go to the counters `name` (this build), `name`_baseline and baseline_ratio.
template <class Measure>
void CompareBuilds(benchmark::State& state, const char* name, Measure&& measure) {
    const std::vector<fs::path> programs = ComparedPrograms();
    std::vector<std::vector<double>> figures(programs.size());
    for (auto _ : state) {
        for (int run = 0; run < kComparedRuns; ++run) {
            for (size_t p = 0; p < programs.size(); ++p) {
                const double figure = measure(programs[p]);
                if (figure < 0) {
                    state.SkipWithError(("the program failed: " + programs[p].string()).c_str());
                    return;
                }
                figures[p].push_back(figure);
            }
        }
    }
    const double mine = Median(figures[0]);
    state.counters[name] = mine;
    if (programs.size() > 1) {
        const double baseline = Median(figures[1]);
        state.counters[std::string(name) + "_baseline"] = baseline;
        state.counters["baseline_ratio"] = baseline > 0 ? mine / baseline : 0.0;
    }
}

// Start to window shown with the 401-page score named on the command line: the open of the
// score, its first page drawn, and nothing the program leaves for later.
void BM_401PageScore_StartToWindowShown(benchmark::State& state) {
    const std::string argument = "'" + ScoreOfSystems(k401PageSystems).string() + "'";
    CompareBuilds(state, "median_ms", [&](const fs::path& program) {
        std::string line;
        const double seconds = RunUntilLine(Command(argument, "", program), "notarion: window shown", line);
        return seconds < 0 ? -1.0 : seconds * 1000.0;
    });
    state.SetLabel("goal: within 5 % of the baseline's");
}

// Resident memory with the 401-page score open, the window shown, the soundfont loaded and the
// program at rest.
void BM_401PageScore_ResidentMemory(benchmark::State& state) {
    const std::string argument = "'" + ScoreOfSystems(k401PageSystems).string() + "'";
    CompareBuilds(state, "resident_MB", [&](const fs::path& program) {
        std::string line;
        long reported = 0;
        if (RunUntilLine(Command(argument, "NOTARION_REPORT_MEMORY=1", program), "notarion: resident",
                         line) < 0 ||
            std::sscanf(line.c_str(), "notarion: resident %ld kB", &reported) != 1)
            return -1.0;
        return static_cast<double>(reported) / 1024.0;
    });
    state.SetLabel("goal: within 5 % of the baseline's");
}

}  // namespace

BENCHMARK(BM_StartToWindowShown_EmptyScore)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartToWindowShown_100PageScore)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ResidentMemory_EmptyScore)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentMemory_1000Systems)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_401PageScore_StartToWindowShown)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_401PageScore_ResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
