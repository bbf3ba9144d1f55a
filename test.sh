#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the readers briefly and runs the readers' tests under
# the sanitizers (tools/sanitize.sh alone runs the whole suite under them), runs every test
# program once as one process (shuffled, twice) and every test through CTest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WERROR=OFF; [ -n "${CI:-}" ] && WERROR=ON
# CI builds once and throws the build away: warnings are errors, no debug information, and no
# benchmark programs (they are built and run by hand, see bench/).
CI_ARGS=""; [ -n "${CI:-}" ] && CI_ARGS="-DNOTARION_DEBUG_INFO=OFF -DNOTARION_BENCH=OFF"
export NOTARION_CMAKE_ARGS="${NOTARION_CMAKE_ARGS:-} -DNOTARION_WERROR=$WERROR $CI_ARGS"
# Each stage prints when it ended, counted from here (tools/stage_time.sh).
export NOTARION_TIME_ZERO="${NOTARION_TIME_ZERO:-$(date +%s)}"
. "$ROOT/tools/stage_time.sh"
"$ROOT/tools/setup.sh"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
# The sanitizer run comes first, so that the summary of the tests closes the run. A failure there
# (a fuzz target's check, a test under the sanitizers) does not stop the stages after it: it is
# repeated at the end and fails the run.
sanitize_rc=0
"$ROOT/tools/sanitize.sh" --readers || sanitize_rc=$?
cd "$BUILD"
# Every test program once more as one process, shuffled and run twice: a test that relies on
# what another test left behind, or on a fresh process, fails here. The programs run side by side,
# one a processor, and are reported in order.
one_process_failed=0
one_process_report=""
programs=()
for t in tests/*/test_*; do
  [ -f "$t" ] && [ -x "$t" ] && programs+=("$t")
done
slots="$(nproc 2>/dev/null || echo 2)"
for t in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  ( rc=0; "$t" --gtest_shuffle --gtest_repeat=2 >"$t.one-process.log" 2>&1 || rc=$?; echo "$rc" >"$t.one-process.rc" ) &
done
wait
for t in "${programs[@]}"; do
  if [ "$(cat "$t.one-process.rc")" = 0 ]; then
    echo "one process: $t passed (shuffled, twice)"
  else
    one_process_failed=1
    failures="$(grep -E '^\[  FAILED  \]|Failure|seed of' -A3 "$t.one-process.log" | head -n 60 || true)"
    [ -n "$failures" ] || failures="$(tail -n 30 "$t.one-process.log")"
    one_process_report+="one process: $t FAILED (shuffled, twice):"$'\n'"$failures"$'\n'"  whole log: $BUILD/$t.one-process.log"$'\n'
    echo "one process: $t FAILED (shuffled, twice); its failures are repeated after CTest's summary"
  fi
done
stage_time "one-process test run"
# CTest last, so that its closing summary is the last thing printed.
ctest_rc=0
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300 || ctest_rc=$?
stage_time "CTest run"
# A program that failed as one process is repeated here, so that the end of the run shows it.
if [ -n "$one_process_report" ]; then printf '%s' "$one_process_report"; fi
# So is a failed sanitizer stage, with the fuzz targets' verdicts.
if [ "$sanitize_rc" -ne 0 ]; then
  echo "the sanitizer stage FAILED (exit $sanitize_rc); its fuzz verdicts:"
  cat "${NOTARION_SAN_BUILD_DIR:-$BUILD-san}/fuzz-summary.txt" 2>/dev/null || echo "  none (it stopped before fuzzing)"
fi
if [ "$ctest_rc" -ne 0 ]; then exit "$ctest_rc"; fi
if [ "$sanitize_rc" -ne 0 ]; then exit "$sanitize_rc"; fi
exit "$one_process_failed"
