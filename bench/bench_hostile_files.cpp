// Hostile files: how long refusing them takes and how much memory it costs. A 200 MB file of
// random bytes given as a score or found as the settings store must be refused in well under
// 0.1 s and a few MB of memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/options.h"
#include "app/settings_store.h"
#include "base/text.h"
#include "bench_app.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/language.h"

namespace {

using namespace notarion;
using namespace notarion::bench;

constexpr size_t kRandomFileBytes = size_t{200} << 20;

// Random bytes written a megabyte at a time, so that making the file costs little memory.
std::filesystem::path RandomFile(size_t bytes) {
    const auto file = BenchDir() / "random.mjp";
    std::ofstream out(file, std::ios::binary);
    std::mt19937_64 random(7);
    std::vector<uint64_t> block((size_t{1} << 20) / sizeof(uint64_t));
    for (size_t written = 0; written < bytes; written += block.size() * sizeof(uint64_t)) {
        for (auto& v : block) v = random();
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size() * sizeof(uint64_t)));
    }
    return file;
}

void BM_OpenRandom200MB(benchmark::State& state) {
    SetUpAppDocument();
    const auto file = RandomFile(kRandomFileBytes);
    const std::u16string path = FromUtf8(file.string());
    const double before = PeakRssMb();
    for (auto _ : state) {
        const bool opened = OpenScoreFile(path);
        benchmark::DoNotOptimize(opened);
        if (opened) state.SkipWithError("a random file was opened");
    }
    state.counters["peak_rss_MB_before"] = before;
    state.counters["peak_rss_MB_after"] = PeakRssMb();
    std::error_code ec;
    std::filesystem::remove_all(file.parent_path(), ec);
}

// Three reads of the settings store when its file is 200 MB of random bytes: the file is looked
// at once, found to be no store, and the defaults are used.
void BM_SettingsStoreOnRandom200MB(benchmark::State& state) {
    const auto dir = BenchDir();
    setenv("NOTARION_DATA_DIR", dir.c_str(), 1);
    const auto random = RandomFile(kRandomFileBytes);
    std::filesystem::rename(random, SettingsStorePath());
    const double before = PeakRssMb();
    for (auto _ : state) {
        ReloadSettingsStore();
        for (int i = 0; i < 3; ++i) {
            const auto value = ReadSetting(SettingsRoot::CurrentUser, u"Options", u"a");
            benchmark::DoNotOptimize(value);
        }
    }
    state.counters["peak_rss_MB_before"] = before;
    state.counters["peak_rss_MB_after"] = PeakRssMb();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_OpenRandom200MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsStoreOnRandom200MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
