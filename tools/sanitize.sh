#!/usr/bin/env bash
# Builds the project with clang under AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of its own, runs each reader's libFuzzer target for a short time on its seeds, then
# runs the whole test suite under both sanitizers. Stops with one line naming the missing package
# when clang or its sanitizer runtimes are not installed.
#   NOTARION_SAN_BUILD_DIR  build folder (default: <build>-san)
#   NOTARION_FUZZ_SECONDS   seconds for the score reader (default 45; the others get a third)
#   NOTARION_JOBS           parallel jobs (default: the processors, at most 4)
set -euo pipefail
# shellcheck source=tools/clang_sanitizer.sh
. "$(dirname "${BASH_SOURCE[0]}")/clang_sanitizer.sh"
san_check_clang sanitize || exit 1
SCORE_SECONDS="${NOTARION_FUZZ_SECONDS:-45}"
OTHER_SECONDS=$(( SCORE_SECONDS / 3 > 0 ? SCORE_SECONDS / 3 : 1 ))
san_configure
cmake --build "$SAN_BUILD" -j "$SAN_JOBS"

san_fuzz fuzz_score_reader "$SCORE_SECONDS" sanitize
san_fuzz fuzz_abc_reader 15 sanitize
san_fuzz fuzz_config_file "$OTHER_SECONDS" sanitize
san_fuzz fuzz_settings_store "$OTHER_SECONDS" sanitize
san_fuzz fuzz_midi_reader 15 sanitize
san_fuzz fuzz_pan_reader 15 sanitize
san_fuzz fuzz_style_reader 15 sanitize

echo "sanitize: the test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$SAN_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$SAN_JOBS" --timeout 300
