#!/usr/bin/env bash
# Builds the project with clang under AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of its own, runs each reader's libFuzzer target and the undo stress run for a short
# time on their seeds, then runs the whole test suite under both sanitizers. Stops with one line
# naming the missing package when clang or its sanitizer runtimes are not installed.
#   --readers   the shorter run of ./test.sh: the fuzz targets and only the test programs of the
#               score, ABC and MIDI readers and of the text codecs (base, files, midi) and of the
#               score model, whose undo rings free and keep steps under a byte budget (model); the
#               rest of the suite is not built under the sanitizers
#   NOTARION_SAN_BUILD_DIR  build folder (default: <build>-san)
#   NOTARION_FUZZ_SECONDS   seconds for the score reader (default 45; the others get a third)
#   NOTARION_JOBS           parallel jobs (default: the processors, at most 4)
set -euo pipefail
# shellcheck source=tools/clang_sanitizer.sh
. "$(dirname "${BASH_SOURCE[0]}")/clang_sanitizer.sh"
san_check_clang sanitize || exit 1
SCORE_SECONDS="${NOTARION_FUZZ_SECONDS:-45}"
OTHER_SECONDS=$(( SCORE_SECONDS / 3 > 0 ? SCORE_SECONDS / 3 : 1 ))
SCOPE=all
[ "${1:-}" = "--readers" ] && SCOPE=readers
READER_TESTS="test_base test_files test_midi test_model"
san_configure
if [ "$SCOPE" = readers ]; then
  # shellcheck disable=SC2086
  cmake --build "$SAN_BUILD" -j "$SAN_JOBS" --target $SAN_FUZZ_TARGETS $READER_TESTS
else
  cmake --build "$SAN_BUILD" -j "$SAN_JOBS"
fi

stage_time "sanitizer build"
san_fuzz fuzz_score_reader "$SCORE_SECONDS" sanitize
san_fuzz fuzz_abc_reader 20 sanitize
san_fuzz fuzz_config_file "$OTHER_SECONDS" sanitize
san_fuzz fuzz_settings_store "$OTHER_SECONDS" sanitize
san_fuzz fuzz_midi_reader 15 sanitize
san_fuzz fuzz_pan_reader 15 sanitize
san_fuzz fuzz_style_reader 15 sanitize
san_fuzz fuzz_undo_stress 30 sanitize
stage_time "fuzzing"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$SAN_BUILD"
if [ "$SCOPE" = readers ]; then
  # The programs side by side, each as one process; a failing one shows its log's end.
  echo "sanitize: the readers' and the model's test programs under AddressSanitizer and UndefinedBehaviorSanitizer"
  status=0
  for t in $READER_TESTS; do
    ( "tests/${t#test_}/$t" >"tests/${t#test_}/$t.sanitize.log" 2>&1; echo $? >"tests/${t#test_}/$t.sanitize.rc" ) &
  done
  wait
  for t in $READER_TESTS; do
    log="$SAN_BUILD/tests/${t#test_}/$t.sanitize.log"
    if [ "$(cat "tests/${t#test_}/$t.sanitize.rc")" = 0 ]; then
      echo "sanitize: $t passed ($(grep -Eo '[0-9]+ tests? from [0-9]+ test suites? ran' "$log" | tail -n 1))"
    else
      status=1
      tail -n 40 "$log"
      echo "sanitize: $t FAILED under the sanitizers (whole log: $log)"
    fi
  done
  stage_time "sanitizer test run"
  exit $status
fi
echo "sanitize: the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --output-on-failure -j "$SAN_JOBS" --timeout 300
