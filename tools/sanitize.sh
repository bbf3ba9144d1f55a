#!/usr/bin/env bash
# Builds the project with clang under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets and the test programs each in a build folder of their own (the fuzz targets without the
# dynamic type check, see tools/clang_sanitizer.sh), runs each reader's libFuzzer target and the
# undo stress run over their seeds and a fixed number of inputs generated from a fixed seed (the
# same inputs on every machine, so that the verdict depends on the commit only; tools/fuzz.sh runs
# them for a time instead), then runs the whole test suite under both sanitizers. Every target
# runs even when one fails; the script fails at its end, after the tests, and writes the fuzz
# verdicts to <build>-san/fuzz-summary.txt. Stops with one line naming the missing package when
# clang or its sanitizer runtimes are not installed.
#   --readers   the shorter run of ./test.sh: the fuzz targets and only the test programs of the
#               score, ABC and MIDI readers and of the text codecs (base, files, midi) and of the
#               score model, whose undo rings free and keep steps under a byte budget (model),
#               each shuffled and run twice through CTest; the rest of the suite is not built
#               under the sanitizers, and ./test.sh's own build leaves these four programs out
#   --configure only configures the two build folders (./test.sh does this while its own build
#               runs; a later run configures them again, which then takes seconds)
#   NOTARION_SAN_BUILD_DIR  build folder of the test programs (default: <build>-san)
#   NOTARION_FUZZ_BUILD_DIR build folder of the fuzz targets (default: <build>-fuzz)
#   NOTARION_JOBS           parallel jobs (default: the processors, at most 4)
set -euo pipefail
# shellcheck source=tools/clang_sanitizer.sh
. "$(dirname "${BASH_SOURCE[0]}")/clang_sanitizer.sh"
san_check_clang sanitize || exit 1
SCOPE=all
[ "${1:-}" = "--readers" ] && SCOPE=readers
[ "${1:-}" = "--configure" ] && SCOPE=configure
READER_TESTS="test_base test_files test_midi test_model"
# The two folders are configured side by side: configuring is one process that spends more than
# half its time waiting on the compiler checks and the package look-ups it starts, so the two
# take little longer than one.
san_fuzz_configure &
fuzz_configure_pid=$!
san_configure &
san_configure_pid=$!
configure_rc=0
wait "$fuzz_configure_pid" || configure_rc=$?
wait "$san_configure_pid" || configure_rc=$?
[ "$configure_rc" -eq 0 ] || { echo "sanitize: configuring the sanitizer build folders failed" >&2; exit "$configure_rc"; }
[ "$SCOPE" = configure ] && exit 0
# The two folders build side by side: each ends with a few long compiles and links that leave
# processors idle, which the other's compiles fill.
# shellcheck disable=SC2086
cmake --build "$FUZZ_BUILD" -j "$SAN_JOBS" --target $SAN_FUZZ_TARGETS &
fuzz_build_pid=$!
build_rc=0
if [ "$SCOPE" = readers ]; then
  # shellcheck disable=SC2086
  cmake --build "$SAN_BUILD" -j "$SAN_JOBS" --target $READER_TESTS || build_rc=$?
else
  cmake --build "$SAN_BUILD" -j "$SAN_JOBS" || build_rc=$?
fi
wait "$fuzz_build_pid" || build_rc=$?
[ "$build_rc" -eq 0 ] || { echo "sanitize: the sanitizer build failed" >&2; exit "$build_rc"; }

stage_time "sanitizer build"
# The inputs each target generates after its seeds: together about four minutes of one processor
# under the sanitizers (measured with taskset -c 0,1).
# The MIDI reader gets more than its speed alone would give it: faults of its builder have taken
# about 650 and 1,600 inputs to find from an empty corpus.
fixed_runs() {
  case "$1" in
    fuzz_score_reader) echo 1500 ;;
    fuzz_abc_reader) echo 900 ;;
    fuzz_midi_reader) echo 1600 ;;
    fuzz_undo_stress) echo 300 ;;
    fuzz_config_file | fuzz_settings_store) echo 1500 ;;
    *) echo 5000 ;;
  esac
}
# Each target runs as one process on one processor, so the targets run side by side, one a
# processor (SAN_JOBS), the longest first; each writes its output to a file of its own, and the
# outputs are printed, and the verdicts written to the summary, in the order of the targets. A
# target's inputs and verdict do not depend on what runs beside it.
fuzz_status=0
SUMMARY="$SAN_BUILD/fuzz-summary.txt"
mkdir -p "$SAN_BUILD"
: >"$SUMMARY"
fuzz_out="$(mktemp -d)"
order="fuzz_midi_reader fuzz_score_reader fuzz_undo_stress fuzz_abc_reader fuzz_config_file fuzz_settings_store fuzz_pan_reader fuzz_style_reader"
for target in $SAN_FUZZ_TARGETS; do
  case " $order " in *" $target "*) ;; *) order="$order $target" ;; esac
done
running=0
for target in $order; do
  if [ "$running" -ge "$SAN_JOBS" ]; then wait -n || true; running=$((running - 1)); fi
  (
    rc=0
    san_fuzz_fixed "$target" "$(fixed_runs "$target")" sanitize >"$fuzz_out/$target.out" 2>&1 || rc=$?
    echo "$rc" >"$fuzz_out/$target.rc"
  ) &
  running=$((running + 1))
done
wait
for target in $SAN_FUZZ_TARGETS; do
  cat "$fuzz_out/$target.out"
  tail -n 1 "$fuzz_out/$target.out" >>"$SUMMARY"
  [ "$(cat "$fuzz_out/$target.rc" 2>/dev/null || echo 1)" = 0 ] || fuzz_status=1
done
rm -rf "$fuzz_out"
stage_time "fuzzing"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$SAN_BUILD"
if [ "$SCOPE" = readers ]; then
  # The programs as whole processes, shuffled and run twice, their long ones in shares side by side.
  echo "sanitize: the readers' and the model's test programs under AddressSanitizer and UndefinedBehaviorSanitizer"
  status=0
  ctest --output-on-failure -j "$SAN_JOBS" -R "^(${READER_TESTS// /|})(_[0-9]+)?\$" || status=$?
  stage_time "sanitizer test run"
  [ "$fuzz_status" -eq 0 ] || { status=1; echo "sanitize: a fuzz target failed:"; grep FAILED "$SUMMARY"; }
  exit $status
fi
echo "sanitize: the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest_status=0
ctest --output-on-failure -j "$SAN_JOBS" --timeout 300 || ctest_status=$?
[ "$fuzz_status" -eq 0 ] || { echo "sanitize: a fuzz target failed:"; grep FAILED "$SUMMARY"; exit 1; }
exit $ctest_status
