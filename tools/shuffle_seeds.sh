#!/usr/bin/env bash
# Runs every built test program as one process, shuffled and repeated twice, once for each of N
# random seeds, and prints each failing run with the command line that repeats it and the tests
# that failed (with the seed of the round they failed in: the second round uses seed + 1).
# A test that relies on what another test left behind, or on timing, shows up here.
#
#   tools/shuffle_seeds.sh [options] N [program...]
#     N               how many seeds each program runs with
#     program         test programs to run, by name (test_app) or path; default: every
#                     build/tests/*/test_* program
#     --load          two programs a processor side by side, so timing faults show up
#     -j J            J programs side by side (default 1: each program alone)
#     --seeds "S..."  these seeds instead of N random ones (N may then be left out)
#     --timeout SEC   a run that takes longer fails as hung (default 1800)
#   NOTARION_BUILD_DIR  build folder (default: <source>/build)
# The logs are kept in <build>/shuffle-seeds/. Exits 1 when any run failed. Not part of ./test.sh:
# one round of test_app alone takes over a minute.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${NOTARION_BUILD_DIR:-$ROOT/build}"

usage() { sed -n '2,17p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2; }

count=""; jobs_max=1; seeds=""; timeout_s=1800; names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --load) jobs_max=$(( 2 * $(nproc 2>/dev/null || echo 2) )); shift ;;
    -j) [ $# -ge 2 ] || usage; jobs_max="$2"; shift 2 ;;
    -j*) jobs_max="${1#-j}"; shift ;;
    --seeds) [ $# -ge 2 ] || usage; seeds="$2"; shift 2 ;;
    --timeout) [ $# -ge 2 ] || usage; timeout_s="$2"; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "unknown option: $1" >&2; usage ;;
    *) if [ -z "$count" ] && [ -z "$seeds" ] && [[ "$1" =~ ^[0-9]+$ ]]; then count="$1"
       else names+=("$1"); fi
       shift ;;
  esac
done
if [ -z "$seeds" ]; then
  [ -n "$count" ] && [ "$count" -gt 0 ] || usage
  # Distinct seeds from GoogleTest's range (1..99999), each leaving room for the second round's.
  seeds="$(shuf -i 1-99998 -n "$count" | tr '\n' ' ')"
fi
[[ "$jobs_max" =~ ^[1-9][0-9]*$ ]] || usage

cd "$BUILD" || { echo "no build folder $BUILD" >&2; exit 2; }
programs=()
if [ ${#names[@]} -eq 0 ]; then
  for t in tests/*/test_*; do
    [ -f "$t" ] && [ -x "$t" ] && programs+=("$t")
  done
else
  for n in "${names[@]}"; do
    found=""
    for t in "$n" tests/*/"$n" tests/*/"test_$n"; do
      if [ -f "$t" ] && [ -x "$t" ]; then found="${t#./}"; break; fi
    done
    [ -n "$found" ] || { echo "no test program $n in $BUILD" >&2; exit 2; }
    programs+=("$found")
  done
fi
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $BUILD/tests (build them first)" >&2; exit 2; }

LOGS="$BUILD/shuffle-seeds"
mkdir -p "$LOGS"
export QT_QPA_PLATFORM=offscreen
echo "seeds: $seeds"
echo "programs: ${programs[*]}"
echo "side by side: $jobs_max; logs: $LOGS"

# The command line that repeats one run, from the source folder.
command_of() { echo "cd $BUILD && QT_QPA_PLATFORM=offscreen $1 --gtest_shuffle --gtest_repeat=2 --gtest_random_seed=$2"; }

run_one() {
  local t="$1" seed="$2" log="$3" rc=0
  timeout -k 30 "$timeout_s" "$t" --gtest_shuffle --gtest_repeat=2 --gtest_random_seed="$seed" \
    >"$log" 2>&1 </dev/null || rc=$?
  echo "$rc" >"$log.rc"
}

# The tests that failed, each with the seed of its round ("Randomizing tests' orders with a seed
# of S" opens every round).
failed_tests() {
  awk 'match($0, /Randomizing tests. orders with a seed of [0-9]+/) {
         s = substr($0, RSTART, RLENGTH); sub(/.* /, "", s) }
       /^\[  FAILED  \] [^ ]+( \(|, where)/ { n = $4; sub(/,$/, "", n)
         print "    " n "  (round seed " s ")" }' "$1"
}

runs=(); started=0
for seed in $seeds; do
  for t in "${programs[@]}"; do
    log="$LOGS/$(basename "$t").$seed.log"
    rm -f "$log.rc"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
    run_one "$t" "$seed" "$log" &
    runs+=("$t|$seed|$log"); started=$((started + 1))
  done
done
wait

failed=0; passed=0
for r in "${runs[@]}"; do
  IFS='|' read -r t seed log <<<"$r"
  rc="$(cat "$log.rc" 2>/dev/null || echo missing)"
  if [ "$rc" = 0 ]; then passed=$((passed + 1)); continue; fi
  failed=$((failed + 1))
  echo
  case "$rc" in
    124|137) echo "FAILED $t seed $seed: hung (no end after ${timeout_s}s)" ;;
    *) echo "FAILED $t seed $seed (exit $rc)" ;;
  esac
  echo "  $(command_of "$t" "$seed")"
  names_out="$(failed_tests "$log" | sort -u)"
  if [ -n "$names_out" ]; then
    echo "$names_out"
  else
    echo "  no failed test named; the end of the log:"
    tail -n 15 "$log" | sed 's/^/    /'
  fi
  echo "  log: $log"
done
echo
echo "$passed of $started runs passed, $failed failed (seeds: $seeds)"
[ "$failed" -eq 0 ]
