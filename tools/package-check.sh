#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB), checks it with lintian (any
# error or warning fails: tools/lintian-check.sh), installs it on this
# machine and runs a whole call-back from the installed files alone: the
# demo board from /usr/share/doc, /usr/bin/modemsim as the modem,
# /usr/bin/bbs-host with the module from /usr/lib/ringcheck and the dialer
# beside it.  A scripted caller (pty-caller, a test program of the build)
# plays the caller, with the tests' ZUNKX_TEST_TIME_SCALE in its environment,
# which the installed dialer must not take.  The package is removed again
# afterwards.  Needs root
# (exit 77, skipped, for anyone else).
#   tools/package-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

if [ "$(id -u)" != 0 ]; then
  echo "package-check: skipped: installing a package needs root"
  exit 77
fi

# The package is installed on the machine itself: two checks at once (two
# checkouts' ./test.sh side by side) would remove each other's package.
mkdir -p /run/lock
exec 9>/run/lock/ringcheck-package-check.lock
if ! flock -n 9; then
  echo "package-check: waiting for another checkout's package check to end"
  flock -w 1800 9 || { echo "package-check: the other package check did not end in 30 minutes"; exit 1; }
fi

echo "package-check: building the package in $build"
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls -t "$build"/ringcheck_*.deb | head -1)"
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's/^\.//'
tools/lintian-check.sh "$deb"

work="$(mktemp -d /tmp/ringcheck-package.XXXXXX)"
modem_pid=""
cleanup() {
  if [ -n "$modem_pid" ]; then
    kill "$modem_pid" 2>/dev/null || true
    wait "$modem_pid" 2>/dev/null || true
  fi
  apt-get -o DPkg::Lock::Timeout=120 purge -y -qq ringcheck >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "package-check: installing $deb"
apt-get -o DPkg::Lock::Timeout=120 install -y -qq "$(realpath "$deb")" >/dev/null

# Nothing of the build tree may take part but the scripted caller.
export PATH=/usr/bin:/bin
cp -r /usr/share/doc/ringcheck/examples/demo-board "$work/board"
/usr/bin/modemsim --link "$work/modem" >"$work/modemsim.out" 2>&1 &
modem_pid=$!
for _ in $(seq 1 100); do
  grep -q '^ready' "$work/modemsim.out" 2>/dev/null && break
  sleep 0.1
done
grep -q '^ready' "$work/modemsim.out" || { echo "package-check: modemsim did not start"; exit 1; }

status=0
# The tests' fast clock set where the BBS starts, as a careless sysop might:
# the installed dialer keeps real time and says so in programs.log.
ZUNKX_TEST_TIME_SCALE=100 FOSSIL_PORT0="$work/modem" "$build/test-bin/pty-caller" --quiet --timeout 60 \
  "expect=[Y/N]" send=y \
  "expect=Press 1 or 2" send=1 \
  code "expect=Press any key" send=x \
  "expect=Please type the code" send-code \
  "expect=Press any key" send=x \
  -- /usr/bin/bbs-host --board "$work/board" --user 1 --port 1 --speed 2400 --minutes 10 ZUNK.so ||
  status=$?

fail() {
  echo "package-check: $1"
  echo "---- bbs.log"; cat "$work/board/bbs.log" 2>/dev/null || true
  echo "---- programs.log"; cat "$work/board/programs.log" 2>/dev/null || true
  exit 1
}
[ "$status" = 10 ] || fail "bbs-host ended with status $status, not 10 (hung up after the call-back)"
grep -q "Ringcheck successful for user Demo Caller" "$work/board/bbs.log" || fail "not verified"
grep -q " run: /usr/bin/zunkx " "$work/board/programs.log" || fail "the dialer was not /usr/bin/zunkx"
grep -q "ZUNKX_TEST_TIME_SCALE is set but not taken" "$work/board/programs.log" ||
  fail "the installed dialer did not say it keeps real time"
if grep -q "times fast" "$work/board/programs.log"; then
  fail "the installed dialer took the tests' fast clock"
fi
man -w bbs-host zunkx modemsim >/dev/null || fail "a man page is missing"
for doc in copyright changelog.gz README.md docs/door.md docs/behaviour-module.md; do
  [ -s "/usr/share/doc/ringcheck/$doc" ] || fail "/usr/share/doc/ringcheck/$doc is missing"
done
grep -q '^License: Expat$' /usr/share/doc/ringcheck/copyright || fail "the copyright file names no licence"
banner="$(/usr/lib/ringcheck/zunk.so)" && fail "zunk.so started directly exited with 0"
[ "${banner#zunk.so: Ringcheck 1.00}" != "$banner" ] || fail "zunk.so started directly said: $banner"
echo "package-check: a call-back verified from the installed package alone"
