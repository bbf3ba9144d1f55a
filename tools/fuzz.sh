#!/usr/bin/env bash
# Builds the libFuzzer target of the score reader with clang and AddressSanitizer in a build
# folder of its own and runs it for a fixed time on the malformed-file corpus and the golden
# files. Skipped when clang is not installed.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipping"
  exit 0
fi
BUILD="${NOTARION_FUZZ_BUILD_DIR:-${NOTARION_BUILD_DIR:-$ROOT/build}-fuzz}"
SECONDS_TO_RUN="${NOTARION_FUZZ_SECONDS:-60}"
JOBS="${NOTARION_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$JOBS" -gt 4 ] && JOBS=4
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DNOTARION_FUZZ=ON -DNOTARION_TESTS=OFF -DNOTARION_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer" >/dev/null
cmake --build "$BUILD" --target fuzz_score_reader -j "$JOBS"
# New inputs go to a corpus folder in the build tree; the seeds of the source tree stay as they are.
WORK="$BUILD/fuzz-corpus"
mkdir -p "$WORK" "$BUILD/fuzz-artifacts"
echo "fuzz: running the score reader for ${SECONDS_TO_RUN} s"
ASAN_OPTIONS=detect_leaks=0 "$BUILD/fuzz/fuzz_score_reader" \
  -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
  -artifact_prefix="$BUILD/fuzz-artifacts/" -print_final_stats=1 \
  "$WORK" "$ROOT/tests/files/corpus" "$ROOT/tests/files/golden"
