// Process start to main window shown: the program run unattended under the offscreen platform,
// once with an empty score and once with a 100-page score named on its command line.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace {

using namespace notarion;
namespace fs = std::filesystem;

constexpr int kPages = 100;
constexpr int kVoices = 4;
constexpr int kSystemsPerPage = 4;
constexpr int kLastLine = kPages * kSystemsPerPage * kVoices - 1;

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

// A 100-page numbered score of four voices, every column a note, written once.
fs::path LongScore() {
    const fs::path file = Folder() / "long.mjp";
    if (fs::exists(file)) return file;
    static QuietBoxes boxes;
    static FakeFontCatalog fonts;
    SetMessageBoxes(&boxes);
    fonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
    SetFontCatalog(&fonts);
    Form1.Width = 15000;
    ApplyGlobalTexts();
    ResetDocument();
    gVoiceCount = kVoices;
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v].notationType = 1;
    gSettingsFloats[kSettingLastLine] = kLastLine;
    AllocateCellGrid(kLastLine + 32);
    gScoreTitle = u"长曲";
    for (int line = 0; line <= kLastLine; ++line) FillDenseLine(line);
    std::ofstream(file, std::ios::binary)
        << EncodeGb18030(ScoreFileText(u"long.mjp", 0, kLastLine, false));
    return file;
}

void RunProgram(benchmark::State& state, const std::string& argument) {
    const std::string command = "NOTARION_QUIT_WHEN_SHOWN=1 QT_QPA_PLATFORM=offscreen "
                                "NOTARION_DATA_DIR='" + (Folder() / "data").string() +
                                "' XDG_DATA_HOME='" + (Folder() / "share").string() + "' '" +
                                Program().string() + "' " + argument + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("the program failed");
    }
}

void BM_StartToWindowShown_EmptyScore(benchmark::State& state) { RunProgram(state, ""); }

void BM_StartToWindowShown_100PageScore(benchmark::State& state) {
    RunProgram(state, "'" + LongScore().string() + "'");
}

}  // namespace

BENCHMARK(BM_StartToWindowShown_EmptyScore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToWindowShown_100PageScore)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
