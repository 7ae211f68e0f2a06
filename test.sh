#!/usr/bin/env bash
# Builds from a clean checkout and runs every test: once plain
# (RelWithDebInfo), once more built as Release; then the Debian package,
# checked with lintian, installed, and a call-back run from it; then the
# arm64 cross-build with its tests under qemu and its package; then
# everything again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzzers for a bounded time (FUZZ_SECONDS a target, default 60).
# --quick runs the plain pass only; --help says this and runs nothing, as
# does any other argument (refused, exit 2).  Every build here fails on a
# compiler warning (RINGCHECK_WERROR=ON); a plain cmake does not.
#
# Each phase prints a header and one line of result; the full output of each
# goes to a log under build/test-logs/, and only a failure shows its part of
# it.  A test phase's log ends with its test time added up and its ten
# slowest tests (tools/test-times.sh).  JOBS: parallel build jobs and fuzz
# targets (default: every core); TEST_JOBS: tests at once (default 2 x
# JOBS).  The last two lines are the verdict with the time and the counts:
#   test.sh: PASSED in <time>
#   test.sh: <N> passed, 0 failed, <M> skipped
set -uo pipefail
cd "$(dirname "$0")"
usage() {
  echo "usage: ./test.sh [--quick | --help]"
  sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
}
# Nothing starts before the arguments are known: the whole run is long and,
# as root, installs packages and the built .deb.
quick=0
for arg in "$@"; do
  case "$arg" in
    --quick) quick=1 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "test.sh: unknown argument $arg" >&2; usage >&2; exit 2 ;;
  esac
done
jobs="${JOBS:-$(nproc)}"  # JOBS: fewer on a shared machine
# Most tests wait on modems, ptys and timers, not on a core: twice as many
# tests as build jobs keep the cores busy.  TEST_JOBS sets it outright.
test_jobs="${TEST_JOBS:-$((jobs * 2))}"
logs="build/test-logs"
mkdir -p "$logs"

started=$SECONDS
passed=0
failed=0
skipped=0
phases=7
[ "$quick" = 1 ] && phases=2
phase_no=0

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

verdict() {
  local word=PASSED
  [ "$failed" -gt 0 ] && word=FAILED
  [ -n "${1:-}" ] && word="$1"
  local extra=""
  [ "$skipped" -gt 0 ] && extra=", $skipped skipped"
  echo
  echo "test.sh: $word in $(duration $((SECONDS - started)))"
  # The counts alone on the last line, in the plain form CI reads.
  echo "test.sh: $passed passed, $failed failed$extra"
}
trap 'verdict STOPPED; exit 130' INT TERM HUP

header() {
  phase_no=$((phase_no + 1))
  echo
  echo "==== [$phase_no/$phases] $1"
}

# Runs a command with its output in a log; on failure shows the log's end.
# A failed step counts as one failed test.
step() {
  local name="$1" log="$2"
  shift 2
  local t0=$SECONDS
  if "$@" >"$log" 2>&1; then
    echo "  $name: done ($(duration $((SECONDS - t0))))"
    return 0
  fi
  echo "  $name: FAILED ($(duration $((SECONDS - t0)))); the end of $log:"
  tail -40 "$log" | sed 's/^/    /'
  failed=$((failed + 1))
  return 1
}

# Runs ctest on a build folder and adds its counts.
#   tests DIR LOG [NAME=VALUE ...] [-- CTEST_ARGUMENT ...]
tests() {
  local dir="$1" log="$2"
  shift 2
  local environment=() arguments=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do environment+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  arguments=("$@")
  local t0=$SECONDS
  env "${environment[@]}" ctest --test-dir "$dir" --output-on-failure -j"$test_jobs" \
    "${arguments[@]}" \
    >"$log" 2>&1
  local total bad skip
  total="$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -1)"
  bad="$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$log" | tail -1)"
  skip="$(grep -c '(Skipped)$' "$log")"
  if [ -z "$total" ]; then
    echo "  tests: ctest gave no summary; the end of $log:"
    tail -40 "$log" | sed 's/^/    /'
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + total - bad - skip))
  failed=$((failed + bad))
  skipped=$((skipped + skip))
  echo "  tests: $((total - bad - skip)) passed, $bad failed, $skip skipped" \
       "($(duration $((SECONDS - t0)))); output in $log"
  # The ten slowest close the log; the sum shows where a phase's time went.
  local times
  if times="$(tools/test-times.sh "$log" 10)"; then
    printf '\n%s\n' "$times" >>"$log"
    echo "    ${times%%$'\n'*}; the ten slowest at the end of $log"
  fi
  if [ "$bad" -gt 0 ]; then
    sed -n '/The following tests FAILED:/,$p' "$log" | sed 's/^/    /'
  fi
  grep '(Skipped)$' "$log" | sed 's/^[[:space:]]*/    skipped: /'
}

