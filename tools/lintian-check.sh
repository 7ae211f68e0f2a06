#!/usr/bin/env bash
# Checks Debian packages with Debian's lintian: any error or warning fails
# (exit 1); informational and pedantic tags are shown but do not fail.  The
# package overrides no tag: an override, if one is ever needed, goes in
# /usr/share/lintian/overrides/ringcheck with its reason beside it.
#   tools/lintian-check.sh PACKAGE.deb ...
set -uo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian-check: lintian is missing (Debian package lintian, tools/debian-packages.txt)"
  exit 1
fi
status=0
for deb in "$@"; do
  echo "lintian-check: lintian $deb"
  # --fail-on: exit status 2 on an error or a warning.  As root lintian
  # says that running as root is not recommended; that line is dropped.
  lintian --fail-on error,warning --display-info --pedantic --show-overrides "$deb" 2>&1 |
    grep -v '^running with root privileges is not recommended!$'
  result=${PIPESTATUS[0]}
  if [ "$result" = 0 ]; then
    echo "lintian-check: $(basename "$deb"): no error, no warning"
  else
    echo "lintian-check: $(basename "$deb"): lintian found errors or warnings (status $result)"
    status=1
  fi
done
exit "$status"
