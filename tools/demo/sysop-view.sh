#!/usr/bin/env bash
# The sysop's view of the demo: the board's log, the dialer's trace and the
# BBS's modem as they happen, one line each, marked with where it came from.
#
#   tools/demo/sysop-view.sh BOARD [WORK]
#
# WORK, when given, holds bbs-modem.log, the exchange's events of the BBS's
# modem (rings, connections, DTR drops). Runs until killed.
board="$1" work="${2:-}"
# Lines are wrapped at words to the pane, not broken mid-word by the
# terminal.
width="${COLUMNS:-$(tput cols 2>/dev/null || echo 80)}"
[ "$width" -ge 20 ] 2>/dev/null || width=80
echo "Sysop's view: bbs.log, the dialer's trace (programs.log) and the BBS's modem" |
  fold -s -w "$width"
echo

# Prints line $1 wrapped at blanks to the pane's width, as fold -s does (a
# word longer than a row is cut). In the shell itself: a program started for
# each line falls behind when the machine is busy.
wrapped() {
  local text="$1" cut
  while [ "${#text}" -gt "$width" ]; do
    cut="${text:0:width+1}"
    cut="${cut% *}"
    if [ -z "$cut" ] || [ "${#cut}" -gt "$width" ]; then cut="${text:0:width}"; fi
    printf '%s\n' "$cut"
    text="${text:${#cut}}"
    text="${text# }"
  done
  printf '%s\n' "$text"
}

follow() {
  # tail -F on a file not there yet polls for it and then goes on polling
  # once a second; on a file that is there it waits for the kernel's word
  # (inotify) and shows a line as soon as it is written. So the file is
  # waited for here, and tail starts on it.
  until [ -e "$1" ]; do sleep 0.2; done
  tail -n +1 -F -s 0.2 "$1" 2>/dev/null |
    while IFS= read -r line; do wrapped "$2 $line"; done
}
follow "$board/bbs.log" "[bbs.log]  " &
follow "$board/programs.log" "[dialer]   " &
if [ -n "$work" ]; then
  follow "$work/bbs-modem.log" "[modem]    " &
fi
wait
