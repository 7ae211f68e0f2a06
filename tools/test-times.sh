#!/usr/bin/env bash
# The times of one ctest run, from its output: the test time added up over
# every test, and the slowest tests.  ./test.sh appends this to each phase's
# log; to compare two runs, give each its log.
#   tools/test-times.sh LOG [COUNT]     COUNT slowest (default 10)
#   ctest --test-dir build -j4 | tools/test-times.sh - 20
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/test-times.sh LOG|- [COUNT]" >&2
  exit 2
fi
log="$1"
count="${2:-10}"
case "$count" in
  ''|*[!0-9]*) echo "tools/test-times.sh: COUNT must be a whole number, not $count" >&2; exit 2 ;;
esac
[ "$log" = - ] && log=/dev/stdin
if [ "$log" != /dev/stdin ] && [ ! -r "$log" ]; then
  echo "tools/test-times.sh: cannot read $log" >&2
  exit 2
fi
# ctest's result lines: "  5/1317 Test  #12: Name ......   Passed    1.23 sec"
# (also "***Failed", "***Timeout", "(Skipped)"): the name and the seconds.
times="$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9][0-9]*\.[0-9]*\) sec.*$/\2 \1/p' \
  "$log" | sort -rn)"
if [ -z "$times" ]; then
  echo "tools/test-times.sh: no test results in ${1}" >&2
  exit 1
fi
tests="$(printf '%s\n' "$times" | wc -l)"
printf '%s\n' "$times" | awk -v tests="$tests" '{ sum += $1 }
  END { printf "test time added up: %.1f s over %d tests\n", sum, tests }'
echo "the $count slowest:"
# awk reads it all: a reader that stops early would end the writer by SIGPIPE.
printf '%s\n' "$times" | awk -v count="$count" 'NR <= count { printf "  %8.2f s  %s\n", $1, $2 }'
