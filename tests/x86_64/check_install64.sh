#!/usr/bin/env bash
# The x86-64 Linux build taken the ways its users take it, from outside the tree:
#   check_install64.sh SOURCE_DIR X86_64_BUILD I386_BUILD WORK_DIR
# Both builds are installed into prefixes of their own; the README's x86-64 commands
# (pkg-config) build the C example against the x86-64 tree; the CMake consumer
# project, configured for each architecture with both trees on CMAKE_PREFIX_PATH
# (in both orders), takes the package of its own architecture.  Every program runs,
# and the C example's calls bind to libkorvex.so.
set -uo pipefail
src=$(cd "$1" && pwd) build64=$(cd "$2" && pwd) build32=$3 work=$4
rm -rf "$work"
mkdir -p "$work/log"
work=$(cd "$work" && pwd)
export LC_ALL=C
[ -f "$build32/CMakeCache.txt" ] || { echo "check_install64: $build32 is not configured (tools/build)"; exit 1; }
build32=$(cd "$build32" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build64/CMakeCache.txt")
t64=$work/x86_64 t32=$work/i386
cmake --install "$build64" --prefix "$t64" >"$work/log/install-x86_64.log" || { echo "installing $build64 failed"; exit 1; }
cmake --install "$build32" --prefix "$t32" >"$work/log/install-i386.log" || { echo "installing $build32 failed"; exit 1; }
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

check_log=$work/log
# shellcheck source=SCRIPTDIR/../install/checks.sh
. "$src/tests/install/checks.sh"

tree_contents() {
    [ -L "$t64/lib/libkorvex.so.1" ] && [ -f "$t64/lib/libkorvex.so.$version" ]
    file -L "$t64/lib/libkorvex.so.1" | grep -q "ELF 64-bit LSB shared object, x86-64"
    [ "$(readelf -dW "$t64/lib/libkorvex.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')" = libkorvex.so.1 ]
    grep -q "x86-64" "$t64/lib/pkgconfig/korvex.pc"
    [ "$(PKG_CONFIG_PATH=$t64/lib/pkgconfig pkg-config --modversion korvex)" = "$version" ]
}
check tree-contents tree_contents

readme_linux64() {
    local dir=$work/readme-linux64
    mkdir -p "$dir"
    cp "$src/docs/examples/c/example.c" "$dir/prog.c"
    run_readme_block "tests/x86_64/check_install64.sh: linux64" "$t64" "$dir"
    python3 "$src/tests/check_binding.py" elf "$dir/prog" "$dir/prog.c" "$src/frame/exports.list" \
        LD_LIBRARY_PATH="$t64/lib"
}
check readme-linux64 readme_linux64

# The README's recipe for a 64-bit program: the system's mawk with the x86-64 build
# preloaded prints korvex's sin(1e18) (as a program linked to it computes it, and
# unlike glibc's) and binds sin to libkorvex.so.1.
preload64() {
    local dir=$work/preload64 out
    mkdir -p "$dir"
    file -L "$(command -v mawk)" | grep -q "ELF 64-bit"
    gcc -O2 -fno-builtin -I"$t64/include" "$src/tests/install/preload_values.c" -L"$t64/lib" -lkorvex -lm \
        -Wl,-rpath,"$t64/lib" -o "$dir/values"
    "$dir/values" | head -1 >"$dir/want"
    mawk 'BEGIN { printf "%.17g\n", sin(1e18) }' >"$dir/glibc"
    if cmp -s "$dir/want" "$dir/glibc"; then echo "glibc gives the same value"; exit 1; fi
    out=$(run_readme_block "tests/x86_64/check_install64.sh: preload64" "$t64" "$dir")
    printf '%s\n' "$out"
    [ "$(printf '%s\n' "$out" | tail -2 | head -1)" = "$(cat "$dir/want")" ] ||
        { echo "want $(cat "$dir/want")"; exit 1; }
    printf '%s\n' "$out" | tail -1 | grep -q "to $t64/lib/libkorvex.so.1 \[0\]: normal symbol \`sin'"
}
check preload64 preload64

# docs/fortran.md's Linux line without -m32: intrinsics on variables and, through
# korvex_intrinsics, on constants give the results of the same calls made from C.
fortran64() {
    local dir=$work/fortran64 fsrc=$src/tests/install/fortran prog
    local link=(-L"$t64/lib" -Wl,--no-as-needed -lkorvex -Wl,--as-needed -Wl,-rpath,"$t64/lib")
    mkdir -p "$dir"
    gcc -O2 -fno-builtin -I"$t64/include" "$fsrc/values.c" "${link[@]}" -lm -o "$dir/values"
    "$dir/values" >"$dir/want"
    gfortran -O2 "$fsrc/variables.f90" "${link[@]}" -o "$dir/variables"
    (cd "$dir" && gfortran -O2 "$t64/include/korvex_intrinsics.f90" "$fsrc/constants.f90" "${link[@]}" -o constants)
    for prog in variables constants; do
        "$dir/$prog" | diff "$dir/want" -
    done
    python3 "$src/tests/check_binding.py" elf "$dir/variables" "$fsrc/names.txt" "$src/frame/exports.list"
}
check fortran64 fortran64

cmake_package() {  # NAME TOOLCHAIN WANT_TREE PREFIX_PATH
    local dir=$work/cmake-$1
    cmake_consumer "$@"
    LD_LIBRARY_PATH="$3/lib" "$dir/build/example"
}
check cmake-package-x86_64 cmake_package x86_64 linux-x86_64 "$t64" "$t32;$t64"
check cmake-package-i386 cmake_package i386 linux-i386 "$t32" "$t64;$t32"

check_summary
