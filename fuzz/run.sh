#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time, seeded from fuzz/corpus.
#   fuzz/run.sh [--seconds N] [target ...]
# CI runs 60 s a target; for a long search run `fuzz/run.sh --seconds 3600`.
# The targets run side by side, JOBS (default: the cores) at a time.
# The repository's corpus is copied, never changed; new inputs and crash
# artifacts go under build-fuzz/.  A crash fails the run: copy the artifact
# into fuzz/regressions/<target>/ so it stays a test.  An input that runs
# for 30 s counts as a hang and fails the run too; libFuzzer's own limit
# (20 minutes) would stretch a bounded CI run far past its minute.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
jobs="${JOBS:-$(nproc)}"  # JOBS: fewer on a shared machine
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is missing (Debian packages clang and libclang-rt-14-dev)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRINGCHECK_FUZZ=ON -DRINGCHECK_SANITIZE=ON -DRINGCHECK_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzz_all -j"$jobs"
if [ ${#targets[@]} -eq 0 ]; then
  shopt -s nullglob
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
  shopt -u nullglob
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz/run.sh: no fuzz targets yet"
  exit 0
fi
# Each target is one process on one core: up to JOBS (default: the cores)
# run at once, each for its whole time, and their reports follow in order.
fuzz_one() {
  local t="$1" work="build-fuzz/work/$1"
  local result=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    build-fuzz/test-bin/fuzz_"$t" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log.txt" 2>&1 || result=$?
  echo "$result" >"$work/status"
}
running=0
for t in "${targets[@]}"; do
  work="build-fuzz/work/$t"
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -f "$work/status"
  cp -n fuzz/corpus/"$t"/* "$work/corpus/" 2>/dev/null || true
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait
status=0
for t in "${targets[@]}"; do
  work="build-fuzz/work/$t"
  echo "== fuzzing $t for ${seconds}s"
  if [ "$(cat "$work/status" 2>/dev/null)" != 0 ]; then
    echo "fuzz/run.sh: $t found a crash; see $work/log.txt and $work/artifacts/" >&2
    tail -40 "$work/log.txt" >&2
    status=1
  else
    grep -aE '^stat::number_of_executed_units' "$work/log.txt" || true
  fi
done
exit $status
