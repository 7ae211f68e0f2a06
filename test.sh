#!/usr/bin/env bash
# Builds from a clean checkout and runs every test: once plain, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers for a
# bounded time.  --quick runs the plain pass only.
set -euo pipefail
cd "$(dirname "$0")"
quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs="$(nproc)"

tools/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

[ "$quick" = 1 ] && exit 0

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRINGCHECK_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

if [ -x fuzz/run.sh ]; then
  fuzz/run.sh --seconds "${FUZZ_SECONDS:-60}"
fi
