// The jukebox's next-page button in a folder of 5000 MIDI files (goal: 50 ms or less). Pages
// are not cached: every press lists the folder again from its first file.
#include <benchmark/benchmark.h>

#include <fstream>

#include "bench_score.h"
#include "keyboard/jukebox.h"
#include "platform/paths.h"

namespace {

using namespace notarion;

void BM_NextPageIn5000Files(benchmark::State& state) {
    BenchWorld();
    const std::filesystem::path folder = UserDataDir() / "bench songs";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 5000; ++i) std::ofstream(folder / ("song" + std::to_string(10000 + i) + ".mid")) << "x";
    JukeboxModel& m = Form2();
    m.dir1 = folder.u16string();
    m.Dir1_Change();
    for (auto _ : state) {
        m.SSCommand2_Click();
        benchmark::DoNotOptimize(m.mnusounds[0].tag);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NextPageIn5000Files)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
