#!/usr/bin/env bash
# The demo's line story (./demo --line): the call-back on a telephone line,
# all on this machine. A telephone exchange (modemsim --exchange) joins two
# modems: the BBS's, which Debian's mgetty answers and hands to
# `bbs-host --line -`, and the caller's, on which picocom is the caller's
# terminal. tmux shows the caller's terminal (80x25, as the BBS draws its
# screen), the caller's steps and the sysop's view, laid out to fit this
# terminal (tools/demo/layout.sh); with --auto and a terminal, the run is
# shown there as it happens.
#
#   tools/demo/line.sh BIN BOARD WORK [--auto]
#
# BIN holds the programs, BOARD the board copy, WORK a scratch folder that
# the caller removes. Exits with bbs-host's status (10: the caller was hung
# up), 1 when the world would not start, 124 when the unattended caller
# waited in vain, 77 when not run as root, 78 when the terminal is too small
# for the panes (tools/demo/layout.sh says the size it needs). Needs root:
# mgetty answers a device under /dev and locks it in /var/lock; the demo's
# mgetty.config is bound over the machine's in a mount namespace of its own,
# so no file of the machine changes.
set -euo pipefail
bin="$1" board="$2" work="$3" auto="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"

if [ "$(id -u)" != 0 ]; then
  echo "demo: --line needs root (mgetty answers /dev/NAME and locks it in /var/lock)" >&2
  exit 77
fi

name="ringcheck-demo-$$"
bbs_device="/dev/$name"
caller_device="$work/caller-modem"
# The tmux server's socket goes with WORK (tmux leaves it behind). No
# status line: the panes get the whole terminal.
printf 'set -g status off\n' >"$work/tmux.conf"
tmux=(tmux -S "$work/tmux.sock" -f "$work/tmux.conf")
exchange_pid="" mgetty_pid="" driver=""

# The terminal's size decides the layout; an unattended run without a
# terminal lays out a large one of its own.
# (tmux attaches to a terminal by its own name, not /dev/tty.)
terminal=""
[ -t 1 ] && terminal="$(readlink "/proc/$$/fd/1")"
if [ -n "$terminal" ] && size="$(stty size <"$terminal" 2>/dev/null)"; then
  rows="${size% *}" columns="${size#* }"
else
  rows=45 columns=180
fi
layout="$("$here/layout.sh" "$columns" "$rows")" || exit 78
read -r kind steps_columns _ <<<"$layout"

cleanup() {
  "${tmux[@]}" kill-server 2>/dev/null || true
  if [ -n "$driver" ]; then kill "$driver" 2>/dev/null || true; fi
  if [ -n "$mgetty_pid" ]; then kill "$mgetty_pid" 2>/dev/null || true; fi
  if [ -n "$exchange_pid" ]; then
    kill "$exchange_pid" 2>/dev/null || true
    wait "$exchange_pid" 2>/dev/null || true
  fi
  rm -f "/var/log/mgetty/mg_$name.log" "/var/lock/LCK..$name"
}
trap cleanup EXIT

# Waits up to $2 tenths of a second for command $1 to succeed.
wait_until() {
  local i
  for ((i = 0; i < $2; i++)); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

echo "== starting the telephone exchange: the BBS is 555-0100, the caller 555-0101"
# Rings as a telephone rings (a ring every 6 s), and a call nobody answers
# rings on until the dialer's DELAY gives it up. The modems train for
# seconds after the answer (3 s at 2400 bps), as real ones do.
"$bin/modemsim" --exchange --ring-ms 6000 --no-answer-ms 60000 \
  --modem "555-0100:$bbs_device" --event-log "$work/bbs-modem.log" \
  --command-log "$work/bbs-modem.commands" \
  --modem "555-0101:$caller_device" --event-log "$work/caller-modem.log" \
  --command-log "$work/caller-modem.commands" >"$work/exchange.out" 2>&1 &
exchange_pid=$!
if ! wait_until "grep -q 'ready $caller_device' '$work/exchange.out'" 100; then
  echo "demo: the exchange did not start:" >&2
  cat "$work/exchange.out" >&2
  exit 1
fi

echo "== mgetty answers the BBS's modem ($bbs_device)"
cat >"$work/bbs-login" <<EOF
#!/bin/sh
exec "$bin/bbs-host" --line - --board "$board" --user 1 --port 1 --speed 2400 --minutes 10 zunk
EOF
chmod 755 "$work/bbs-login"
# mgetty takes a login.config that is root's and 0600 only.
printf '*\t-\t-\t%s @\n' "$work/bbs-login" >"$work/login.config"
chmod 600 "$work/login.config"
printf 'Ringcheck Demo BBS: log in with any name\n' >"$work/issue"
printf 'debug 4\nlogin-conf-file %s\nissue-file %s\n' "$work/login.config" "$work/issue" \
  >"$work/mgetty.config"
unshare --mount --propagation private sh -c \
  "mount --bind '$work/mgetty.config' /etc/mgetty/mgetty.config &&
   exec /usr/sbin/mgetty -x 4 -s 38400 -n 1 $name" >"$work/mgetty.out" 2>&1 &
mgetty_pid=$!
if ! wait_until "grep -q 'waiting\\.\\.\\.' '/var/log/mgetty/mg_$name.log' 2>/dev/null" 300; then
  echo "demo: mgetty did not come up:" >&2
  cat "$work/mgetty.out" "/var/log/mgetty/mg_$name.log" >&2 2>/dev/null || true
  exit 1
fi

# The caller's pane: picocom on the caller's modem ("Terminal ready" when
# it is). The steps have a pane of their own, so they never scroll away.
cat >"$work/caller" <<EOF
#!/bin/sh
exec picocom -b 2400 "$caller_device"
EOF
chmod 755 "$work/caller"
fold -s -w "$steps_columns" "$here/caller-steps.txt" >"$work/steps"
steps_rows="$(wc -l <"$work/steps")"
# Without the last line end, which would scroll the first line away.
steps="printf '%s' \"\$(cat '$work/steps')\"; exec tail -f /dev/null"
sysop="$here/sysop-view.sh '$board' '$work'"
# Runs tmux command $1 with the rest, printing the new pane's id.
pane() {
  local command="$1"
  shift
  "${tmux[@]}" "$command" -P -F '#{pane_id}' "$@"
}
caller_pane="$(pane new-session -d -s demo -x "$columns" -y "$rows" "$work/caller")"
case "$kind" in
  beside)  # the steps, then the sysop's view, in a column right of the caller
    steps_pane="$(pane split-window -h -t "$caller_pane" -l "$((columns - 81))" "$steps")"
    pane split-window -v -t "$steps_pane" -l "$((rows - steps_rows - 1))" "$sysop" >/dev/null ;;
  split)   # the sysop's view below, the steps right of the caller
    pane split-window -v -f -t "$caller_pane" -l "$((rows - 26))" "$sysop" >/dev/null
    pane split-window -h -t "$caller_pane" -l "$((columns - 81))" "$steps" >/dev/null ;;
  stacked) # the steps, then the sysop's view, below the caller
    steps_pane="$(pane split-window -v -t "$caller_pane" -l "$((rows - 26))" "$steps")"
    pane split-window -v -t "$steps_pane" -l "$((rows - 26 - steps_rows - 1))" "$sysop" >/dev/null ;;
