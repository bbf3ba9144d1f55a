#!/usr/bin/env bash
# Sourced by tools/sanitize.sh and tools/fuzz.sh: the flags and the build folders they share, and
# the check that clang can build and link a program under AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer before either of them configures a build. The test programs and the fuzz targets
# are built in folders of their own, as the fuzz targets leave out one check the tests keep.
#   NOTARION_SAN_BUILD_DIR  build folder of the test programs (default: <build>-san)
#   NOTARION_FUZZ_BUILD_DIR build folder of the fuzz targets (default: <build>-fuzz)
#   NOTARION_JOBS           parallel build jobs (default: the processors, at most 4)
#   NOTARION_SAN_CMAKE_ARGS more CMake arguments for both builds
SAN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SAN_BUILD="${NOTARION_SAN_BUILD_DIR:-${NOTARION_BUILD_DIR:-$SAN_ROOT/build}-san}"
FUZZ_BUILD="${NOTARION_FUZZ_BUILD_DIR:-${NOTARION_BUILD_DIR:-$SAN_ROOT/build}-fuzz}"
SAN_JOBS="${NOTARION_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$SAN_JOBS" -gt 4 ] && SAN_JOBS=4
# shellcheck source=tools/stage_time.sh
. "$SAN_ROOT/tools/stage_time.sh"
# Every undefined-behaviour check, the dynamic type check of member calls (vptr) among them: a
# call through a pointer cast to the wrong class is reported.
SAN_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# The fuzz targets leave the dynamic type check out: it looks the object's type up in a small
# cache indexed by a hash of the object's virtual table address, and its hit and miss paths are
# branches the targets count as coverage. Where a table lies differs from process to process
# (address randomisation) and from build to build (a checkout's path moves the program's data), so
# the coverage, and with it the inputs a fixed run keeps, would differ from machine to machine.
# AddressSanitizer still finds a call on a freed object, and the test programs keep the check.
FUZZ_FLAGS="$SAN_FLAGS -fno-sanitize=vptr"

# The clang runtimes come in their own package, which the compiler package only recommends.
san_runtime_package() {
  local major
  major="$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
  echo "libclang-rt-${major:-14}-dev"
}

# Builds and links a small fuzz target with every sanitizer the builds use. On failure prints one
# line that names what to install, and returns 1.
san_check_clang() {
  local who="$1"
  if ! command -v clang++ >/dev/null 2>&1; then
    echo "$who: clang++ is missing: install the Debian package clang (tools/setup.sh installs it)" >&2
    return 1
  fi
  local dir rc=0
  dir="$(mktemp -d)"
  cat >"$dir/check.cpp" <<'CPP'
#include <cstddef>
#include <cstdint>
#include <string>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  return static_cast<int>(text.size() % 2);
}
CPP
  clang++ -fsanitize=address,undefined,fuzzer "$dir/check.cpp" -o "$dir/check" >"$dir/log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$who: clang++ cannot link with -fsanitize=address,undefined,fuzzer (the sanitizer and fuzzer runtimes are missing): install the Debian package $(san_runtime_package)" >&2
  fi
  rm -rf "$dir"
  return "$rc"
}

# The list of functions the coverage leaves out, as a copy in the fuzz build folder under the
# digest of its contents: the compiler cache does not read the list, only its name on the command
# line, so a change to the list must change the name.
san_coverage_ignore_flags() {
  local list="$SAN_ROOT/tools/fuzz_coverage_ignore.txt" copy
  copy="$FUZZ_BUILD/coverage-ignore-$(sha1sum <"$list" | cut -c1-12).txt"
  mkdir -p "$FUZZ_BUILD"
  [ -f "$copy" ] || cp "$list" "$copy"
  echo "-fsanitize-coverage-ignorelist=$copy"
}

# Configures the sanitizer build folder of the test programs: tests on, fuzz targets, benchmarks
# and picture tools off, each test program run by CTest as whole processes, shuffled and twice;
# line tables only, which is all the sanitizer reports need, at a fraction of the full debug info.
# The test programs' own sources compile at -O0, the libraries they test at -O1: under the
# sanitizers a batch of test sources takes half the time to compile at -O0, the tests' run time
# goes to the libraries, and the checks of unoptimised code are, if anything, more thorough.
san_configure() {
  # shellcheck source=tools/generator.sh
  . "$SAN_ROOT/tools/generator.sh"
  cmake -S "$SAN_ROOT" -B "$SAN_BUILD" $(cmake_generator "$SAN_BUILD") -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
    -DNOTARION_FUZZ=OFF -DNOTARION_TESTS=ON -DNOTARION_BENCH=OFF -DNOTARION_PICTURE_TOOLS=OFF \
    -DNOTARION_CTEST_WHOLE_PROGRAMS=ON -DNOTARION_TEST_CXX_FLAGS=-O0 ${NOTARION_SAN_CMAKE_ARGS:-} \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only $SAN_FLAGS" >/dev/null
}

