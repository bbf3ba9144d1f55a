#!/usr/bin/env bash
# The longer fuzzing run: builds the project with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in the same build folder as tools/sanitize.sh, then runs every
# libFuzzer target for a while on its seeds. New inputs go to corpus folders in the build tree;
# crashes to <build>/fuzz-artifacts.
#   NOTARION_FUZZ_SECONDS   seconds for each target (default 300)
#   NOTARION_SAN_BUILD_DIR  build folder (default: <build>-san)
#   NOTARION_FUZZ_TARGETS   targets to run (default: all)
#   NOTARION_JOBS           parallel build jobs (default: the processors, at most 4)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipping"
  exit 0
fi
BUILD="${NOTARION_SAN_BUILD_DIR:-${NOTARION_BUILD_DIR:-$ROOT/build}-san}"
SECONDS_EACH="${NOTARION_FUZZ_SECONDS:-300}"
JOBS="${NOTARION_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$JOBS" -gt 4 ] && JOBS=4
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
  -DNOTARION_FUZZ=ON -DNOTARION_TESTS=ON -DNOTARION_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g $SAN -fsanitize=fuzzer-no-link" >/dev/null
TARGETS="${NOTARION_FUZZ_TARGETS:-fuzz_score_reader fuzz_abc_reader fuzz_config_file fuzz_settings_store fuzz_midi_reader}"
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "$JOBS" --target $TARGETS

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
seeds() {
  case "$1" in
    fuzz_score_reader) echo "$ROOT/tests/files/corpus $ROOT/tests/files/golden" ;;
    fuzz_midi_reader) echo "$ROOT/tests/midi/corpus" ;;
    fuzz_abc_reader) echo "$ROOT/tests/files/abc_corpus $ROOT/tests/files/abc_malformed" ;;
    *) echo "" ;;
  esac
}
status=0
for target in $TARGETS; do
  work="$BUILD/fuzz-corpus/$target"
  mkdir -p "$work" "$BUILD/fuzz-artifacts"
  echo "fuzz: $target for ${SECONDS_EACH} s"
  # shellcheck disable=SC2046
  ASAN_OPTIONS=detect_leaks=0 "$BUILD/fuzz/$target" \
    -max_total_time="$SECONDS_EACH" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
    -dict="$ROOT/fuzz/numbers.dict" -artifact_prefix="$BUILD/fuzz-artifacts/$target-" \
    -print_final_stats=1 "$work" $(seeds "$target") || status=1
done
exit $status
