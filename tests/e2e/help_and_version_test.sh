#!/usr/bin/env bash
# Every program's --help and --version, as a user meets them: alone, each
# gives its text on standard output and exit 0; --version says the name and
# the package's version from packaging/changelog; --help names the manual
# and no path of the source tree; beside other arguments neither changes
# what the program did before.
#   help_and_version_test.sh BIN_DIR CHANGELOG
set -u
bin_dir="$1"
changelog="$2"
status=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

version="$(sed -n '1s/^ringcheck (\([^)]*\)) .*/\1/p' "$changelog")"
if [ -z "$version" ]; then
  echo "no version in the first line of $changelog"
  exit 1
fi

fail() {
  echo "$*"
  status=1
}

# Runs PROGRAM ARGS..., bounded, into $work/out and $work/err; sets $rc.
run() {
  timeout 10 "$bin_dir/$1" "${@:2}" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
}

for program in bbs-host zunkx modemsim; do
  run "$program" --help
  [ "$rc" = 0 ] || fail "$program --help: exit $rc"
  [ -s "$work/err" ] && fail "$program --help wrote to standard error: $(cat "$work/err")"
  grep -q "^usage: $program " "$work/out" || fail "$program --help: no usage line"
  grep -q "$program(1)" "$work/out" || fail "$program --help does not name $program(1)"
  grep -q "^Exit status" "$work/out" || fail "$program --help lists no exit status"
  # Installed documents only: a docs/ path names where the package puts it.
  if grep -o '[^ (]*docs/[^ )]*' "$work/out" | grep -qv '^/usr/share/doc/ringcheck/docs/'; then
    fail "$program --help names a path of the source tree: $(grep 'docs/' "$work/out")"
  fi

  run "$program" --version
  [ "$rc" = 0 ] || fail "$program --version: exit $rc"
  [ -s "$work/err" ] && fail "$program --version wrote to standard error: $(cat "$work/err")"
  [ "$(cat "$work/out")" = "$program (ringcheck) $version" ] ||
    fail "$program --version said \"$(cat "$work/out")\", not \"$program (ringcheck) $version\""
done

# Beside other arguments, as before: the dialer wants its nine.
for args in "--help --version" "--version 1" ""; do
  # shellcheck disable=SC2086
  run zunkx $args
  [ "$rc" = 99 ] || fail "zunkx $args: exit $rc, not 99"
  grep -q "nine arguments needed" "$work/err" || fail "zunkx $args: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "zunkx $args wrote to standard output: $(cat "$work/out")"
done
# --version is no option of bbs-host's or modemsim's own.
run bbs-host --version --check
[ "$rc" = 2 ] && grep -q "unknown option --version" "$work/err" ||
  fail "bbs-host --version --check: exit $rc: $(cat "$work/err")"
run modemsim --link "$work/modem" --version
[ "$rc" = 2 ] || fail "modemsim --link PATH --version: exit $rc: $(cat "$work/err")"
[ -e "$work/modem" ] && fail "modemsim --link PATH --version served a modem"
exit "$status"
