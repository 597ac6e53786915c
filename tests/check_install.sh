#!/usr/bin/env bash
# Installs a build of korvex into a fresh prefix and builds programs against it from
# outside the source tree: a CMake project through find_package(korvex), and (Linux)
# a plain compile through pkg-config.  Each program runs and checks its results.
#   check_install.sh SOURCE_DIR BUILD_DIR TOOLCHAIN_FILE WORK_DIR
set -euo pipefail
src=$1 build=$2 toolchain=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

cmake -S "$src/docs/examples/cmake-consumer" -B "$work/consumer" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
case "$toolchain" in
    *mingw*)
        cp "$prefix/bin/korvex.dll" "$work/consumer/"
        WINEPREFIX=$build/wineprefix "$src/tools/wine-run" "$work/consumer/example.exe"
        # The Microsoft-style import library is accepted by a linker too.
        i686-w64-mingw32-gcc -I"$prefix/include" "$src/docs/examples/c/example.c" "$prefix/lib/korvex.lib" \
            -o "$work/consumer/example-lib.exe"
        WINEPREFIX=$build/wineprefix "$src/tools/wine-run" "$work/consumer/example-lib.exe" >/dev/null
        echo "example-lib.exe (linked against korvex.lib): ok"
        # Fortran, through bind(C) interfaces, with Debian's MinGW Fortran compiler.
        i686-w64-mingw32-gfortran-posix "$src/docs/examples/fortran/example.f90" -J "$work" \
            -L"$prefix/lib" -lkorvex -static -o "$work/consumer/fortran.exe"
        WINEPREFIX=$build/wineprefix "$src/tools/wine-run" "$work/consumer/fortran.exe"
        ;;
    *)
        "$work/consumer/example"
        export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
        # shellcheck disable=SC2046
        gcc -m32 "$src/docs/examples/c/example.c" $(pkg-config --cflags --libs korvex) \
            -Wl,-rpath,"$(pkg-config --variable=libdir korvex)" -o "$work/example-pc"
        "$work/example-pc" >/dev/null
        echo "example built with pkg-config: ok"
        gfortran -m32 "$src/docs/examples/fortran/example.f90" -J "$work" -L"$prefix/lib" -lkorvex \
            -Wl,-rpath,"$prefix/lib" -o "$work/fortran"
        "$work/fortran"
        ;;
esac
echo "1 passed, 0 failed"
