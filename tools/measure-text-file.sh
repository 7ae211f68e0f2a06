#!/usr/bin/env bash
# The text data file is scanned from its start for every block the dialogue
# shows, as the module's design asks; real files are a few kilobytes.  This
# prints what that costs when the file is padded with comment lines ahead of
# the blocks: CPU and wall time of a whole bbs-host session of a caller who
# declines, with the demo board's zunk.dat and with 1 MB and 100 MB ones.
# Usage: tools/measure-text-file.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: tools/measure-text-file.sh BUILD_DIR}"
work="$(mktemp -d /tmp/text-file-figures-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp -r "$here/demo-board" "$work/board"
cp "$work/board/zunk.dat" "$work/blocks"
printf 'nnx' >"$work/keys"

# Comment lines (never shown) of 64 bytes ahead of the blocks, MB megabytes.
padded() {
  local mb="$1"
  if [ "$mb" -gt 0 ]; then
    # yes ends by SIGPIPE once head has enough.
    { yes '; padding, never shown ..................................... .' || true; } |
      head -c $((mb * 1024 * 1024)) >"$work/board/zunk.dat"
  else
    : >"$work/board/zunk.dat"
  fi
  cat "$work/blocks" >>"$work/board/zunk.dat"
}

printf "%-12s %10s %10s\n" "zunk.dat" "cpu s" "wall s"
for mb in 0 1 100; do
  padded "$mb"
  cp "$here/demo-board/users.ini" "$work/board/users.ini"
  TIMEFORMAT='%U %S %R'
  times="$({ time "$build/bin/bbs-host" --board "$work/board" --user 1 --port 1 --speed 2400 \
    zunk <"$work/keys" >/dev/null 2>&1; } 2>&1 || true)"
  read -r user sys wall <<<"$(echo "$times" | tail -1)"
  label="$([ "$mb" -gt 0 ] && echo "$mb MB" || echo "demo ($(wc -c <"$work/blocks") B)")"
  awk -v label="$label" -v user="$user" -v sys="$sys" -v wall="$wall" \
    'BEGIN { printf "%-12s %10.2f %10.2f\n", label, user + sys, wall }'
done
