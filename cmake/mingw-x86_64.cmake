# Windows build for x86-64: the MinGW-w64 cross compiler for 64-bit x86 (posix thread
# model, as for the 32-bit build: GoogleTest needs std::mutex).  The DLL links as the
# 32-bit one does, with its own entry point and no run-time start-up.
#
# One trap of this target: GCC for x86_64-w64-mingw32 returns a long double through a
# hidden pointer (RCX holds the address of the caller's 16-byte slot, RAX returns it)
# and passes long double arguments by reference, where the System V ABI returns it in
# ST(0).  Code that calls an internal form from assembly must follow that.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests and tools of this build run under Wine's 64-bit loader (tools/wine-run picks
# it from the program's PE header and keeps a 64-bit prefix in the build tree).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run")
