#!/usr/bin/env bash
# Counts the write() calls bbs-host makes on the caller's line (its standard
# output) over whole sessions of the real module on a copy of the demo
# board, with strace.  Prints figures only.
# Usage: tools/measure-output.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: tools/measure-output.sh BUILD_DIR}"
if ! command -v strace >/dev/null; then
  echo "measure-output: strace is missing (Debian package strace)" >&2
  exit 1
fi
work="$(mktemp -d /tmp/output-figures-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# One session: KEYS on standard input; prints writes on the line, how many
# of them were of one byte, and the bytes in all.
session() {
  local name="$1" keys="$2"
  rm -rf "$work/board" && cp -r "$here/demo-board" "$work/board"
  printf '%b' "$keys" >"$work/keys"
  strace -f -qq -e trace=write -e signal=none -o "$work/trace" \
    "$build/bin/bbs-host" --board "$work/board" --user 1 --port 1 --speed 2400 zunk \
    <"$work/keys" >/dev/null 2>"$work/stderr" || true
  awk -v name="$name" '
    /write\(1, / { n++; if ($NF + 0 == 1) one++; bytes += $NF }
    END { printf "%-34s %8d %10d %8d\n", name, n, one, bytes }' "$work/trace"
}

printf "%-34s %8s %10s %8s\n" "session" "writes" "of 1 byte" "bytes"
session "declines, no note (issue: 545)" 'nnx'
session "declines, leaves a two-line note" 'nyPlease call me at work.\rThanks.\r\rx'
session "gone at the first question" ''