esac
"${tmux[@]}" select-pane -t "$caller_pane"

# Status of the session's process: mgetty, then bbs-host in its place.
session_status() {
  local status=0
  wait "$mgetty_pid" || status=$?
  mgetty_pid=""
  return "$status"
}

if [ "$auto" != --auto ]; then
  # When the session ends, the panes stay a moment, then the demo goes on.
  (
    while kill -0 "$mgetty_pid" 2>/dev/null; do sleep 0.5; done
    "${tmux[@]}" display-message -t demo "The session has ended; the summary follows." || true
    sleep 4
    "${tmux[@]}" kill-server 2>/dev/null || true
  ) &
  TMUX='' "${tmux[@]}" attach -t demo || true  # inside a tmux of one's own too
  status=0
  session_status || status=$?
  exit "$status"
fi

# The unattended caller: types into the caller's pane and reads it.
screen() { "${tmux[@]}" capture-pane -p -J -S - -t "$caller_pane"; }
# Waits until TEXT shows COUNT times (lines) on the caller's screen.
see() {
  local text="$1" count="${2:-1}"
  if ! wait_until "[ \"\$(screen | grep -cF -- '$text')\" -ge $count ]" 600; then
    echo "demo: the caller never saw: $text" >&2
    screen | tail -25 >&2
    exit 124
  fi
}
# Waits until the call-back has rung COUNT times: lines that begin with RING
# (a RING may land on a line the session left text on), not RINGCHECK.
rings() { screen | awk '/^RING/ && !/^RINGCHECK/ { n++ } END { print n + 0 }'; }
see_rings() {
  if ! wait_until "[ \"\$(rings)\" -ge $1 ]" 600; then
    echo "demo: the caller's modem never rang $1 times" >&2
    screen | tail -25 >&2
    exit 124
  fi
}
type() { "${tmux[@]}" send-keys -t "$caller_pane" "$@"; }

# The whole call, as the caller plays it; ends when the session has.
drive() {
see "Terminal ready"
type ATDT555-0100 Enter
see "CONNECT 2400"
see "login:"
type demo Enter
see "[Y/N]"
type y
see "Press 1 or 2:"
type 1
see "wait for our call."
code="$(screen | grep -E '^ *[0-9]{1,5} *$' | tail -1 | tr -d ' ')"
echo "== the caller noted the code $code"
type x
see "NO CARRIER"
# A person answers at the third ring and types ATA and Enter at about a
# second a key, the pace bbs-host --check allows for (kAnswerSeconds in
# host/check/dial_delay_check.h): a board whose DELAY is too short for that
# gives this dial up and dials again (the demo checks that the first dial
# was the one answered).
see_rings 3
for key in A T A Enter; do
  sleep 1
  type "$key"
done
see "CONNECT 2400" 2
see "Please type the code"
type "$code" Enter
see "your number is verified"
type x
see "NO CARRIER" 2
wait_until "! kill -0 $mgetty_pid 2>/dev/null" 300 || true
"${tmux[@]}" kill-server 2>/dev/null || true
}

# With a terminal, the run is shown there as it happens (a read-only tmux
# client, which must be in the foreground); the caller's own lines wait in
# a file until the end.
driven=0
if [ -n "$terminal" ]; then
  drive >"$work/auto.log" 2>&1 &
  driver=$!
  TMUX='' "${tmux[@]}" attach -r -t demo || true
  wait "$driver" || driven=$?
  driver=""
  cat "$work/auto.log"
else
  drive || driven=$?
fi
[ "$driven" = 0 ] || exit "$driven"
status=0
session_status || status=$?
exit "$status"
