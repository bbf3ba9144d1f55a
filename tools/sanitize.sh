#!/usr/bin/env bash
# Builds the project with clang under AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of its own, runs each reader's libFuzzer target for a short time on its seeds, then
# runs the whole test suite under both sanitizers. Skipped when clang is not installed.
#   NOTARION_SAN_BUILD_DIR  build folder (default: <build>-san)
#   NOTARION_FUZZ_SECONDS   seconds for the score reader (default 45; the others get a third)
#   NOTARION_JOBS           parallel jobs (default: the processors, at most 4)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "sanitize: clang++ not found, skipping"
  exit 0
fi
BUILD="${NOTARION_SAN_BUILD_DIR:-${NOTARION_BUILD_DIR:-$ROOT/build}-san}"
SCORE_SECONDS="${NOTARION_FUZZ_SECONDS:-45}"
OTHER_SECONDS=$(( SCORE_SECONDS / 3 > 0 ? SCORE_SECONDS / 3 : 1 ))
JOBS="${NOTARION_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$JOBS" -gt 4 ] && JOBS=4
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# fuzzer-no-link instruments every library for the fuzzers; the test programs ignore it.
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
  -DNOTARION_FUZZ=ON -DNOTARION_TESTS=ON -DNOTARION_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g $SAN -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# New inputs go to corpus folders in the build tree; the seeds of the source tree stay as they are.
fuzz() {
  local target="$1" seconds="$2"; shift 2
  local work="$BUILD/fuzz-corpus/$target"
  mkdir -p "$work" "$BUILD/fuzz-artifacts"
  echo "sanitize: fuzzing $target for ${seconds} s"
  ASAN_OPTIONS=detect_leaks=0 "$BUILD/fuzz/$target" \
    -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
    -dict="$ROOT/fuzz/numbers.dict" -artifact_prefix="$BUILD/fuzz-artifacts/$target-" \
    -print_final_stats=1 "$work" "$@"
}
fuzz fuzz_score_reader "$SCORE_SECONDS" "$ROOT/tests/files/corpus" "$ROOT/tests/files/golden"
fuzz fuzz_abc_reader 15 "$ROOT/tests/files/abc_corpus" "$ROOT/tests/files/abc_malformed"
fuzz fuzz_config_file "$OTHER_SECONDS"
fuzz fuzz_settings_store "$OTHER_SECONDS"
fuzz fuzz_midi_reader 15 "$ROOT/tests/midi/corpus"
fuzz fuzz_pan_reader 15 "$ROOT/tests/keyboard/corpus"
fuzz fuzz_style_reader 15 "$ROOT/tests/keyboard/style_corpus"

echo "sanitize: the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" --timeout 300
