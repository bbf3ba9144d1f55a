#pragma once
// The main of the benchmarks that draw with Qt: a GUI application on the offscreen platform
// (unless one is chosen), then the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "bench_score.h"

namespace notarion {

enum class BenchWorldFirst { kNo, kYes };

// With kYes the test world is set up once before any benchmark runs; with kNo each benchmark
// sets it up itself.
inline int RunGuiBenchmarks(int argc, char** argv, BenchWorldFirst world) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    if (world == BenchWorldFirst::kYes) BenchWorld();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace notarion