header "Debian packages (tools/debian-packages.txt)"
step "install-deps" "$logs/install-deps.log" tools/install-deps.sh

header "plain build and tests (build/)"
if step "configure" "$logs/plain-configure.log" \
       cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGCHECK_WERROR=ON &&
   step "build" "$logs/plain-build.log" cmake --build build -j"$jobs"; then
  tests build "$logs/plain-tests.log"
fi

if [ "$quick" = 1 ]; then
  verdict
  [ "$failed" = 0 ]
  exit
fi

header "Release build (GCC -O3) and tests (build-release/)"
if step "configure" "$logs/release-configure.log" \
       cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DRINGCHECK_WERROR=ON &&
   step "build" "$logs/release-build.log" cmake --build build-release -j"$jobs"; then
  tests build-release "$logs/release-tests.log"
fi

header "Debian package: lintian, installed, and a call-back run from it alone"
t0=$SECONDS
tools/package-check.sh build >"$logs/package.log" 2>&1
case $? in
  0) passed=$((passed + 1))
     echo "  package: lintian clean, a call-back verified ($(duration $((SECONDS - t0))))" ;;
  77) skipped=$((skipped + 1)); echo "  package: $(tail -1 "$logs/package.log")" ;;
  *) failed=$((failed + 1))
     echo "  package: FAILED; the end of $logs/package.log:"
     tail -40 "$logs/package.log" | sed 's/^/    /' ;;
esac

header "arm64: cross-build, tests under qemu-user-static, package (build-arm64/)"
t0=$SECONDS
tools/arm64-check.sh build build-arm64 >"$logs/arm64-build.log" 2>&1
arm64_status=$?
case $arm64_status in
  0) echo "  cross-build: done ($(duration $((SECONDS - t0))))"
     tests build-arm64 "$logs/arm64-tests.log" -- -E "$(tools/arm64-check.sh skipped)"
     native_only="$(ctest --test-dir build-arm64 -N -R "$(tools/arm64-check.sh skipped)" | grep -c 'Test *#')"
     skipped=$((skipped + native_only))
     echo "    skipped: $native_only left to the native build (tools/arm64-check.sh says why)"
     step "package and lintian" "$logs/arm64-package.log" tools/arm64-check.sh package build-arm64 &&
       passed=$((passed + 1)) ;;
  77) skipped=$((skipped + 1)); echo "  arm64: $(tail -1 "$logs/arm64-build.log")" ;;
  *) failed=$((failed + 1))
     echo "  cross-build: FAILED; the end of $logs/arm64-build.log:"
     tail -40 "$logs/arm64-build.log" | sed 's/^/    /' ;;
esac

header "AddressSanitizer and UndefinedBehaviorSanitizer build and tests (build-sanitize/)"
if step "configure" "$logs/sanitize-configure.log" \
       cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRINGCHECK_SANITIZE=ON \
         -DRINGCHECK_WERROR=ON &&
   step "build" "$logs/sanitize-build.log" cmake --build build-sanitize -j"$jobs"; then
  tests build-sanitize "$logs/sanitize-tests.log" \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

header "fuzzing, ${FUZZ_SECONDS:-60} s a target (build-fuzz/)"
t0=$SECONDS
fuzz/run.sh --seconds "${FUZZ_SECONDS:-60}" >"$logs/fuzz.log" 2>&1
fuzz_status=$?
targets="$(grep -c '^== fuzzing ' "$logs/fuzz.log")"
crashed="$(grep -c ' found a crash;' "$logs/fuzz.log")"
if [ "$fuzz_status" != 0 ] && [ "$crashed" = 0 ]; then
  crashed=1  # it failed without a crash report: the build, or a hang
fi
passed=$((passed + targets - crashed))
failed=$((failed + crashed))
echo "  fuzz targets: $((targets - crashed)) without a finding, $crashed failed" \
     "($(duration $((SECONDS - t0)))); output in $logs/fuzz.log"
if [ "$fuzz_status" != 0 ]; then
  grep -E 'found a crash|error' "$logs/fuzz.log" | head -20 | sed 's/^/    /'
fi

verdict
[ "$failed" = 0 ]
