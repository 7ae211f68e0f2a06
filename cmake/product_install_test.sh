#!/usr/bin/env bash
# cmake --install puts the product in place and nothing else, laid out so
# that the installed bbs-host finds its module and dialer: the installed
# demo board checks clean with the installed programs alone.
#   product_install_test.sh BUILD_DIR SOURCE_DIR
set -u
build="$1"
source="$2"
prefix="$(mktemp -d /tmp/ringcheck-install.XXXXXX)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }

expected="$(
  printf '%s\n' bin/bbs-host bin/modemsim bin/zunkx lib/ringcheck/zunk.so \
    share/doc/ringcheck/README.md share/doc/ringcheck/copyright share/doc/ringcheck/changelog.gz \
    share/doc/ringcheck/docs/door.md share/doc/ringcheck/docs/behaviour-checks.md \
    share/doc/ringcheck/docs/behaviour-dialer-posix.md share/doc/ringcheck/docs/behaviour-dialer.md \
    share/doc/ringcheck/docs/behaviour-door.md share/doc/ringcheck/docs/behaviour-host.md \
    share/doc/ringcheck/docs/behaviour-line.md share/doc/ringcheck/docs/behaviour-module.md \
    share/doc/ringcheck/docs/testing.md \
    share/man/man1/bbs-host.1.gz share/man/man1/modemsim.1.gz share/man/man1/zunkx.1.gz
  (cd "$source/demo-board" && find . -type f | sed 's|^\./|share/doc/ringcheck/examples/demo-board/|')
)"
installed="$(cd "$prefix" && find . -type f | sed 's|^\./||')"
if [ "$(printf '%s\n' "$expected" | sort)" != "$(printf '%s\n' "$installed" | sort)" ]; then
  echo "installed files differ from the product:"
  diff <(printf '%s\n' "$expected" | sort) <(printf '%s\n' "$installed" | sort)
  exit 1
fi

board="$prefix/board"
cp -r "$prefix/share/doc/ringcheck/examples/demo-board" "$board"
report="$(PATH=/usr/bin:/bin "$prefix/bin/bbs-host" --check --board "$board" 2>&1)"
status=$?
if [ "$status" != 0 ]; then
  echo "the installed bbs-host --check on the installed demo board gave $status:"
  echo "$report"
  exit 1
fi
banner="$("$prefix/lib/ringcheck/zunk.so")"
if [ "${banner#zunk.so: Ringcheck 1.00}" = "$banner" ]; then
  echo "the installed zunk.so started directly said: $banner"
  exit 1
fi
exit 0
