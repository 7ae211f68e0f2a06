#!/usr/bin/env bash
# The sysop's view of the demo: the board's log, the dialer's trace and the
# BBS's modem as they happen, one line each, marked with where it came from.
#
#   tools/demo/sysop-view.sh BOARD [WORK]
#
# WORK, when given, holds bbs-modem.log, the exchange's events of the BBS's
# modem (rings, connections, DTR drops). Runs until killed.
board="$1" work="${2:-}"
# The pane may be 40 columns (beside the caller's 80 on 121): lines are
# wrapped at words to it, not broken mid-word by the terminal.
width="${COLUMNS:-$(tput cols 2>/dev/null || echo 80)}"
[ "$width" -ge 20 ] 2>/dev/null || width=80
echo "Sysop's view: bbs.log, the dialer's trace (programs.log) and the BBS's modem" |
  fold -s -w "$width"
echo
follow() {
  # --retry: the files appear when the session writes them.
  tail -n +1 -F --retry "$1" 2>/dev/null | sed -u "s/^/$2 /" |
    while IFS= read -r line; do printf '%s\n' "$line" | fold -s -w "$width"; done
}
follow "$board/bbs.log" "[bbs.log]  " &
follow "$board/programs.log" "[dialer]   " &
if [ -n "$work" ]; then
  follow "$work/bbs-modem.log" "[modem]    " &
fi
wait
