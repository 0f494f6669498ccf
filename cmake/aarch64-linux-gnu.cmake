# Cross-building for ARM64 Linux with Debian's cross compiler; the tests run under qemu-user.
# libpng and zlib come from Debian's arm64 packages unpacked by scripts/arm64-sysroot into
# VOMBER_ARM64_SYSROOT (default build/arm64-sysroot) and are linked statically.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

if(NOT VOMBER_ARM64_SYSROOT)
  set(VOMBER_ARM64_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-sysroot")
endif()
get_filename_component(VOMBER_ARM64_SYSROOT "${VOMBER_ARM64_SYSROOT}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu "${VOMBER_ARM64_SYSROOT}")
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries, so that qemu needs nothing beyond the cross compiler's own C and C++ runtime.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
