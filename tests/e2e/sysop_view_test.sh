#!/usr/bin/env bash
# The demo's sysop pane wraps its lines at words to the pane's width: at 40
# columns a bbs.log line of the right code reads "Ringcheck successful",
# never "Ringchec" / "k successful".
#   sysop_view_test.sh SOURCE_DIR
set -u
source_dir="$1"
work="$(mktemp -d)"
view=""
trap '[ -n "$view" ] && kill -- "$view" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/board"
printf '%s\n' "2027-01-02 13:19:00 Ringcheck successful for user Demo Caller at number 555-0101" \
  >"$work/board/bbs.log"
COLUMNS=40 setsid "$source_dir/tools/demo/sysop-view.sh" "$work/board" >"$work/out" 2>&1 &
view=$!
# Waits for the line's last word, within a bound that only a fault reaches.
for _ in $(seq 1 200); do
  grep -q '555-0101' "$work/out" && break
  sleep 0.1
done
kill -- -"$view" 2>/dev/null
status=0
grep -q '555-0101' "$work/out" || { echo "the line never came:"; cat "$work/out"; exit 1; }
while IFS= read -r row; do
  if [ "${#row}" -gt 40 ]; then
    echo "wider than the pane: $row"
    status=1
  fi
done <"$work/out"
grep -q 'Ringcheck successful' "$work/out" || { echo "a word broken:"; cat "$work/out"; status=1; }
exit "$status"
