#!/usr/bin/env bash
# Installs the Debian packages of a list that are missing: by default
# tools/debian-packages.txt (the build, every test and the demo), or the
# lists named (tools/debian-packages-demo.txt for ./demo, say), so a command
# installs only what it needs.
#   install-deps.sh [LIST ...]     install what is missing (as root)
#   install-deps.sh --list [LIST ...]
#                                  print the packages the lists name, one a
#                                  line, and install nothing
# Needs root for apt-get; as another user it only reports what is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
list_only=0
if [ "${1:-}" = "--list" ]; then
  list_only=1
  shift
fi
lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=("$here/debian-packages.txt")
packages=()
for list in "${lists[@]}"; do
  if [ ! -r "$list" ]; then
    echo "install-deps: cannot read the list $list" >&2
    exit 2
  fi
  while read -r pkg; do
    case "$pkg" in ''|'#'*) continue ;; esac
    packages+=("$pkg")
  done < "$list"
done
if [ "$list_only" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing Debian packages (install them as root): ${missing[*]}" >&2
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${missing[@]}"
