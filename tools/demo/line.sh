#!/usr/bin/env bash
# The demo's line story (./demo --line): the call-back on a telephone line,
# all on this machine. A telephone exchange (modemsim --exchange) joins two
# modems: the BBS's, which Debian's mgetty answers and hands to
# `bbs-host --line -`, and the caller's, on which picocom is the caller's
# terminal. tmux shows the caller's terminal and the sysop's view side by
# side.
#
#   tools/demo/line.sh BIN BOARD WORK [--auto]
#
# BIN holds the programs, BOARD the board copy, WORK a scratch folder that
# the caller removes. Exits with bbs-host's status (10: the caller was hung
# up), 1 when the world would not start, 124 when the unattended caller
# waited in vain, 77 when not run as root. Needs root: mgetty answers a device under /dev and locks
# it in /var/lock; the demo's mgetty.config is bound over the machine's in a
# mount namespace of its own, so no file of the machine changes.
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
# The tmux server's socket goes with WORK (tmux leaves it behind).
tmux=(tmux -S "$work/tmux.sock" -f /dev/null)
exchange_pid="" mgetty_pid=""

cleanup() {
  "${tmux[@]}" kill-server 2>/dev/null || true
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

# The caller's pane: what to type, then picocom on the caller's modem.
cat >"$work/caller" <<EOF
#!/bin/sh
cat <<'TEXT'
You are the caller, at your terminal program (picocom) on your modem.
  1. Call the BBS:            ATDT555-0100 and Enter
  2. Log in with any name, answer Y, choose 1, write the code down, press a key.
  3. You are dropped (NO CARRIER). When your modem rings (RING), answer within
     30 seconds: ATA and Enter. The modems then train for a few seconds.
  4. Type the code. picocom ends with Ctrl-A Ctrl-X.
TEXT
exec picocom -q -b 2400 "$caller_device"
EOF
chmod 755 "$work/caller"
"${tmux[@]}" new-session -d -s demo -x 180 -y 45 "$work/caller"
"${tmux[@]}" split-window -h -t demo "$here/sysop-view.sh '$board' '$work'"
"${tmux[@]}" select-pane -t demo.0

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
screen() { "${tmux[@]}" capture-pane -p -J -S - -t demo.0; }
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
type() { "${tmux[@]}" send-keys -t demo.0 "$@"; }

see "Call the BBS"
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
status=0
session_status || status=$?
"${tmux[@]}" kill-server 2>/dev/null || true
exit "$status"
