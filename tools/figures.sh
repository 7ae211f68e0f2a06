#!/usr/bin/env bash
# Prints the figures the project promises, measured, not asserted:
#   - zunkx's CPU share over a run with a 15 s silent dial wait, and the delay
#     from a reply's CR on the pty to zunkx's reaction, beside the same
#     figures for zunkx-busyloop (the same program as a plain busy loop);
#   - zunkx's wakeups a second and CPU share inside a silent dial wait,
#     beside ppp's chat on the same modem;
#   - deadline and pause lengths in ticks for 0, 10, 20, 40 and 150 tenths;
#   - heap calls inside moduleMain over a whole successful dialogue;
#   - users.ini at 10, 10,000, 100,000 and 1,000,000 records: a whole
#     session, the host's peak memory, one record write, the board checker
#     and its peak memory;
#   - write() calls on the caller's line over whole sessions (strace);
#   - the text data file's scan from the start for every block, at 1 MB and
#     100 MB;
#   - bbs-host's CPU share and wakeups on a modem line (--line -) while the
#     caller sits silent at a prompt;
#   - the door's key reader under a 20 MiB flood of keys: CPU seconds.
# Usage: tools/figures.sh [--build DIR] [--runs N]   (default build-figures, 3 runs)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-figures"
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "usage: tools/figures.sh [--build DIR] [--runs N]" >&2; exit 2 ;;
  esac
done

# A plain optimised build: sanitizers would distort the CPU figures and
# replace the allocator that the heap count needs.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGCHECK_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" \
  --target zunkx zunkx-busyloop modemsim measure_dialer tick_figures module_allocations \
  bbs-host zunk users_figures wait_figures >/dev/null
cmake --build "$build" -j"$(nproc)" --target line_wait_figures door_wait_figures key_flood_figures bbs_host_script_module >/dev/null

status=0
echo "== Deadline and pause lengths (ticks; deadlines must match exactly)"
"$build/test-bin/tick_figures" || status=1
echo
echo "== Heap calls inside moduleMain over a whole successful dialogue (target 0)"
"$build/test-bin/module_allocations" || status=1
echo
echo "== zunkx: CPU share over a 15 s silent dial wait (target < 1%), reply CR -> reaction (target < 5 ms)"
"$here/tools/measure-dialer.sh" "$build" "$runs" 15 || status=1
echo
echo "== bbs-host on a modem line (--line -), the caller silent at a prompt: CPU share (target < 0.1%)"
"$build/test-bin/line_wait_figures" "$build/bin/bbs-host" "$build/host/testing/scriptmod.so" "$runs" 15 || status=1
echo
echo "== Wakeups a second and CPU share inside a silent dial wait: zunkx beside ppp's chat (goal: chat's)"
"$build/test-bin/wait_figures" "$build/bin/modemsim" "$build/bin/zunkx" "$(command -v chat || echo /usr/sbin/chat)" "$runs" 15 || status=1
echo
echo "== A door waiting for a dial-out line another session holds: CPU share and wakeups a second (goal: no more than zunkx's silent wait above)"
"$build/test-bin/door_wait_figures" "$build/bin/bbs-host" "$build/host/testing/scriptmod.so" "$runs" 15 || status=1
echo
echo "== 20 MiB typed at once, then \"n\": the door's key reader (goal: a small fraction of a CPU second a MiB; it was 5.6 s a MiB)"
"$build/test-bin/key_flood_figures" 20 || status=1
echo
echo "== zunkx-busyloop, the same program polling without ever blocking, for the ratio"
"$build/test-bin/measure_dialer" "$build/test-bin/zunkx-busyloop" "$build/bin/modemsim" "$runs" 15 || status=1
echo
echo "== users.ini as it grows (targets: a session at 100,000 records at most 15 x the one at 10,000; the peak memory of a session and of --check a small multiple of the file, at most 3 x)"
"$build/test-bin/users_figures" "$build/bin/bbs-host" "$here/demo-board" "$runs" || status=1
echo
echo "== write() calls on the caller's line over whole sessions (gathered output)"
"$here/tools/measure-output.sh" "$build" || status=1
echo
echo "== The text data file, scanned from its start for every block as designed (real files: a few KB)"
"$here/tools/measure-text-file.sh" "$build" || status=1
exit $status