# Configures the fuzz build folder: every library instrumented for the fuzzers (fuzzer-no-link),
# the fuzz targets on, tests, benchmarks and picture tools off.
san_fuzz_configure() {
  # shellcheck source=tools/generator.sh
  . "$SAN_ROOT/tools/generator.sh"
  cmake -S "$SAN_ROOT" -B "$FUZZ_BUILD" $(cmake_generator "$FUZZ_BUILD") -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
    -DNOTARION_FUZZ=ON -DNOTARION_TESTS=OFF -DNOTARION_BENCH=OFF -DNOTARION_PICTURE_TOOLS=OFF ${NOTARION_SAN_CMAKE_ARGS:-} \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only $FUZZ_FLAGS -fsanitize=fuzzer-no-link $(san_coverage_ignore_flags)" >/dev/null
}

# Every libFuzzer target, and the seeds each starts from.
SAN_FUZZ_TARGETS="fuzz_score_reader fuzz_abc_reader fuzz_config_file fuzz_settings_store fuzz_midi_reader fuzz_pan_reader fuzz_style_reader fuzz_undo_stress"
san_seeds() {
  case "$1" in
    fuzz_score_reader) echo "$SAN_ROOT/fuzz/seeds/score_reader $SAN_ROOT/tests/files/corpus $SAN_ROOT/tests/files/golden" ;;
    fuzz_abc_reader) echo "$SAN_ROOT/fuzz/seeds/abc_reader $SAN_ROOT/tests/files/abc_corpus $SAN_ROOT/tests/files/abc_malformed" ;;
    fuzz_midi_reader) echo "$SAN_ROOT/fuzz/seeds/midi_reader $SAN_ROOT/tests/midi/corpus" ;;
    fuzz_undo_stress) echo "$SAN_ROOT/fuzz/seeds/undo_stress" ;;
    fuzz_pan_reader) echo "$SAN_ROOT/tests/keyboard/corpus" ;;
    fuzz_style_reader) echo "$SAN_ROOT/tests/keyboard/style_corpus" ;;
    *) echo "" ;;
  esac
}

# The libFuzzer options of each target: its dictionary and how long its inputs get. The undo
# stress run reads one choice a byte or few, and only long inputs wrap its rings: it tries inputs
# of any length up to 1 KB from the start (libFuzzer otherwise raises the length slowly, and at a
# few inputs a second never reaches the length of a few steps more than its seeds).
san_fuzz_options() {
  case "$1" in
    fuzz_abc_reader) echo "-dict=$SAN_ROOT/fuzz/abc.dict -max_len=65536" ;;
    fuzz_undo_stress) echo "-len_control=0 -max_len=1024" ;;
    *) echo "-dict=$SAN_ROOT/fuzz/numbers.dict -max_len=65536" ;;
  esac
}

# The longest one input may take before libFuzzer calls it a hang: a slow input under the
# sanitizers on two loaded processors takes a few seconds (the longest seen, 12 s), far inside it.
SAN_FUZZ_INPUT_SECONDS=90

# Runs one fuzz target for the given seconds. New inputs go to corpus folders in the fuzz build
# folder (the seeds of the source tree stay as they are); crashes to <fuzz build>/fuzz-artifacts.
san_fuzz() {
  local target="$1" seconds="$2" who="$3"
  local work="$FUZZ_BUILD/fuzz-corpus/$target"
  mkdir -p "$work" "$FUZZ_BUILD/fuzz-artifacts"
  echo "$who: fuzzing $target for ${seconds} s"
  # shellcheck disable=SC2046
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" "$FUZZ_BUILD/fuzz/$target" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="$SAN_FUZZ_INPUT_SECONDS" -detect_leaks=0 $(san_fuzz_options "$target") \
    -artifact_prefix="$FUZZ_BUILD/fuzz-artifacts/$target-" \
    -print_final_stats=1 "$work" $(san_seeds "$target")
}

# The brief run's generator seed: libFuzzer draws every generated input from it, so that each run
# of a commit tries the same inputs.
SAN_FUZZ_FIXED_SEED=80

