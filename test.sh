#!/usr/bin/env bash
# Installs what is missing, builds, (when clang is present) fuzzes the readers briefly and runs
# the tests under the sanitizers, runs every test program once as one process (shuffled, twice)
# and every test through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WERROR=OFF; [ -n "${CI:-}" ] && WERROR=ON
export NOTARION_CMAKE_ARGS="${NOTARION_CMAKE_ARGS:-} -DNOTARION_WERROR=$WERROR"
"$ROOT/tools/setup.sh"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
# The sanitizer run comes first, so that the summary of the tests closes the run.
if [ -x "$ROOT/tools/sanitize.sh" ]; then "$ROOT/tools/sanitize.sh"; fi
cd "$BUILD"
# Every test program once more as one process, shuffled and run twice: a test that relies on
# what another test left behind, or on a fresh process, fails here.
one_process_failed=0
for t in tests/*/test_*; do
  [ -f "$t" ] && [ -x "$t" ] || continue
  if "$t" --gtest_shuffle --gtest_repeat=2 >"$t.one-process.log" 2>&1; then
    echo "one process: $t passed (shuffled, twice)"
  else
    one_process_failed=1
    echo "one process: $t FAILED (shuffled, twice); the failures:"
    grep -E '^\[  FAILED  \]|Failure|random seed' "$t.one-process.log" | sort -u | head -n 40 || true
    echo "  whole log: $BUILD/$t.one-process.log"
  fi
done
# CTest last, so that its closing summary is the last thing printed.
ctest_rc=0
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300 || ctest_rc=$?
if [ "$ctest_rc" -ne 0 ]; then exit "$ctest_rc"; fi
exit "$one_process_failed"
