#!/usr/bin/env bash
# The longer fuzzing run: builds the fuzz targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer in the same fuzz build folder as tools/sanitize.sh, then runs each
# libFuzzer target (the undo stress run among them) for a while on its seeds. Stops with one
# line naming the missing package when clang or its sanitizer runtimes are not installed.
#   NOTARION_FUZZ_SECONDS   seconds for each target (default 300)
#   NOTARION_FUZZ_BUILD_DIR build folder of the fuzz targets (default: <build>-fuzz)
#   NOTARION_FUZZ_TARGETS   targets to run (default: all)
#   NOTARION_FUZZ_KEEP_LAST folder where fuzz_score_reader writes its last inputs, in order, when
#                           a written score does not read back or is not written the same after
#                           reading it (run them again in that order)
#   NOTARION_JOBS           parallel build jobs (default: the processors, at most 4)
set -euo pipefail
# shellcheck source=tools/clang_sanitizer.sh
. "$(dirname "${BASH_SOURCE[0]}")/clang_sanitizer.sh"
san_check_clang fuzz || exit 1
SECONDS_EACH="${NOTARION_FUZZ_SECONDS:-300}"
TARGETS="${NOTARION_FUZZ_TARGETS:-$SAN_FUZZ_TARGETS}"
san_fuzz_configure
# shellcheck disable=SC2086
cmake --build "$FUZZ_BUILD" -j "$SAN_JOBS" --target $TARGETS
status=0
for target in $TARGETS; do
  san_fuzz "$target" "$SECONDS_EACH" fuzz || status=1
done
exit $status
