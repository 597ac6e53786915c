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
    for cc in "gcc -m32|$lx|c" "i686-w64-mingw32-gcc|$win|c" \
              "g++ -m32|$lx|cpp" "i686-w64-mingw32-g++-posix|$win|cpp"; do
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

# The Microsoft-format korvex.lib with GNU ld too, and libkorvex.dll.a named directly.
mingw_libs() {
    local dir=$work/mingw-libs
    mkdir -p "$dir"
    cp "$zip/bin/korvex.dll" "$dir/"
    for lib in korvex.lib libkorvex.dll.a; do
        i686-w64-mingw32-gcc -O2 -fno-builtin -I"$zip/include" "$example" "$zip/lib/$lib" -o "$dir/prog-$lib.exe"
        python3 "$binding" pe "$dir/prog-$lib.exe" "$example" "$exports"
        wine "$dir/prog-$lib.exe" >/dev/null
    done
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
    # An import library that names the ordinals only, as older programs were linked.
    sed 's/^\( *[A-Za-z_0-9]* @[0-9]*\)$/\1 NONAME/' "$zip/lib/korvex.def" >"$dir/ordinals.def"
    grep -q NONAME "$dir/ordinals.def"
    llvm-dlltool -m i386 -d "$dir/ordinals.def" -D korvex.dll -l "$dir/ordinals.lib"
    lld-link "$dir/no_crt.obj" "$dir/ordinals.lib" /out:"$dir/by-ordinal.exe"
    python3 "$binding" pe "$dir/by-ordinal.exe" "$src/tests/install/no_crt.c" "$exports" --by-ordinal
    wine "$dir/by-ordinal.exe"
    echo "by name and by ordinal: exit status 0 under Wine"
}
check lld-link lld_link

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
    for f in lib/libkorvex.dll.a lib/korvex.lib lib/korvex.def include/korvex.h include/korvex_types.h README.txt; do
        [ -f "$zip/$f" ] || { echo "no $f in the zip"; exit 1; }
    done
    cmp "$src/include/korvex.h" "$zip/include/korvex.h"
    diff <(cd "$src/docs/functions" && ls) <(cd "$zip/docs/functions" && ls)
    # The readme pairs each import library with its linker.
    grep -q "libkorvex.dll.a.*MinGW" "$zip/README.txt"
    grep -q "korvex.lib.*link.exe" "$zip/README.txt"
    if grep -q -- "-Lbin" "$zip/README.txt"; then echo "README.txt links bin/"; exit 1; fi
}
check zip-contents zip_contents

# ---- the zip's x64/: the 64-bit DLL's tables, and its import libraries used ----
zip_x64() {
    for f in x64/bin/korvex.dll x64/bin/korvex.dll.debug x64/lib/libkorvex.dll.a x64/lib/korvex.lib x64/lib/korvex.def; do
        [ -f "$zip/$f" ] || { echo "no $f in the zip"; exit 1; }
    done
    python3 "$src/tests/check_exports.py" "$src/frame/exports.list" --dll "$zip/x64/bin/korvex.dll"
    WINEPREFIX=$windows64_build/wineprefix bash "$src/tests/check_implib64.sh" "$src" "$zip/x64" "$work/zip-x64"
}
if [ -f "$windows64_build/bin/korvex.dll" ]; then
    check zip-x64 zip_x64
fi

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
    mkdir -p "$dir"
    cp -r "$src/docs/examples/cmake-consumer" "$dir/project"
    cmake -S "$dir/project" -B "$dir/build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$toolchain.cmake" \
        -DCMAKE_PREFIX_PATH="$tree" | tee "$dir/configure.log"
    grep -q "korvex $version from $tree/lib" "$dir/configure.log"
    cmake --build "$dir/build"
    if [ "$toolchain" = mingw-i686 ]; then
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
}
check ld-preload preload

check_summary
