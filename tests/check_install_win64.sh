#!/usr/bin/env bash
# The 64-bit DLL installed and used through its CMake package, beside the 32-bit one:
#   check_install_win64.sh SRC BUILD64 BUILD32 WORKDIR
# Both builds are installed into prefixes of their own; docs/examples/cmake-consumer,
# configured with the MinGW-w64 toolchain of each architecture and both prefixes on
# CMAKE_PREFIX_PATH (the other architecture's first), must take the package of its
# own architecture, link and run under Wine; and the Universal CRT DLL beside the
# msvcrt one, each used by a program of its run-time.
set -uo pipefail
src=$1 build64=$2 build32=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
t64=$work/win64 t32=$work/win32
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build64/CMakeCache.txt")
check_log=$work
# shellcheck source=SCRIPTDIR/install/checks.sh
. "$src/tests/install/checks.sh"
cmake --install "$build64" --prefix "$t64" >"$work/install-64.log" || { echo "installing $build64 failed"; exit 1; }

cmake_package() {  # NAME TOOLCHAIN WANT_TREE PREFIX_PATH WINE_BUILD
    local dir=$work/cmake-$1
    cmake_consumer "$1" "$2" "$3" "$4"
    cp "$3/bin/korvex.dll" "$dir/build/"
    WINEPREFIX=$5/wineprefix "$src/tools/wine-run" "$dir/build/example.exe"
}
# The README's commands say "wine"; here that is Wine in the 64-bit build's prefix.
wine() { WINEPREFIX=$build64/wineprefix "$src/tools/wine-run" "$@"; }
export -f wine
export src build64
check math-h-mingw64 math_h_programs "tests/check_install_win64.sh: windows64" "$t64" x86_64-w64-mingw32-gcc \
    "$work/math-h"
if [ -f "$build32/bin/korvex.dll" ]; then
    cmake --install "$build32" --prefix "$t32" >"$work/install-32.log" || { echo "installing $build32 failed"; exit 1; }
    check cmake-package-win64 cmake_package win64 mingw-x86_64 "$t64" "$t32;$t64" "$build64"
    check cmake-package-win32 cmake_package win32 mingw-i686 "$t32" "$t64;$t32" "$build32"
else
    check cmake-package-win64 cmake_package win64 mingw-x86_64 "$t64" "$t64" "$build64"
fi
# The DLL of each C run-time, from a program of each (64-bit).
# shellcheck source=SCRIPTDIR/install/crt.sh
. "$src/tests/install/crt.sh"
check crt-errno-win64 crt_errno "$t64" x86_64-pc-windows-msvc "$work/crt-win64"
check_summary
