// The whole PDF job of a short and a long score, side by side with MuseScore 3 writing the PDF of
// the same MIDI file: the four-part file of 500 and 1000 measures (bench_four_voice_midi.h) is
// written out and imported into a staff score file as the import command does; then, round after
// round, `notarion_pages score.mus out.pdf` (the score opened, laid out and printed through the
// print command's page loop) and `mscore3 -o out.pdf file.mid` each run once as a program of its
// own, alternately. Reports the medians of each program's wall time and processor time (user and
// system, from the child's own usage) over the rounds and the median of the rounds' ratios.
// Goal: our job at most 0.20 of MuseScore 3's time at 500 and 1000 measures.
// MuseScore 3 is Debian's `musescore3` (MSCORE3 names another program); without it the
// benchmark reports an error. NOTARION_BENCH_SCORE_DIR keeps the files in a folder; the rounds
// are NOTARION_PDF_ROUNDS (10 when not set).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "bench_four_voice_midi.h"
#include "bench_score.h"
#include "files/score_file.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/msgbox.h"

extern char** environ;

namespace notarion {
namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    const char* kept = std::getenv("NOTARION_BENCH_SCORE_DIR");
    return kept ? fs::path(kept) : fs::temp_directory_path();
}

int Rounds() {
    const char* rounds = std::getenv("NOTARION_PDF_ROUNDS");
    const int n = rounds ? std::atoi(rounds) : 10;
    return n > 0 ? n : 10;
}

// The MIDI file of `measures` measures and the staff score imported from it; false where the
// import failed.
bool WriteInputs(int measures, const fs::path& midi, const fs::path& score) {
    ScopedMessageBoxes boxes;
    const std::string bytes = FourVoiceMidiFile(measures);
    std::ofstream(midi, std::ios::binary) << bytes;
    ResetDocument();
    gVoiceInfo[0].notationType = kVoiceStaff;
    const auto read = ParseMidiBytes(bytes);
    if (!read.data || !ConvertMidiToScore(*read.data, {}).ok) return false;
    return WriteScoreFile(score.u16string(), 0,
                          RoundToLong(gSettingsFloats[kSettingLastLine]), false);
}

struct RunCost {
    double wallMs = 0;
    double cpuMs = 0;
    bool ok = false;
};

// Runs `args` (the program first, found on the PATH) to its end, its output to /dev/null.
RunCost Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    RunCost cost;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
            cost.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
            cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void PdfJobBesideMuseScore(benchmark::State& state) {
    const int measures = static_cast<int>(state.range(0));
    const fs::path folder = Folder();
    const std::string stem = "notarion-bench-pdf-4x" + std::to_string(measures);
    const fs::path midi = folder / (stem + ".mid");
    const fs::path score = folder / (stem + ".mus");
    const fs::path ourPdf = folder / (stem + "-notarion.pdf");
    const fs::path theirPdf = folder / (stem + "-mscore3.pdf");
    if (!WriteInputs(measures, midi, score)) {
        state.SkipWithError("the MIDI file was not imported");
        return;
    }
    const char* other = std::getenv("MSCORE3");
    const std::vector<std::string> ours = {NOTARION_PAGES_TOOL, score.string(), ourPdf.string()};
    const std::vector<std::string> theirs = {other ? other : "mscore3", "-o", theirPdf.string(), midi.string()};
    // Each program once before the rounds, so that both start from the file cache.
    if (!Run(ours).ok || !Run(theirs).ok) {
        state.SkipWithError("a PDF job failed (is musescore3 installed?)");
        return;
    }
    std::vector<double> ourWall, ourCpu, theirWall, theirCpu, wallRatio, cpuRatio;
    for (auto _ : state) {
        for (int round = 0; round < Rounds(); ++round) {
            // Alternately first, so that neither always runs on a machine the other just warmed.
            const bool oursFirst = round % 2 == 0;
            RunCost a = Run(oursFirst ? ours : theirs);
            RunCost b = Run(oursFirst ? theirs : ours);
            const RunCost& o = oursFirst ? a : b;
            const RunCost& t = oursFirst ? b : a;
            if (!o.ok || !t.ok) {
                state.SkipWithError("a PDF job failed");
                return;
            }
            ourWall.push_back(o.wallMs);
            ourCpu.push_back(o.cpuMs);
            theirWall.push_back(t.wallMs);
            theirCpu.push_back(t.cpuMs);
            wallRatio.push_back(o.wallMs / t.wallMs);
            cpuRatio.push_back(o.cpuMs / t.cpuMs);
        }
        state.SetIterationTime(Median(ourWall) / 1e3);
    }
    state.counters["ours_ms"] = Median(ourWall);
    state.counters["ours_cpu_ms"] = Median(ourCpu);
    state.counters["mscore3_ms"] = Median(theirWall);
    state.counters["mscore3_cpu_ms"] = Median(theirCpu);
    state.counters["ratio"] = Median(wallRatio);
    state.counters["ratio_max"] = *std::max_element(wallRatio.begin(), wallRatio.end());
    state.counters["cpu_ratio"] = Median(cpuRatio);
    state.counters["rounds_over_0.20"] =
        static_cast<double>(std::count_if(wallRatio.begin(), wallRatio.end(), [](double r) { return r > 0.20; }));
    state.counters["pdf_KB"] = static_cast<double>(fs::file_size(ourPdf)) / 1e3;
    state.SetLabel("goal: ratio <= 0.20");
    if (!std::getenv("NOTARION_BENCH_SCORE_DIR")) {
        for (const fs::path& p : {midi, score, ourPdf, theirPdf}) fs::remove(p);
    }
}
BENCHMARK(PdfJobBesideMuseScore)->Arg(500)->Arg(1000)->ArgName("measures")->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    // Both programs run without a display: the page tool chooses the offscreen platform itself,
    // the other program needs it from the environment.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    notarion::BenchWorld();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
