#!/usr/bin/env bash
# The x86-64 DLL's import libraries, used the way a 64-bit program links them:
#   check_implib64.sh SRC BUILD WORKDIR     (BUILD: a build tree, or the zip's x64/)
# tests/install/no_crt.c (a program without any C run-time, exit status 0 when every
# result is korvex's) linked three ways and run under Wine's 64-bit loader:
# lld-link with korvex.lib by name, lld-link with korvex_ordinals.lib (the ordinals
# only), and MinGW's linker with libkorvex.dll.a and libkorvex_ordinals.dll.a.
set -euo pipefail
src=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cp "$build/bin/korvex.dll" "$work/"
run() { "$src/tools/wine-run" "$@"; }

clang --target=x86_64-pc-windows-msvc -O2 -fno-builtin -I"$src/include" -c "$src/tests/install/no_crt.c" \
    -o "$work/no_crt.obj"
lld-link "$work/no_crt.obj" "$build/lib/korvex.lib" /out:"$work/by-name.exe"
run "$work/by-name.exe" || { echo "implib64: lld-link with korvex.lib: exit status $?"; exit 1; }
echo "implib64: lld-link, korvex.lib by name: exit status 0"

# The shipped import library of the ordinals only (it replaces one made here from
# the .def with sed), with lld-link and with GNU ld.
lld-link "$work/no_crt.obj" "$build/lib/korvex_ordinals.lib" /out:"$work/by-ordinal.exe"
python3 "$src/tests/check_binding.py" pe "$work/by-ordinal.exe" "$src/tests/install/no_crt.c" \
    "$src/frame/exports.list" --by-ordinal
run "$work/by-ordinal.exe" || { echo "implib64: lld-link by ordinal: exit status $?"; exit 1; }
echo "implib64: lld-link, ordinals only: exit status 0"

# GCC would make main call the run-time's __main: the program's main is renamed, and
# its own mainCRTStartup is the entry.
x86_64-w64-mingw32-gcc-posix -O2 -fno-builtin -Dmain=kx_main -I"$src/include" "$src/tests/install/no_crt.c" \
    -nostdlib -Wl,-e,mainCRTStartup -L"$build/lib" -lkorvex -o "$work/mingw.exe"
run "$work/mingw.exe" || { echo "implib64: MinGW with libkorvex.dll.a: exit status $?"; exit 1; }
echo "implib64: MinGW ld, libkorvex.dll.a: exit status 0"
x86_64-w64-mingw32-gcc-posix -O2 -fno-builtin -Dmain=kx_main -I"$src/include" "$src/tests/install/no_crt.c" \
    -nostdlib -Wl,-e,mainCRTStartup -L"$build/lib" -lkorvex_ordinals -o "$work/mingw-ordinals.exe"
python3 "$src/tests/check_binding.py" pe "$work/mingw-ordinals.exe" "$src/tests/install/no_crt.c" \
    "$src/frame/exports.list" --by-ordinal
run "$work/mingw-ordinals.exe" || { echo "implib64: MinGW with libkorvex_ordinals.dll.a: exit status $?"; exit 1; }
echo "implib64: MinGW ld, ordinals only: exit status 0"
