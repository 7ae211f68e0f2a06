#!/usr/bin/env bash
# The real zunkx against iaxmodem, a software modem nobody here wrote: two
# instances call each other over IAX2 on loopback, inside a private network
# namespace (iaxmodem listens on every interface and cannot be told not to).
# Usage: iaxmodem_test.sh ZUNKX
# Exit 0 passed, 1 failed, 77 skipped (not root, or a tool is missing).
set -u

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

zunkx="${1:?usage: iaxmodem_test.sh ZUNKX}"
[ "$(id -u)" -eq 0 ] || skip "iaxmodem runs only as root (run as root, as CI does)"
for tool in iaxmodem unshare ip stty timeout stdbuf; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (tools/install-deps.sh installs it)"
done
id uucp >/dev/null 2>&1 || skip "iaxmodem needs a uucp user"
[ -d /etc/iaxmodem ] || skip "/etc/iaxmodem is missing (iaxmodem reads its configuration only there)"

work="$(mktemp -d "${TMPDIR:-/tmp}/zunkx-iax-XXXXXX")" || fail "no temporary folder"
trap 'rm -rf "$work"' EXIT
mkdir "$work/cfg"

# iaxmodem reads /etc/iaxmodem/NAME only; a relative NAME reaches our folder.
rel="../..$work/cfg"

write_config() {  # NAME PORT PEERPORT NUMBER
  cat > "$work/cfg/$1" <<CFG
device $work/tty$1
owner root:root
mode 660
port $2
refresh 0
server 127.0.0.1:$3
peername peer$1
secret zunkx
cidname $1
cidnumber $4
codec slinear
CFG
}
write_config A 40701 40702 100
write_config B 40702 40701 200

# Everything below runs in a namespace with loopback only; when it ends,
# so does every process left in it.
export work rel zunkx
timeout -k 5 150 unshare -n bash -s <<'INNER'
set -u
log() { echo "iaxmodem_test: $*"; }
ip link set lo up || { log "cannot raise loopback"; exit 1; }

pids=()
cleanup() {
  exec 3>&- 2>/dev/null
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
}
trap cleanup EXIT

for name in A B; do
  stdbuf -oL iaxmodem "$rel/$name" > "$work/iaxmodem-$name.log" 2>&1 &
  pids+=($!)
done

# Both ptys raw with echo off before anything else, or a modem's replies
# flow back into it without end.
for name in A B; do
  for _ in $(seq 100); do [ -e "$work/tty$name" ] && break; sleep 0.1; done
  [ -e "$work/tty$name" ] || { log "iaxmodem $name made no device"; cat "$work/iaxmodem-$name.log"; exit 1; }
  stty -F "$work/tty$name" raw -echo || { log "cannot set tty$name raw"; exit 1; }
done

# The answering modem: fax class 1 (the only class that connects), answer
# on the first ring. Its line stays open for the whole call.
exec 3<>"$work/ttyB"
command_b() {  # COMMAND: sends it and waits up to 5 s for OK
  printf '%s\r' "$1" >&3
  local seen="" chunk
  for _ in $(seq 50); do
    if IFS= read -r -t 0.1 -d $'\n' chunk <&3; then seen+="$chunk"; fi
    case "$seen" in *OK*) return 0 ;; esac
  done
  log "answering modem gave no OK to $1 (saw: $seen)"
  return 1
}
command_b "AT+FCLASS=1" || exit 1
command_b "ATS0=1" || exit 1

FOSSIL_PORT0="$work/ttyA" ZUNKX_LOCK_DIR="$work" timeout -k 5 90 \
  "$zunkx" 1 2400 5551234 30 ATZ AT+FCLASS=1 ATDP OK 1 > "$work/zunkx.out" 2> "$work/zunkx.err"
rc=$?
log "zunkx exit code $rc"
log "trace:"; cat -v "$work/zunkx.out"
[ -s "$work/zunkx.err" ] && { log "stderr:"; cat "$work/zunkx.err"; }
[ "$rc" -eq 0 ] || { log "expected exit 0"; tail -20 "$work/iaxmodem-A.log"; exit 1; }
# Each step answered at its first attempt, and nothing to complain about.
printf 'Ringcheck 1.00\n\nTX : ATZ\r\nRX : OK\nTX : AT+FCLASS=1\r\nRX : OK\nTX : ATDP5551234\r\nRX : CONNECT\n' > "$work/expected.out"
cmp -s "$work/expected.out" "$work/zunkx.out" || { log "trace differs from:"; cat -v "$work/expected.out"; exit 1; }
# Nothing to complain about: only the line naming the device.
printf 'zunkx: FOSSIL port 0 is %s (set by FOSSIL_PORT0)\n' "$work/ttyA" > "$work/expected.err"
cmp -s "$work/expected.err" "$work/zunkx.err" || { log "stderr differs from:"; cat "$work/expected.err"; exit 1; }
exit 0
INNER
rc=$?
[ "$rc" -eq 0 ] && { echo "PASSED: zunkx got CONNECT from iaxmodem"; exit 0; }
fail "see above (exit $rc)"