# Runs one fuzz target over its seeds and then over `runs` inputs libFuzzer generates from the
# fixed seed, whatever the machine's speed or processor count: the same inputs, and so the same
# verdict, on every machine. The seeds are read from a copy, and the inputs the run keeps go to a
# temporary folder that is removed after it: the seed folders are never written, and no run
# starts from what an earlier one kept. Its log goes to <fuzz build>/fuzz-logs (its end is shown
# when the target fails), crashes to <fuzz build>/fuzz-artifacts. Prints one line: the inputs run (seeds and
# generated), the coverage reached and a digest of the names (content hashes) of the inputs it
# kept, which two runs of the same inputs share; and appends that line to $SAN_FUZZ_SUMMARY when set.
san_fuzz_fixed() {
  local target="$1" runs="$2" who="$3"
  local work log dir seeds rc=0
  mkdir -p "$FUZZ_BUILD/fuzz-artifacts" "$FUZZ_BUILD/fuzz-logs"
  work="$(mktemp -d "$FUZZ_BUILD/fuzz-fixed.XXXXXX")"
  log="$FUZZ_BUILD/fuzz-logs/$target.log"
  mkdir "$work/kept" "$work/seeds"
  # The seeds, each once, in one folder under the digest of its contents, given to libFuzzer as a
  # list in the order of those names: libFuzzer runs seeds of one size in the order it is given
  # them, and the order a folder lists its files in depends on the file system.
  local file
  for dir in $(san_seeds "$target"); do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' file; do
      cp "$file" "$work/seeds/$(sha1sum <"$file" | cut -c1-40)"
    done < <(find "$dir" -type f -print0)
  done
  seeds="$(find "$work/seeds" -type f | wc -l)"
  # The target runs inside the work folder, given names relative to it (the target, its seeds, its
  # dictionary, the folders it writes), with the same few environment variables wherever it runs:
  # the names and the environment stand at the top of the process's stack, and where its frames
  # begin steers what the sanitizers' checks of stack memory cover. Addresses are not randomised
  # either (where the system lets setarch turn that off), and the values compared in the code,
  # addresses among them, are not used as mutations: nothing that varies from run to run or from
  # machine to machine steers which inputs libFuzzer generates from the coverage they reach.
  ln -s "$FUZZ_BUILD/fuzz/$target" "$work/target"
  ln -s "$FUZZ_BUILD/fuzz-artifacts" "$work/artifacts"
  local options=() option
  for option in $(san_fuzz_options "$target"); do
    case "$option" in
      -dict=*) cp "${option#-dict=}" "$work/dict" && options+=(-dict=dict) ;;
      *) options+=("$option") ;;
    esac
  done
  local seedList=()
  if [ "$seeds" -gt 0 ]; then
    # One line of names without a line end (libFuzzer splits the list at its commas only).
    (cd "$work" && find seeds -type f | LC_ALL=C sort | paste -sd, - | tr -d '\n' >seed-list)
    seedList=(-seed_inputs=@seed-list)
  fi
  local fixed=()
  if setarch "$(uname -m)" -R true 2>/dev/null; then fixed=(setarch "$(uname -m)" -R); fi
  # libFuzzer counts among its runs the empty input it tries first and the seeds it reads. No
  # reloading of the kept folder: only this run writes it.
  (cd "$work" && env -i PATH=/usr/bin:/bin ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${fixed[@]}" ./target -seed="$SAN_FUZZ_FIXED_SEED" -runs=$((1 + seeds + runs)) -reload=0 -use_cmp=0 -rss_limit_mb=2048 \
    -timeout="$SAN_FUZZ_INPUT_SECONDS" -detect_leaks=0 "${options[@]}" -artifact_prefix="artifacts/$target-" \
    -print_final_stats=1 "${seedList[@]}" kept) >"$log" 2>&1 || rc=$?
  local executed done kept
  executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  done="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | sed -E 's/^#[0-9]+[[:space:]]+DONE[[:space:]]+//; s/[[:space:]]+(exec\/s|rss):.*//')"
  kept="$(find "$work/kept" -type f -printf '%f\n' | sort | sha1sum | cut -c1-12)"
  rm -rf "$work"
  local verdict
  if [ "$rc" -eq 0 ]; then
    verdict="$who: $target passed: ${executed:-?} inputs run (the empty input, $seeds seeds, $runs generated from seed $SAN_FUZZ_FIXED_SEED); ${done:-no coverage line}; kept inputs $kept"
  else
    tail -n 60 "$log"
    verdict="$who: $target FAILED on input ${executed:-?} of its 1 + $seeds + $runs (the empty input, its seeds, inputs generated from seed $SAN_FUZZ_FIXED_SEED) (whole log: $log; the input under $FUZZ_BUILD/fuzz-artifacts)"
  fi
  echo "$verdict"
  [ -z "${SAN_FUZZ_SUMMARY:-}" ] || echo "$verdict" >>"$SAN_FUZZ_SUMMARY"
  return "$rc"
}
