#!/usr/bin/env bash
# Measures how the real zunkx waits, against modemsim: its CPU time as a
# share of wall time over a run with a silent dial wait, and the delay from
# a reply's closing CR on the pty master to zunkx's trace line for it.
# Prints figures only. Usage: tools/measure-dialer.sh [BUILD_DIR] [RUNS] [SILENT_SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-measure}"
runs="${2:-3}"
silent="${3:-15}"
if [ ! -x "$build/test-bin/measure_dialer" ] || [ ! -x "$build/bin/zunkx" ] || [ ! -x "$build/bin/modemsim" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target zunkx modemsim measure_dialer >/dev/null
fi
exec "$build/test-bin/measure_dialer" "$build/bin/zunkx" "$build/bin/modemsim" "$runs" "$silent"
