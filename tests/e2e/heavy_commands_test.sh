#!/usr/bin/env bash
# The commands that start heavy work start none by mistake: ./test.sh
# --help, and any argument it does not know, print its usage and do nothing
# (run on a copy of the script alone, so a regression fails at once
# instead of starting the whole run); ./demo installs from lists of its own,
# which hold nothing the plain demo does not need and nothing the full list
# lacks.
#   heavy_commands_test.sh SOURCE_DIR
set -u
source_dir="$1"
status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$*"
  status=1
}

# Each row: arguments, the exit status wanted, where the usage goes.
while IFS='|' read -r args want stream words; do
  rm -rf "$work/copy"
  mkdir "$work/copy"
  cp "$source_dir/test.sh" "$work/copy/"
  # shellcheck disable=SC2086
  timeout 20 "$work/copy/test.sh" $args >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  [ "$rc" = "$want" ] || fail "test.sh $args: exit status $rc, not $want"
  grep -q '^usage: ./test.sh' "$work/$stream" || fail "test.sh $args: no usage on std$stream"
  grep -q -- '--quick' "$work/$stream" || fail "test.sh $args: the usage names no --quick"
  [ ! -e "$work/copy/build" ] || fail "test.sh $args: it started (made build/)"
  [ -z "$words" ] || grep -qF -- "$words" "$work/err" || fail "test.sh $args: no \"$words\""
done <<'ROWS'
--help|0|out|
-h|0|out|
--bogus|2|err|unknown argument --bogus
--quick --bogus|2|err|unknown argument --bogus
ROWS

lists="$source_dir/tools"
full="$("$lists/install-deps.sh" --list)" || fail "install-deps.sh --list failed"
for demo_list in debian-packages-demo.txt debian-packages-demo-line.txt; do
  packages="$("$lists/install-deps.sh" --list "$lists/$demo_list")" ||
    fail "install-deps.sh --list $demo_list failed"
  [ -n "$packages" ] || fail "$demo_list names no package"
  for pkg in $packages; do
    grep -qx -- "$pkg" <<<"$full" || fail "$demo_list names $pkg, which debian-packages.txt lacks"
  done
  # What only the tests, the package check and the fuzzers use.
  for heavy in clang libclang-rt-14-dev lintian stress-ng iaxmodem ppp strace; do
    if grep -qx -- "$heavy" <<<"$packages"; then
      fail "$demo_list names $heavy, which the demo does not use"
    fi
  done
done
"$lists/install-deps.sh" --list "$work/nothere" >/dev/null 2>&1 &&
  fail "install-deps.sh took a list that does not exist"
exit "$status"
