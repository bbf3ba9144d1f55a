# Sourced by the build and test scripts: stage_time NAME prints how long the run has taken when a
# stage ends, counted from NOTARION_TIME_ZERO (./test.sh sets it at its start; a script run alone
# counts from when it sourced this file), so that a slow machine's run shows where its time went.
export NOTARION_TIME_ZERO="${NOTARION_TIME_ZERO:-$(date +%s)}"
stage_time() {
  echo "time: $1 ended at $(( $(date +%s) - NOTARION_TIME_ZERO )) s"
}
