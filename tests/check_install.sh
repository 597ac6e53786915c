#!/usr/bin/env bash
# Takes korvex the ways its users do, from outside the source tree: both builds are
# installed into fresh prefixes, the release zip is built and unpacked, a Linux build
# with a multiarch libdir is installed too, and programs are built against those
# trees only, run, and checked for what they import or bind to.
#   check_install.sh SOURCE_DIR LINUX_BUILD WINDOWS_BUILD WORK_DIR
# Every check runs even when an earlier one fails; each failure shows its log.
set -uo pipefail
src=$(cd "$1" && pwd) linux_build=$(cd "$2" && pwd) windows_build=$(cd "$3" && pwd) work=$4
rm -rf "$work"
mkdir -p "$work/log"
work=$(cd "$work" && pwd)
export LC_ALL=C
exports=$src/frame/exports.list
binding=$src/tests/check_binding.py
example=$src/docs/examples/c/example.c
export WINEPREFIX=$windows_build/wineprefix
# The README's commands say "wine"; here that is Wine in the build's own prefix.
wine() { "$src/tools/wine-run" "$@"; }
export -f wine
export src

die() { echo "check_install: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$linux_build/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $linux_build/CMakeCache.txt"
major=${version%%.*}
minor_patch=${version#*.}

# ---- the trees under test ----
lx=$work/linux win=$work/windows multi=$work/multiarch
cmake --install "$linux_build" --prefix "$lx" >"$work/log/install-linux.log" || die "installing $linux_build failed"
cmake --install "$windows_build" --prefix "$win" >"$work/log/install-windows.log" || die "installing $windows_build failed"
windows64_build=$windows_build/../windows64  # beside it, from tools/build: the zip's x64/
bash "$src/tools/release" --no-build --windows-build "$windows_build" --windows64-build "$windows64_build" --out "$work/release" \
    >"$work/log/release.log" 2>&1 || { cat "$work/log/release.log"; die "tools/release failed"; }
zipfile=$work/release/korvex-$version-windows.zip
[ -f "$zipfile" ] || die "tools/release made no $(basename "$zipfile"): $(ls "$work/release")"
mkdir -p "$work/unzipped"
(cd "$work/unzipped" && cmake -E tar xf "$zipfile") || die "cannot unpack $zipfile"
zip=$work/unzipped/korvex-$version-windows
# A Linux build whose libdir is Debian's multiarch directory, the library only.
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
{ cmake -S "$src" -B "$work/multiarch-build" "${generator[@]}" \
      -DCMAKE_TOOLCHAIN_FILE="$src/cmake/linux-i386.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_LIBDIR=lib/i386-linux-gnu -DKORVEX_TESTS=OFF -DKORVEX_TOOLS=OFF -DKORVEX_BENCH=OFF &&
  cmake --build "$work/multiarch-build" --parallel 4 &&
  cmake --install "$work/multiarch-build" --prefix "$multi"; } >"$work/log/multiarch-build.log" 2>&1 ||
    { cat "$work/log/multiarch-build.log"; die "the multiarch build failed"; }

check_log=$work/log
# shellcheck source=SCRIPTDIR/install/checks.sh
. "$src/tests/install/checks.sh"
# The README's blocks this script runs are tagged "tests/check_install.sh: NAME".
readme() { run_readme_block "tests/check_install.sh: $1" "$2" "$3"; }

# ---- versions: one number everywhere ----
versions() {
    cat >"$work/version.c" <<'EOF'
#include <stdio.h>
#include "korvex.h"
int main(void) {
    printf("%s %d.%d.%d\n", KORVEX_VERSION, KORVEX_VERSION_MAJOR, KORVEX_VERSION_MINOR, KORVEX_VERSION_PATCH);
    return 0;
}
EOF
    gcc -m32 -I"$lx/include" "$work/version.c" -o "$work/version"
    [ "$("$work/version")" = "$version $version" ] || { echo "korvex.h says $("$work/version")"; exit 1; }
    for pc in "$lx/lib/pkgconfig" "$multi/lib/i386-linux-gnu/pkgconfig"; do
        got=$(PKG_CONFIG_PATH=$pc pkg-config --modversion korvex)
        [ "$got" = "$version" ] || { echo "$pc/korvex.pc says $got"; exit 1; }
    done
    for tree in "$lx" "$win"; do
        grep -q "set(PACKAGE_VERSION \"$version\")" "$tree/lib/cmake/korvex/korvexConfigVersion.cmake"
    done
    # libkorvex.so.1.MINOR.PATCH is the file, libkorvex.so.1 (the soname) and
    # libkorvex.so lead to it.
    for tree in "$lx/lib" "$multi/lib/i386-linux-gnu"; do
        real=$tree/libkorvex.so.$major.$minor_patch
        [ -f "$real" ] && [ ! -L "$real" ] || { echo "no file $real"; ls -l "$tree"; exit 1; }
        for link in libkorvex.so.$major libkorvex.so; do
            [ -L "$tree/$link" ] && [ "$(readlink -f "$tree/$link")" = "$(readlink -f "$real")" ] ||
                { echo "$tree/$link is not a link to $(basename "$real")"; ls -l "$tree"; exit 1; }
        done
        readelf -d "$real" | grep -q "Library soname: \[libkorvex.so.$major\]"
    done
    python3 "$binding" versioninfo "$win/bin/korvex.dll" "$version"
    python3 "$binding" versioninfo "$zip/bin/korvex.dll" "$version"
    echo "version $version: header, .pc, CMake package, shared object, DLL resource, zip name"
}
check versions versions

# ---- the license ----
license() {
    for f in "$lx/share/doc/korvex/LICENSE" "$win/share/doc/korvex/LICENSE" "$multi/share/doc/korvex/LICENSE" \
             "$zip/LICENSE.txt"; do
        cmp "$src/LICENSE" "$f"
    done
    grep -q "MIT License" "$src/LICENSE" && grep -q "Copyright (c) the korvex authors" "$src/LICENSE"
}
check license license

# ---- the header beside the system's, both orders, every standard, both platforms ----
headers() {
    local list=$work/header-compilations cc std order
    : >"$list"
    for cc in "gcc -m32|$lx|c" "i686-w64-mingw32-gcc|$win|c" "x86_64-w64-mingw32-gcc|$win|c" \
              "g++ -m32|$lx|cpp" "i686-w64-mingw32-g++-posix|$win|cpp" "x86_64-w64-mingw32-g++-posix|$win|cpp"; do
        IFS='|' read -r compiler tree lang <<<"$cc"
        if [ "$lang" = c ]; then stds="c89 gnu89 c99 c11" file=beside_math.c; else
            stds="c++98 c++11 c++17 c++20" file=beside_cmath.cpp; fi
        for std in $stds; do
            for order in -DKX_MATH_FIRST -DKX_HEADER_FIRST; do
                echo "$compiler -std=$std $order -Wall -Wextra -pedantic -Werror -I$tree/include" \
                     "-c $src/tests/header/$file -o /dev/null" >>"$list"
            done
        done
    done
    # Each line is one compiler command; xargs runs four at a time and fails if any fails.
    xargs -P 4 -d '\n' -I{} sh -c '{} || { echo "failed: {}"; exit 255; }' <"$list"
    echo "$(wc -l <"$list") compilations"
}
check headers headers

# ---- Windows: the README's MinGW commands against the installed tree and the zip ----
readme_windows() {
    local tree=$1 dir=$work/readme-windows-$2
    mkdir -p "$dir"
    cp "$example" "$dir/prog.c"
    readme windows "$tree" "$dir"
    python3 "$binding" pe "$dir/prog.exe" "$dir/prog.c" "$exports"
}
check readme-mingw-installed readme_windows "$win" installed
check readme-mingw-zip readme_windows "$zip" zip
check math-h-mingw math_h_programs "tests/check_install.sh: windows" "$win" i686-w64-mingw32-gcc "$work/math-h"

# The Microsoft-format korvex.lib with GNU ld too, and libkorvex.dll.a named directly.
mingw_libs() {
    local dir=$work/mingw-libs
    mkdir -p "$dir"
    cp "$zip/bin/korvex.dll" "$dir/"
    cp "$example" "$dir/prog.c"
    for lib in korvex.lib libkorvex.dll.a; do
        i686-w64-mingw32-gcc -O2 -fno-builtin -I"$zip/include" "$example" "$zip/lib/$lib" -o "$dir/prog-$lib.exe"
        python3 "$binding" pe "$dir/prog-$lib.exe" "$example" "$exports"
        wine "$dir/prog-$lib.exe" >/dev/null
    done
    # By ordinal with GNU ld, the README's line.
    readme ordinals "$zip" "$dir"
    python3 "$binding" pe "$dir/prog.exe" "$dir/prog.c" "$exports" --by-ordinal
}
check mingw-import-libraries mingw_libs

# ---- Windows: link.exe's way, lld-link with its default options, by name and ordinal ----
lld_link() {
    local dir=$work/lld-link
    mkdir -p "$dir"
    cp "$zip/bin/korvex.dll" "$dir/"
    clang --target=i686-pc-windows-msvc -O2 -fno-builtin -I"$zip/include" -c "$src/tests/install/no_crt.c" \
        -o "$dir/no_crt.obj"
    lld-link "$dir/no_crt.obj" "$zip/lib/korvex.lib" /out:"$dir/by-name.exe"
    python3 "$binding" pe "$dir/by-name.exe" "$src/tests/install/no_crt.c" "$exports"
    wine "$dir/by-name.exe"
    # The shipped import library that names the ordinals only, as older programs
    # were linked.  (It replaces one this check made from the .def with sed.)
    lld-link "$dir/no_crt.obj" "$zip/lib/korvex_ordinals.lib" /out:"$dir/by-ordinal.exe"
    python3 "$binding" pe "$dir/by-ordinal.exe" "$src/tests/install/no_crt.c" "$exports" --by-ordinal
    wine "$dir/by-ordinal.exe"
    echo "by name and by ordinal: exit status 0 under Wine"
}
check lld-link lld_link

# ---- Windows: the DLL of each C run-time, used by a program of each ----
# shellcheck source=SCRIPTDIR/install/crt.sh
. "$src/tests/install/crt.sh"
crt_installed() {
    crt_errno "$win" i686-pc-windows-msvc "$work/crt-installed"
    # The README's way to tell a program's run-time, on the Universal CRT program.
    cp "$work/crt-installed/prog-ucrt.exe" "$work/crt-installed/prog.exe"
    readme which-crt "$win" "$work/crt-installed" | grep -q "DLL Name: api-ms-win-crt-runtime-l1-1-0.dll"
}
check crt-errno-installed crt_installed
check crt-errno-zip crt_errno "$zip" i686-pc-windows-msvc "$work/crt-zip"

# korvex.lib has the same bytes from every build tree: the installed tree's and the
# zip's come from two trees, a third is written here from a copy of the .def.
implib_reproducible() {
    local dir=$work/implib
    mkdir -p "$dir/elsewhere"
    cp "$zip/lib/korvex.def" "$dir/elsewhere/"
    (cd "$dir/elsewhere" && llvm-dlltool -m i386 -d korvex.def -D korvex.dll -l korvex.lib)
    cmp "$win/lib/korvex.lib" "$zip/lib/korvex.lib"
    cmp "$win/lib/korvex.lib" "$dir/elsewhere/korvex.lib"
    echo "korvex.lib: $(wc -c <"$zip/lib/korvex.lib") bytes, the same from three places"
}
check import-library-reproducible implib_reproducible

# ---- the zip's contents ----
zip_contents() {
    python3 "$binding" debuglink "$zip/bin/korvex.dll"
    python3 "$binding" debuglink "$zip/ucrt/bin/korvex.dll"
    python3 "$src/tests/check_exports.py" "$exports" --dll-ucrt "$zip/ucrt/bin/korvex.dll" --other "$zip/bin/korvex.dll"
    for f in lib/libkorvex.dll.a lib/korvex.lib lib/korvex.def include/korvex.h include/korvex_types.h README.txt \
             lib/korvex_ordinals.lib lib/libkorvex_ordinals.dll.a \
             ucrt/bin/korvex.dll ucrt/bin/korvex.dll.debug ucrt/lib/libkorvex.dll.a ucrt/lib/korvex.lib; do
        [ -f "$zip/$f" ] || { echo "no $f in the zip"; exit 1; }
    done
    cmp "$src/include/korvex.h" "$zip/include/korvex.h"
    diff <(cd "$src/docs/functions" && ls) <(cd "$zip/docs/functions" && ls)
    # The readme pairs each import library with its linker.
    grep -q "libkorvex.dll.a.*MinGW" "$zip/README.txt"
    grep -q "korvex.lib.*link.exe" "$zip/README.txt"
    if grep -q -- "-Lbin" "$zip/README.txt"; then echo "README.txt links bin/"; exit 1; fi
    grep -q "ucrt/bin/korvex.dll is for" "$zip/README.txt"
    # Read alone: links that lead somewhere, a readme for Windows with the version.
    python3 "$src/tests/install/check_zip.py" "$zip" "$version"
    for f in lib/cmake/korvex/korvexConfig.cmake lib/pkgconfig/korvex.pc x64/include/korvex.h \
             x64/lib/cmake/korvex/korvexConfig.cmake x64/lib/pkgconfig/korvex.pc; do
        [ -f "$zip/$f" ] || { echo "no $f in the zip"; exit 1; }
    done
}
check zip-contents zip_contents

# ---- the zip's x64/: the 64-bit DLL's tables, and its import libraries used ----
zip_x64() {
    for f in x64/bin/korvex.dll x64/bin/korvex.dll.debug x64/lib/libkorvex.dll.a x64/lib/korvex.lib x64/lib/korvex.def \
             x64/lib/korvex_ordinals.lib x64/lib/libkorvex_ordinals.dll.a \
             x64/ucrt/bin/korvex.dll x64/ucrt/bin/korvex.dll.debug x64/ucrt/lib/libkorvex.dll.a x64/ucrt/lib/korvex.lib; do
        [ -f "$zip/$f" ] || { echo "no $f in the zip"; exit 1; }
    done
    python3 "$src/tests/check_exports.py" "$src/frame/exports.list" --dll "$zip/x64/bin/korvex.dll"
    python3 "$src/tests/check_exports.py" "$src/frame/exports.list" --dll-ucrt "$zip/x64/ucrt/bin/korvex.dll" \
        --other "$zip/x64/bin/korvex.dll"
    WINEPREFIX=$windows64_build/wineprefix crt_errno "$zip/x64" x86_64-pc-windows-msvc "$work/crt-zip-x64" "$zip/include"
    python3 "$binding" versioninfo "$zip/x64/bin/korvex.dll" "$version"
    WINEPREFIX=$windows64_build/wineprefix bash "$src/tests/check_implib64.sh" "$src" "$zip/x64" "$work/zip-x64"
}
if [ -f "$windows64_build/bin/korvex.dll" ]; then
    check zip-x64 zip_x64
fi

# ---- the control word each kind of program starts with (docs/control-word.md) ----
# docs/examples/control-word/startup_cw.c prints the word at its first instruction
# (and on a new thread) with korvex's jn(3, 2.5) under it; the values are the page's.
startup_control_word() {
    local dir=$work/startup-cw prog=$src/docs/examples/control-word/startup_cw.c
    local w53="control word 027F, jn(3, 2.5) = 0x3FCBB98FC5E82AD8"
    local w64="control word 037F, jn(3, 2.5) = 0x3FCBB98FC5E82AC4"
    # expect NAME LINE...: the standard input (CR LF or LF) is exactly the lines.
    expect() {
        local name=$1 got want
        shift
        got=$(tr -d '\r')
        want=$(printf '%s\n' "$@")
        printf '%s:\n%s\n' "$name" "$got"
        [ "$got" = "$want" ] || { printf 'want:\n%s\n' "$want"; return 1; }
    }
    mkdir -p "$dir/32" "$dir/64"
    cp "$win/bin/korvex.dll" "$dir/32/"
    printf 'LIBRARY kernel32.dll\nEXPORTS\nGetStdHandle@4\nWriteFile@20\n' >"$dir/32/kernel32.def"
    llvm-dlltool -m i386 -k -d "$dir/32/kernel32.def" -l "$dir/32/kernel32.lib"
    clang --target=i686-pc-windows-msvc -O2 -fno-builtin -DKX_NO_CRT -I"$win/include" -c "$prog" -o "$dir/32/no-crt.obj"
    lld-link "$dir/32/no-crt.obj" "$win/lib/korvex.lib" "$dir/32/kernel32.lib" /subsystem:console /out:"$dir/32/no-crt.exe"
    i686-w64-mingw32-gcc -O2 -fno-builtin -D__CRT__NO_INLINE -I"$win/include" "$prog" -L"$win/lib" -lkorvex -o "$dir/32/mingw.exe"
    i686-w64-mingw32-gcc -O2 -fno-builtin -D__CRT__NO_INLINE -DKX_SET_CW=0x27F -I"$win/include" "$prog" \
        -L"$win/lib" -lkorvex -o "$dir/32/mingw-set.exe"
    (cd "$dir/32" && wine no-crt.exe) | expect "32-bit, no run-time" "entry: $w53"
    (cd "$dir/32" && wine mingw.exe) | expect "32-bit MinGW" "main: $w64" "thread: $w53"
    (cd "$dir/32" && wine mingw-set.exe) | expect "32-bit MinGW, fldcw 027F" "main: $w53" "thread: $w53"
    gcc -m32 -O2 -fno-builtin -pthread -I"$lx/include" "$prog" -L"$lx/lib" -lkorvex -Wl,-rpath,"$lx/lib" -o "$dir/32/linux"
    "$dir/32/linux" | expect "Linux i386" "main: $w64" "thread: $w64"
    # A Linux thread inherits its creator's word.
    gcc -m32 -O2 -fno-builtin -pthread -DKX_SET_CW=0x27F -I"$lx/include" "$prog" -L"$lx/lib" -lkorvex \
        -Wl,-rpath,"$lx/lib" -o "$dir/32/linux-set"
    "$dir/32/linux-set" | expect "Linux i386, fldcw 027F" "main: $w53" "thread: $w53"
    if [ -f "$zip/x64/bin/korvex.dll" ]; then
        local x64=$zip/x64
        cp "$x64/bin/korvex.dll" "$dir/64/"
        printf 'LIBRARY kernel32.dll\nEXPORTS\nGetStdHandle\nWriteFile\n' >"$dir/64/kernel32.def"
        llvm-dlltool -m i386:x86-64 -d "$dir/64/kernel32.def" -l "$dir/64/kernel32.lib"
        clang --target=x86_64-pc-windows-msvc -O2 -fno-builtin -DKX_NO_CRT -I"$zip/include" -c "$prog" -o "$dir/64/no-crt.obj"
        lld-link "$dir/64/no-crt.obj" "$x64/lib/korvex.lib" "$dir/64/kernel32.lib" /subsystem:console /out:"$dir/64/no-crt.exe"
        x86_64-w64-mingw32-gcc -O2 -fno-builtin -D__CRT__NO_INLINE -I"$zip/include" "$prog" -L"$x64/lib" -lkorvex \
            -o "$dir/64/mingw.exe"
        x86_64-w64-mingw32-gcc -O2 -fno-builtin -D__CRT__NO_INLINE -DKX_SET_CW=0x27F -I"$zip/include" "$prog" \
            -L"$x64/lib" -lkorvex -o "$dir/64/mingw-set.exe"
        export WINEPREFIX=$windows64_build/wineprefix
        (cd "$dir/64" && wine no-crt.exe) | expect "64-bit, no run-time" "entry: $w53"
        (cd "$dir/64" && wine mingw.exe) | expect "64-bit MinGW" "main: $w64" "thread: $w53"
        (cd "$dir/64" && wine mingw-set.exe) | expect "64-bit MinGW, fldcw 027F" "main: $w53" "thread: $w53"
    fi
    local linux64=$linux_build/../linux64/bin
    if [ -f "$linux64/libkorvex.so" ]; then
        gcc -O2 -fno-builtin -pthread -I"$src/include" "$prog" -L"$linux64" -lkorvex -Wl,-rpath,"$linux64" -o "$dir/64/linux"
        "$dir/64/linux" | expect "Linux x86-64" "main: $w64" "thread: $w64"
    fi
}
check startup-control-word startup_control_word

# ---- Linux: the README's commands, pkg-config with korvex before -lm ----
readme_linux() {
    local dir=$work/readme-linux
    mkdir -p "$dir"
    cp "$example" "$dir/prog.c"
    readme linux "$lx" "$dir"
    python3 "$binding" elf "$dir/prog" "$dir/prog.c" "$exports" LD_LIBRARY_PATH="$lx/lib"
}
check readme-linux readme_linux

# pkg-config from a multiarch libdir: the prefix three levels up, not two.
pkgconfig_multiarch() {
    local dir=$work/pc-multiarch
    mkdir -p "$dir"
    export PKG_CONFIG_PATH=$multi/lib/i386-linux-gnu/pkgconfig
    [ "$(readlink -f "$(pkg-config --variable=prefix korvex)")" = "$multi" ] ||
        { echo "prefix is $(pkg-config --variable=prefix korvex)"; exit 1; }
    [ "$(readlink -f "$(pkg-config --variable=includedir korvex)")" = "$multi/include" ]
    # shellcheck disable=SC2046
    gcc -m32 -O2 -fno-builtin "$example" $(pkg-config --cflags --libs korvex) -lm -o "$dir/prog"
    LD_LIBRARY_PATH=$multi/lib/i386-linux-gnu "$dir/prog"
    python3 "$binding" elf "$dir/prog" "$example" "$exports" LD_LIBRARY_PATH="$multi/lib/i386-linux-gnu"
}
check pkg-config-multiarch pkgconfig_multiarch

# ---- the CMake package, from a copy of the consumer project alone ----
cmake_package() {
    local name=$1 tree=$2 toolchain=$3 dir=$work/cmake-$1
    cmake_consumer "$name" "$toolchain" "$tree" "$tree"
    if [ "$toolchain" = mingw-x86_64 ]; then
        cp "$tree/bin/korvex.dll" "$dir/build/"
        WINEPREFIX=$windows64_build/wineprefix wine "$dir/build/example.exe"
        python3 "$binding" pe "$dir/build/example.exe" "$dir/project/main.c" "$exports"
    elif [ "$toolchain" = mingw-i686 ]; then
        cp "$tree/bin/korvex.dll" "$dir/build/"
        wine "$dir/build/example.exe"
        python3 "$binding" pe "$dir/build/example.exe" "$dir/project/main.c" "$exports"
    else
        "$dir/build/example"
        python3 "$binding" elf "$dir/build/example" "$dir/project/main.c" "$exports"
    fi
}
check cmake-package-linux cmake_package linux "$lx" linux-i386
check cmake-package-multiarch cmake_package multiarch "$multi" linux-i386
check cmake-package-windows cmake_package windows "$win" mingw-i686
# The Universal CRT DLL through the package: korvex::korvex is that DLL when the
# consumer says its run-time is the Universal CRT, and the example copies it beside
# the program.  (The default, msvcrt, is the case above.)
cmake_package_ucrt() {
    local dir=$work/cmake-windows-ucrt
    mkdir -p "$dir"
    cp -r "$src/docs/examples/cmake-consumer" "$dir/project"
    cmake -S "$dir/project" -B "$dir/build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-i686.cmake" \
        -DCMAKE_PREFIX_PATH="$win" -DKORVEX_CRT=ucrt | tee "$dir/configure.log"
    grep -q "korvex: the ucrt DLL" "$dir/configure.log"
    cmake --build "$dir/build"
    cmp "$dir/build/korvex.dll" "$win/ucrt/bin/korvex.dll"
    cmp -s "$dir/build/korvex.dll" "$win/bin/korvex.dll" && { echo "the msvcrt DLL is the ucrt one"; exit 1; }
    python3 "$binding" pe "$dir/build/example.exe" "$dir/project/main.c" "$exports"
    grep -q "korvex: the msvcrt DLL" "$work/cmake-windows/configure.log"
    cmp "$work/cmake-windows/build/korvex.dll" "$win/bin/korvex.dll"
    # Found without KORVEX_CRT from headers that say _UCRT, as MinGW-w64's do when
    # built for the Universal CRT (MSYS2's UCRT64; Debian's are built for msvcrt, so
    # the define stands in for them here).
    cmake -S "$dir/project" -B "$dir/build-detect" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-i686.cmake" \
        -DCMAKE_PREFIX_PATH="$win" -DCMAKE_C_FLAGS=-D_UCRT | tee "$dir/detect.log"
    grep -q "korvex: the ucrt DLL" "$dir/detect.log"
}
check cmake-package-windows-ucrt cmake_package_ucrt

# ---- the CMake package of every other system and processor is passed over ----
# Each consumer has the three other trees on its path before its own: their version
# files must call them unsuitable, so that find_package takes its own (before, a
# Linux x86-64 consumer took the windows64 tree and linked korvex.dll into its ELF
# program).  With only a wrong tree, configuring must fail and name it.
cmake_package_mixes() {
    local trees=() t
    t=$work/mix-linux64; cmake --install "$linux_build/../linux64" --prefix "$t" >/dev/null && trees+=("linux-x86_64|$t")
    t=$work/mix-windows64; cmake --install "$windows64_build" --prefix "$t" >/dev/null && trees+=("mingw-x86_64|$t")
    trees+=("linux-i386|$lx" "mingw-i686|$win")
    local own toolchain tree others path dir
    for own in "${trees[@]}"; do
        toolchain=${own%%|*} tree=${own#*|} path=
        for others in "${trees[@]}"; do
            [ "$others" = "$own" ] || path+="${others#*|};"
        done
        dir=$work/cmake-mix-$toolchain
        mkdir -p "$dir"
        cp -r "$src/docs/examples/cmake-consumer" "$dir/project"
        cmake -S "$dir/project" -B "$dir/build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$toolchain.cmake" \
            -DCMAKE_PREFIX_PATH="$path$tree" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
        grep -q "korvex $version from $tree/lib" "$dir/configure.log" ||
            { echo "$toolchain took $(grep 'korvex .* from' "$dir/configure.log")"; exit 1; }
        cmake --build "$dir/build" >"$dir/build.log" 2>&1 || { cat "$dir/build.log"; exit 1; }
        case $toolchain in linux-*) "$dir/build/example" >/dev/null ;; esac
        echo "$toolchain: took $tree past ${path%;}"
        # Only the wrong trees: no package, and the reason in the message.
        if cmake -S "$dir/project" -B "$dir/build-wrong" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$toolchain.cmake" \
            -DCMAKE_PREFIX_PATH="${path%;}" >"$dir/wrong.log" 2>&1; then
            echo "$toolchain: configured against ${path%;}"; exit 1
        fi
        grep -q "version: $version (" "$dir/wrong.log" || { cat "$dir/wrong.log"; exit 1; }
    done
}
check cmake-package-mixes cmake_package_mixes

# ---- Debian packages: built from the tree, installed by dpkg, used ----
# tools/debian-packages makes libkorvex1 and libkorvex-dev for i386 (from the
# multiarch tree above) and amd64 (a tree of its own).  dpkg installs all four into a
# scratch root (--root, with an empty database of its own) rather than the system:
# the test must not change the machine it runs on, and this is still dpkg's own
# unpacking, file-conflict checks (the two Multi-Arch: same -dev packages share the
# header) and dependency checks.  libc6 is the host's, outside that root, so the two
# library packages are installed with --force-depends and their libc6 requirement is
# compared with the host's libc6 instead; the -dev packages then install without
# forcing.
debs=$work/debian
debian_root=$debs/root
debian_packages() {
    bash "$src/tools/debian-packages" --out "$debs" --build i386="$work/multiarch-build"
    local deb arch need have
    for arch in i386 amd64; do
        for deb in "libkorvex$major" libkorvex-dev; do
            [ -f "$debs/${deb}_$version-1_$arch.deb" ] || { echo "no ${deb}_$version-1_$arch.deb"; ls "$debs"; exit 1; }
        done
        need=$(dpkg-deb -f "$debs/libkorvex${major}_$version-1_$arch.deb" Depends | sed -n 's/^libc6 (>= \(.*\))$/\1/p')
        have=$(dpkg-query -W -f='${Version}' "libc6:$arch")
        dpkg --compare-versions "$have" ge "$need" || { echo "libc6:$arch $have is older than the $need asked for"; exit 1; }
    done
    rm -rf "$debian_root"
    mkdir -p "$debian_root/var/lib/dpkg/updates" "$debian_root/var/lib/dpkg/info"
    touch "$debian_root/var/lib/dpkg/status" "$debian_root/var/lib/dpkg/available"
    dpkg --root="$debian_root" --add-architecture i386
    dpkg --root="$debian_root" --force-depends -i "$debs"/libkorvex${major}_*.deb
    dpkg --root="$debian_root" -i "$debs"/libkorvex-dev_*.deb
    dpkg --root="$debian_root" --verify
    dpkg --root="$debian_root" -l 'libkorvex*' | grep -c '^ii' | grep -qx 4
    # The soname link and the development link, as dpkg left them.
    for arch in i386-linux-gnu x86_64-linux-gnu; do
        [ "$(readlink "$debian_root/usr/lib/$arch/libkorvex.so.$major")" = "libkorvex.so.$version" ]
        [ "$(readlink "$debian_root/usr/lib/$arch/libkorvex.so")" = "libkorvex.so.$major" ]
    done
    dpkg --root="$debian_root" -S /usr/include/korvex.h
}
check debian-packages debian_packages

# A program of each architecture that finds the installed korvex through pkg-config
# (its search path as it would be in that root), dynamically and from libkorvex.a.
debian_pkgconfig() {
    local arch triplet m32 dir=$debs/programs
    mkdir -p "$dir"
    for arch in i386 amd64; do
        triplet=x86_64-linux-gnu m32=
        [ "$arch" = i386 ] && triplet=i386-linux-gnu m32=-m32
        local libdir=$debian_root/usr/lib/$triplet
        export PKG_CONFIG_LIBDIR=$libdir/pkgconfig:$debian_root/usr/share/pkgconfig
        [ "$(pkg-config --modversion korvex)" = "$version" ]
        # shellcheck disable=SC2046
        gcc $m32 -O2 -fno-builtin "$example" $(pkg-config --cflags --libs korvex) -lm -o "$dir/prog-$arch"
        LD_LIBRARY_PATH=$libdir "$dir/prog-$arch"
        python3 "$binding" elf "$dir/prog-$arch" "$example" "$exports" LD_LIBRARY_PATH="$libdir"
        # shellcheck disable=SC2046
        gcc $m32 -O2 -fno-builtin "$example" $(pkg-config --cflags korvex) "$libdir/libkorvex.a" -lm -o "$dir/static-$arch"
        if readelf -d "$dir/static-$arch" | grep -q libkorvex; then echo "static-$arch loads libkorvex"; exit 1; fi
        "$dir/static-$arch"
        echo "$arch: pkg-config $(pkg-config --libs korvex); shared and static programs pass"
    done
}
check debian-pkg-config debian_pkgconfig
check cmake-package-debian cmake_package debian "$debian_root/usr" linux-i386

# ---- libkorvex.a: the public names only, and the README's static line ----
static_archive() {
    local dir=$work/static extra
    mkdir -p "$dir"
    cp "$example" "$dir/prog.c"
    # Globals of the archive that a program sees: the exports.  Besides them only
    # hidden symbols (the PIC thunks) and weak or unique C++ names of korvex's own
    # namespace (inline functions and constants, COMDAT signatures) may be global.
    extra=$(readelf -sW "$lx/lib/libkorvex.a" | awk '$5 != "LOCAL" && $7 != "UND" && $6 != "HIDDEN" && NF >= 8 { print $8 }' |
            grep -v -e '^Name$' -e '^_ZN2kx' | grep -v -x -F -f <(python3 -c "
import sys; sys.path.insert(0, '$src/cmake')
from exports_list import public_names
print('\n'.join(public_names('$exports')))") || true)
    [ -z "$extra" ] || { echo "libkorvex.a defines other globals: $extra"; exit 1; }
    readme static "$lx" "$dir"
    if readelf -d "$dir/prog" | grep -q libkorvex; then echo "the static program loads libkorvex"; exit 1; fi
}
check static-archive static_archive
# The zip as it is unpacked: its top for 32-bit projects, x64/ for 64-bit ones.
check cmake-package-zip cmake_package zip "$zip" mingw-i686
if [ -f "$zip/x64/bin/korvex.dll" ]; then
    check cmake-package-zip-x64 cmake_package zip-x64 "$zip/x64" mingw-x86_64
fi

# The readme's pkg-config line, run from the unpacked zip's top.
zip_pkgconfig() {
    local dir=$work/zip-pkgconfig line
    mkdir -p "$dir"
    # The export line and the compiler line after it.
    line=$(tr -d '\r' <"$zip/README.txt" | awk '/^ *export PKG_CONFIG_PATH=/ { n = 2 } n-- > 0' | sed 's/^ *//')
    [ "$(printf '%s\n' "$line" | wc -l)" = 2 ] || { echo "README.txt has no pkg-config lines"; exit 1; }
    echo "$line"
    cp "$example" "$zip/prog.c"
    (cd "$zip" && bash -euo pipefail -c "$line" && mv prog.exe "$dir/" && rm prog.c)
    cp "$zip/bin/korvex.dll" "$dir/"
    python3 "$binding" pe "$dir/prog.exe" "$example" "$exports"
    (cd "$dir" && wine prog.exe >/dev/null)
}
check zip-pkg-config zip_pkgconfig

# ---- Fortran, through bind(C) interfaces ----
fortran() {
    local dir=$work/fortran
    mkdir -p "$dir"
    gfortran -m32 "$src/docs/examples/fortran/example.f90" -J "$dir" -L"$lx/lib" -lkorvex \
        -Wl,-rpath,"$lx/lib" -o "$dir/fortran"
    "$dir/fortran"
    cp "$win/bin/korvex.dll" "$dir/"
    i686-w64-mingw32-gfortran-posix "$src/docs/examples/fortran/example.f90" -J "$dir" \
        -L"$win/lib" -lkorvex -static -o "$dir/fortran.exe"
    wine "$dir/fortran.exe"
}
check fortran fortran

# ---- Fortran intrinsics: docs/fortran.md's blocks, run as written ----
# tests/install/fortran: variables.f90 (47 intrinsic calls on VOLATILE arguments, no
# module) and constants.f90 (the same calls on constants, through korvex_intrinsics)
# must print the bits values.c prints calling korvex from C; variables.f90 must
# import or bind all 47 from korvex.
fortran_intrinsics() {  # BLOCK PREFIX C-COMPILER RUN-PREFIX
    local block=$1 tree=$2 dir=$work/fortran-$1 fsrc=$src/tests/install/fortran prog
    local names=$fsrc/names.txt
    mkdir -p "$dir/c"
    if [ "$block" = fortran-linux ] || [ "$block" = fortran-linux-module ]; then
        gcc -m32 -O2 -fno-builtin -I"$tree/include" "$fsrc/values.c" -L"$tree/lib" -lkorvex -lm \
            -Wl,-rpath,"$tree/lib" -o "$dir/c/values"
        "$dir/c/values" >"$dir/want"
    else
        cp "$tree/bin/korvex.dll" "$dir/c/"
        $3 -O2 -fno-builtin -D__CRT__NO_INLINE -I"$tree/include" "$fsrc/values.c" -L"$tree/lib" -lkorvex \
            -o "$dir/c/values.exe"
        (cd "$dir/c" && wine values.exe) | tr -d '\r' >"$dir/want"
    fi
    [ "$(wc -l <"$dir/want")" = 47 ]
    for prog in variables constants; do
        # The module's blocks run both programs; the plain Linux block the first only.
        [ "$block" = fortran-linux ] && [ "$prog" = constants ] && continue
        mkdir -p "$dir/$prog"
        cp "$fsrc/$prog.f90" "$dir/$prog/prog.f90"
        run_readme_block "tests/check_install.sh: $block" "$tree" "$dir/$prog" docs/fortran.md |
            tr -d '\r' | grep -v '^\(gfortran\|i686\|x86_64\|cp\|wine\|\./prog\)' >"$dir/$prog/got"
        diff "$dir/want" "$dir/$prog/got"
        echo "$block: $prog.f90 gives korvex's 47 results"
    done
    if [ -f "$dir/variables/prog.exe" ]; then
        python3 "$binding" pe "$dir/variables/prog.exe" "$names" "$exports"
    else
        python3 "$binding" elf "$dir/variables/prog" "$names" "$exports"
    fi
    # Linux: libgfortran's own jn/yn calls reach korvex too.
    if [ "$block" = fortran-linux ]; then
        mkdir -p "$dir/array"
        cp "$fsrc/array_form.f90" "$dir/array/prog.f90"
        run_readme_block "tests/check_install.sh: $block" "$tree" "$dir/array" docs/fortran.md |
            grep '^[jy]n ' >"$dir/array/got"
        diff <(grep '^[jy]n ' "$dir/want") "$dir/array/got"
        echo "$block: the array forms start from korvex's jn and yn"
    fi
}
check fortran-intrinsics-linux fortran_intrinsics fortran-linux "$lx"
check fortran-intrinsics-linux-module fortran_intrinsics fortran-linux-module "$lx"
check fortran-intrinsics-mingw fortran_intrinsics fortran-mingw "$zip" i686-w64-mingw32-gcc
if [ -f "$zip/x64/bin/korvex.dll" ]; then
    WINEPREFIX=$windows64_build/wineprefix check fortran-intrinsics-mingw64 fortran_intrinsics fortran-mingw64 \
        "$zip/x64" x86_64-w64-mingw32-gcc
fi

# ---- Linux drop-in: Debian's i386 mawk on korvex through LD_PRELOAD ----
# The package is fetched once into build/debs (tools/install-deps.sh does it too) and
# unpacked here; it is never installed.
preload() {
    local dir=$work/preload debs=$src/build/debs deb
    mkdir -p "$dir" "$debs"
    deb=$(compgen -G "$debs/mawk_*_i386.deb" | head -1 || true)
    if [ -z "$deb" ]; then
        (cd "$debs" && apt-get download mawk:i386)
        deb=$(compgen -G "$debs/mawk_*_i386.deb" | head -1)
    fi
    dpkg -x "$deb" "$dir/mawk"
    local awk=$dir/mawk/usr/bin/mawk
    readelf -h "$awk" | grep -q "Class: *ELF32"
    gcc -m32 -O2 -fno-builtin -I"$lx/include" "$src/tests/install/preload_values.c" -L"$lx/lib" -lkorvex -lm \
        -Wl,-rpath,"$lx/lib" -o "$dir/values"
    "$dir/values" >"$dir/want"
    local program='BEGIN { printf "%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n",
        sin(1e18), cos(1e17), exp(1), log(10), atan2(1, 3), sqrt(2), 2 ^ 0.5 }'
    LD_PRELOAD=$lx/lib/libkorvex.so.$major "$awk" "$program" >"$dir/got"
    "$awk" "$program" >"$dir/glibc"
    paste "$dir/want" "$dir/got" "$dir/glibc"
    diff "$dir/want" "$dir/got"
    # Unless some value differs from glibc's, the run would not show the preload worked.
    if cmp -s "$dir/want" "$dir/glibc"; then echo "glibc gives the same values"; exit 1; fi
    # The README's recipe, as written, with this mawk first on PATH.
    local out
    out=$(PATH=$dir/mawk/usr/bin:$PATH readme preload "$lx" "$dir" | tail -1)
    [ "$out" = "$(head -1 "$dir/want")" ] || { echo "README recipe printed '$out'"; exit 1; }
    # The amd64 Debian recipe, as written, in a directory of its own. Its download
    # is the cached package: apt-get here stands in for the network only.
    local amd64=$dir/amd64
    mkdir -p "$amd64"
    apt-get() {
        [ "$*" = "download mawk:i386" ] || { echo "unexpected: apt-get $*"; return 1; }
        cp "$deb" .
    }
    export -f apt-get
    export deb
    out=$(readme preload-amd64 "$lx" "$amd64" | tail -1)
    unset -f apt-get
    [ -x "$amd64/mawk-i386/usr/bin/mawk" ] || { echo "no mawk-i386/usr/bin/mawk"; exit 1; }
    [ "$out" = "$(head -1 "$dir/want")" ] || { echo "README amd64 recipe printed '$out'"; exit 1; }
}
check ld-preload preload

check_summary
