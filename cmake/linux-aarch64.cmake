# Linux aarch64 build: Debian's clang cross-compiling for aarch64 against the
# *-arm64-cross packages (glibc, libstdc++ and libgcc for aarch64, GNU binutils for
# aarch64), the functions on the software model of the x87 unit.  Debian's own
# g++-aarch64-linux-gnu is not used: it conflicts with gcc-multilib, which the i386
# build needs.  The programs built here run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KX_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${KX_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${KX_CROSS_TRIPLE})
set(CMAKE_ASM_COMPILER_TARGET ${KX_CROSS_TRIPLE})
# The sysroot of the cross packages: headers and libraries under
# /usr/aarch64-linux-gnu; clang finds the GCC 12 installation there (crt files,
# libgcc, libstdc++) with --gcc-toolchain=/usr, and links with the GNU linker of
# binutils-aarch64-linux-gnu.
set(KX_CROSS_ROOT /usr/${KX_CROSS_TRIPLE})
foreach(lang C CXX ASM)
    set(CMAKE_${lang}_FLAGS_INIT "--gcc-toolchain=/usr")
endforeach()
# --as-needed, as Debian's GCC links by default: CMake names libstdc++ for objects
# compiled as C++, and the library uses nothing of it (its only needs are libc and
# libm's fegetround and feraiseexcept).
set(CMAKE_EXE_LINKER_FLAGS_INIT "--gcc-toolchain=/usr -fuse-ld=bfd -Wl,--as-needed")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "--gcc-toolchain=/usr -fuse-ld=bfd -Wl,--as-needed")
set(CMAKE_FIND_ROOT_PATH ${KX_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages also outside the sysroot: a consumer's CMAKE_PREFIX_PATH names installed
# korvex trees anywhere, and each tree's version file refuses one that is not for
# Linux aarch64.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# The binutils of the target, for libkorvex.a's member (CMakeLists.txt).
set(KX_OBJCOPY ${KX_CROSS_TRIPLE}-objcopy CACHE FILEPATH "objcopy for aarch64 objects")
set(KX_READELF ${KX_CROSS_TRIPLE}-readelf CACHE FILEPATH "readelf for aarch64 objects")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;${KX_CROSS_ROOT})
set(KORVEX_SOFT_UNIT ON CACHE BOOL "Compute on the software model of the x87 unit" FORCE)
