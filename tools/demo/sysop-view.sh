#!/usr/bin/env bash
# The sysop's view of the demo: the board's log, the dialer's trace and the
# BBS's modem as they happen, one line each, marked with where it came from.
#
#   tools/demo/sysop-view.sh BOARD [WORK]
#
# WORK, when given, holds bbs-modem.log, the exchange's events of the BBS's
# modem (rings, connections, DTR drops). Runs until killed.
board="$1" work="${2:-}"
echo "Sysop's view: bbs.log, the dialer's trace (programs.log) and the BBS's modem"
echo
follow() {
  # --retry: the files appear when the session writes them.
  tail -n +1 -F --retry "$1" 2>/dev/null | sed -u "s/^/$2 /"
}
follow "$board/bbs.log" "[bbs.log]  " &
follow "$board/programs.log" "[dialer]   " &
if [ -n "$work" ]; then
  follow "$work/bbs-modem.log" "[modem]    " &
fi
wait
