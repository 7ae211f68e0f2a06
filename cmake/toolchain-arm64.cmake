# Cross-builds for arm64 (aarch64) with Debian's crossbuild-essential-arm64:
#   cmake -S . -B build-arm64 --toolchain cmake/toolchain-arm64.cmake
# The arm64 libraries (libgtest-dev:arm64, libgmock-dev:arm64, libc6:arm64,
# libstdc++6:arm64) come from Debian through `dpkg --add-architecture arm64`;
# tools/arm64-check.sh installs them and runs the tests under
# qemu-user-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The arm64 programs run under qemu: gtest_discover_tests lists the cases
# through it, and ctest starts the test programs through the kernel's binfmt
# entry for qemu-aarch64 (which also starts the programs they run).
find_program(RINGCHECK_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(RINGCHECK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RINGCHECK_QEMU_AARCH64})
endif()
# Headers and libraries of the target only; programs (gzip, groff) of the
# build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
