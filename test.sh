#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the readers briefly and runs the readers' tests under
# the sanitizers (tools/sanitize.sh alone runs the whole suite under them), then runs every test
# program through CTest, each shuffled and run twice as one process (the long ones split into
# shares that run side by side).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WERROR=OFF; [ -n "${CI:-}" ] && WERROR=ON
# CI builds once and throws the build away: warnings are errors, no debug information, no
# benchmark programs (they are built and run by hand, see bench/) and no picture tools.
# Nor does it compile through the compiler cache, which it would only fill (tools/sanitize.sh's
# folders too).
CI_ARGS=""; [ -n "${CI:-}" ] && CI_ARGS="-DNOTARION_DEBUG_INFO=OFF -DNOTARION_BENCH=OFF -DNOTARION_PICTURE_TOOLS=OFF -DNOTARION_CCACHE=OFF"
[ -n "${CI:-}" ] && export NOTARION_SAN_CMAKE_ARGS="${NOTARION_SAN_CMAKE_ARGS:-} -DNOTARION_CCACHE=OFF"
# The test programs' own sources compile at -O1 (most of the build's time goes to them; the
# libraries they test keep their optimisation), and CTest runs each program as whole processes.
# The programs of the readers and the model run under the sanitizers (tools/sanitize.sh
# --readers), shuffled and twice as the others are here, so this build leaves them out.
export NOTARION_CMAKE_ARGS="${NOTARION_CMAKE_ARGS:-} -DNOTARION_WERROR=$WERROR $CI_ARGS -DNOTARION_TEST_CXX_FLAGS=-O1 -DNOTARION_CTEST_WHOLE_PROGRAMS=ON -DNOTARION_SKIP_TESTS=base;files;midi;model"
# Each stage prints when it ended, counted from here (tools/stage_time.sh).
export NOTARION_TIME_ZERO="${NOTARION_TIME_ZERO:-$(date +%s)}"
. "$ROOT/tools/stage_time.sh"
NOTARION_SETUP_STEP=install "$ROOT/tools/setup.sh"
# The sanitizer build folders are configured while the build runs: configuring spends most of its
# time waiting on the short processes it starts, so it costs the build little. A failure here
# shows again when tools/sanitize.sh configures the folders (then in seconds) before it builds.
san_configure_log="$(mktemp)"
"$ROOT/tools/sanitize.sh" --configure >"$san_configure_log" 2>&1 &
san_configure_pid=$!
NOTARION_SETUP_STEP=build "$ROOT/tools/setup.sh"
wait "$san_configure_pid" || cat "$san_configure_log"
rm -f "$san_configure_log"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
# The shuffle's seed is drawn once for the run and printed: GTEST_RANDOM_SEED=N with the program
# and its share repeats a failing order.
export GTEST_RANDOM_SEED="${GTEST_RANDOM_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}"
echo "test programs shuffled with GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED"
# The sanitizer run comes first, so that the summary of the tests closes the run. A failure there
# (a fuzz target's check, a test under the sanitizers) does not stop the stages after it: it is
# repeated at the end and fails the run.
sanitize_rc=0
"$ROOT/tools/sanitize.sh" --readers || sanitize_rc=$?
cd "$BUILD"
# Every test program shuffled and run twice in one process: a test that relies on what another
# test left behind, or on a fresh process, fails here.
ctest_rc=0
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300 || ctest_rc=$?
stage_time "CTest run"
# A failed sanitizer stage is repeated here, with the fuzz targets' verdicts, so that the end of
# the run shows it.
if [ "$sanitize_rc" -ne 0 ]; then
  echo "the sanitizer stage FAILED (exit $sanitize_rc); its fuzz verdicts:"
  cat "${NOTARION_SAN_BUILD_DIR:-$BUILD-san}/fuzz-summary.txt" 2>/dev/null || echo "  none (it stopped before fuzzing)"
fi
if [ "$ctest_rc" -ne 0 ]; then exit "$ctest_rc"; fi
exit "$sanitize_rc"
