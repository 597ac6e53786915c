# Linux x86-64 build: the host's GCC in its own 64-bit mode.  The same sources as
# the i386 build; cmake/x86_64.cmake adds the public entries that return in XMM0.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
