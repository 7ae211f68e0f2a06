#!/bin/bash
# Runs chosen tests many times while stress-ng loads every core, to show
# that their waits hold on a busy machine.  For each test it prints
# "runs, failures, slowest"; the exit status is 1 when any run failed.
#
#   tools/soak.sh [-n RUNS] [-b BUILD] [-j JOBS] [-c CPUS] [-s SECONDS] [REGEX...]
#
#   -n RUNS     runs of each test (default 20)
#   -c CPUS     stress-ng's CPU workers (default 0: one on every core)
#   -b BUILD    the build folder (default build)
#   -j JOBS     tests run at once (default 2: the load is stress-ng's)
#   -s SECONDS  which tests by default: those whose last ctest time was over
#               SECONDS (default 2), read from BUILD's CTestCostData.txt
#   REGEX       ctest -R expressions choosing the tests instead
#
# The slow tests (over SECONDS in any run), with their times, go to
# BUILD/test-logs/soak-slow.txt; every run's ctest output to
# BUILD/test-logs/soak-runs.log.
set -u

runs=20
build=build
jobs=2
over=2
cpus=0
while getopts "n:b:j:c:s:h" opt; do
  case "$opt" in
    n) runs=$OPTARG ;;
    b) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) cpus=$OPTARG ;;
    s) over=$OPTARG ;;
    *) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

for n in "$runs" "$jobs"; do
  case "$n" in
    '' | *[!0-9]* | 0) echo "soak.sh: runs and jobs are whole numbers above 0, not '$n'" >&2; exit 2 ;;
  esac
done
case "$cpus" in
  '' | *[!0-9]*) echo "soak.sh: CPUS is a whole number, not '$cpus'" >&2; exit 2 ;;
esac
case "$over" in
  '' | *[!0-9.]*) echo "soak.sh: SECONDS is a number, not '$over'" >&2; exit 2 ;;
esac
if ! command -v stress-ng >/dev/null; then
  echo "soak.sh: stress-ng is missing (tools/debian-packages.txt lists it)" >&2
  exit 2
fi
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "soak.sh: $build holds no build with tests; build it first" >&2
  exit 2
fi

logs="$build/test-logs"
mkdir -p "$logs"
list=$(mktemp)
trap 'rm -f "$list"' EXIT

# The tests: by the expressions given, or every one that took over
# $over seconds in the last ctest run.
if [ $# -gt 0 ]; then
  for regex in "$@"; do
    ctest --test-dir "$build" -N -R "$regex" | sed -n 's/^ *Test *#[0-9]*: //p'
  done | sort -u >"$list"
else
  costs="$build/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$costs" ]; then
    echo "soak.sh: no test times in $costs; run ctest --test-dir $build first, or name the tests" >&2
    exit 2
  fi
  # Lines "NAME RUNS AVERAGE-SECONDS" up to the "---" before the failed ones.
  awk -v over="$over" '$0 == "---" { exit } NF == 3 && $3 + 0 > over + 0 { print $1 }' \
    "$costs" | sort -u >"$list"
fi
count=$(grep -c . "$list")
if [ "$count" -eq 0 ]; then
  echo "soak.sh: no test chosen" >&2
  exit 2
fi

# One ctest expression naming exactly the chosen tests.
regex=$(sed 's/[][\.*^$+?(){}|/]/\\&/g; s/^/^/; s/$/$/' "$list" | paste -sd '|')

workers=$cpus
[ "$workers" -eq 0 ] && workers=$(nproc)
echo "soak.sh: $count tests, $runs runs each, $jobs at once, $workers stress-ng CPU workers"
# Its own process group, so that the load ends with this script.
setsid stress-ng --cpu "$cpus" --timeout 0 --quiet >/dev/null 2>&1 &
stress=$!
trap 'kill -- -"$stress" 2>/dev/null; wait "$stress" 2>/dev/null; rm -f "$list"' EXIT
trap 'exit 130' INT TERM HUP

: >"$logs/soak-runs.log"
results=$(mktemp)
trap 'kill -- -"$stress" 2>/dev/null; wait "$stress" 2>/dev/null; rm -f "$list" "$results"' EXIT
for ((run = 1; run <= runs; run++)); do
  echo "---- run $run of $runs" >>"$logs/soak-runs.log"
  ctest --test-dir "$build" -R "$regex" -j "$jobs" --timeout 300 --output-on-failure \
    >>"$logs/soak-runs.log" 2>&1
  # "N/M Test #K: NAME ....   Passed   1.23 sec", or "***Failed", "***Timeout", ...
  sed -n "/^---- run $run of/,\$p" "$logs/soak-runs.log" |
    sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) \.*[ *]*\([A-Za-z][A-Za-z ]*[a-z]\) *\([0-9.]*\) sec.*/\1 \2 \3/p' \
      >>"$results"
  printf 'soak.sh: run %d of %d done\n' "$run" "$runs" >&2
done

# A test that never reported (ctest itself failed) counts as failed runs.
awk -v runs="$runs" -v over="$over" -v slow="$logs/soak-slow.txt" '
  FNR == NR { chosen[$1] = 1; next }
  {
    name = $1; time = $NF; seen[name]++
    if ($2 != "Passed" && $2 != "Skipped") failed[name]++
    if (time + 0 > worst[name] + 0) worst[name] = time
    if (time + 0 > over + 0) slowRuns[name] = slowRuns[name] " " time
  }
  END {
    bad = 0
    printf "" > slow
    for (name in chosen) {
      f = failed[name] + (runs - seen[name])
      if (f > 0) bad = 1
      printf "%-100s %5d %9d %7.2fs\n", name, runs, f, worst[name]
      if (name in slowRuns) printf "%s:%s\n", name, slowRuns[name] >> slow
    }
    exit bad
  }' "$list" "$results" | sort >"$results.table"
status=${PIPESTATUS[0]}
printf "%-100s %5s %9s %8s\n" "test" "runs" "failures" "slowest"
cat "$results.table"
rm -f "$results.table"
echo "soak.sh: slow tests (over ${over}s) and their times in $logs/soak-slow.txt"
if [ "$status" -ne 0 ]; then
  echo "soak.sh: FAILED (some runs failed; see $logs/soak-runs.log)"
  exit 1
fi
echo "soak.sh: PASSED"
