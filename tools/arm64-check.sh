#!/usr/bin/env bash
# arm64 (a Raspberry Pi's 64-bit Debian), in two steps around the tests:
#   tools/arm64-check.sh build [BUILD_DIR]     (default build-arm64)
# adds the arm64 architecture to dpkg, installs the Debian packages of
# tools/debian-packages-arm64.txt (crossbuild-essential-arm64, the arm64
# libraries, qemu-user-static), registers qemu-aarch64 with the kernel's
# binfmt_misc, and cross-builds everything with cmake/toolchain-arm64.cmake;
# the arm64 programs then start under qemu as if native, so that
#   ctest --test-dir BUILD_DIR -E "$(tools/arm64-check.sh skipped)"
# runs the tests on them (./test.sh does), and
#   tools/arm64-check.sh package [BUILD_DIR]
# builds the arm64 Debian package with CPack and checks it with lintian.
# `skipped` prints the ctest pattern of the tests left to the native build,
# each with its reason below.  The build step needs root (exit 77, skipped,
# for anyone else).  JOBS: parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
build="${2:-build-arm64}"
jobs="${JOBS:-$(nproc)}"

# Left to the native build: what qemu-user does otherwise than Linux.  Every
# other test runs on arm64, those on ptys, modemsim, mgetty and tmux too.
#  - BbsHostProgramFaults .../1 starts a text file without "#!": Linux's
#    execve refuses it and posix_spawn returns the error, so bbs-host says
#    "cannot start" (126).  qemu-user runs the posix_spawn child's clone as
#    a fork, the error cannot reach the parent, and the child exits 127.
#  - LeftBehind: the host ends what a program leaves running as the
#    subreaper of its descendants; qemu-user (7.2) refuses
#    prctl(PR_SET_CHILD_SUBREAPER) with EINVAL, so under it the leftovers
#    go to init, out of the host's sight.  LeftBehindOfAnotherUser the same:
#    another user's leftover must first be seen before it can be named.
skipped_tests=(
  '^Table/BbsHostProgramFaults\.GiveANonZeroErrorLevelAndALogLine/1$'
  '^Kinds/LeftBehind\.EndsWithTheProgram/'
  '^Kinds/LeftBehindOfAnotherUser\.'
)
case "$mode" in
  skipped) (IFS='|'; echo "${skipped_tests[*]}"); exit 0 ;;
  build|package) ;;
  *) echo "usage: tools/arm64-check.sh build|package [BUILD_DIR] | skipped" >&2; exit 2 ;;
esac

if [ "$mode" = package ]; then
  echo "arm64-check: the arm64 package"
  rm -f "$build"/ringcheck_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  deb="$(ls "$build"/ringcheck_*_arm64.deb)"
  dpkg-deb -f "$deb" Package Version Architecture Depends
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's/^\.//'
  tools/lintian-check.sh "$deb"
  echo "arm64-check: $deb built, lintian clean"
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  echo "arm64-check: skipped: installing the arm64 packages needs root"
  exit 77
fi

echo "arm64-check: the arm64 architecture and tools/debian-packages-arm64.txt"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  dpkg --add-architecture arm64
  apt-get -o DPkg::Lock::Timeout=120 update -qq
fi
missing=()
while read -r pkg; do
  case "$pkg" in ''|'#'*) continue ;; esac
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done < tools/debian-packages-arm64.txt
if [ ${#missing[@]} -gt 0 ]; then
  echo "arm64-check: installing ${missing[*]}"
  apt-get -o DPkg::Lock::Timeout=120 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 install -y -qq "${missing[@]}"
fi

# qemu-user-static's entry in binfmt_misc: in a container without systemd
# nothing mounts binfmt_misc, and the package's own registration then did
# nothing.
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt"
fi
if [ ! -e "$binfmt/qemu-aarch64" ]; then
  update-binfmts --enable qemu-aarch64 || update-binfmts --import qemu-aarch64
fi
grep -qx enabled "$binfmt/qemu-aarch64" || { echo "arm64-check: qemu-aarch64 is not enabled in binfmt_misc"; exit 1; }

echo "arm64-check: configuring $build (cmake/toolchain-arm64.cmake)"
cmake -S . -B "$build" --toolchain cmake/toolchain-arm64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRINGCHECK_WERROR=ON >/dev/null
echo "arm64-check: building"
cmake --build "$build" -j"$jobs" >/dev/null
file "$build/bin/bbs-host" | grep -q 'ARM aarch64' || { echo "arm64-check: bbs-host is no arm64 program"; exit 1; }
# Started by the kernel through qemu: the module names itself.
banner="$("$build/bin/zunk.so")" && { echo "arm64-check: zunk.so started directly exited with 0"; exit 1; }
echo "arm64-check: $build/bin/zunk.so says: $banner"
echo "arm64-check: built; the tests run with: ctest --test-dir $build -E '$("$0" skipped)'"
