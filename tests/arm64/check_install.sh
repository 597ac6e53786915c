#!/usr/bin/env bash
# The aarch64 Linux build taken the ways its users take it, from outside the tree:
#   check_install.sh SOURCE_DIR ARM64_BUILD X86_64_BUILD WORK_DIR
# Both builds are installed into prefixes of their own; the README's aarch64
# commands (clang for aarch64 with pkg-config) build the C example against the
# aarch64 tree and run it under qemu-aarch64, and its calls bind to libkorvex.so;
# the CMake consumer project, configured with cmake/linux-aarch64.cmake with both
# trees on CMAKE_PREFIX_PATH (in both orders), takes the aarch64 package, and with
# only the x86-64 tree it fails, naming it.
set -uo pipefail
src=$(cd "$1" && pwd) arm=$(cd "$2" && pwd) build64=$3 work=$4
rm -rf "$work"
mkdir -p "$work/log"
work=$(cd "$work" && pwd)
export LC_ALL=C
[ -f "$build64/CMakeCache.txt" ] || { echo "check_install: $build64 is not configured (tools/build)"; exit 1; }
build64=$(cd "$build64" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$arm/CMakeCache.txt")
ta=$work/aarch64 t64=$work/x86_64
cmake --install "$arm" --prefix "$ta" >"$work/log/install-aarch64.log" || { echo "installing $arm failed"; exit 1; }
cmake --install "$build64" --prefix "$t64" >"$work/log/install-x86_64.log" || { echo "installing $build64 failed"; exit 1; }
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

check_log=$work/log
# shellcheck source=SCRIPTDIR/../install/checks.sh
. "$src/tests/install/checks.sh"

tree_contents() {
    [ -L "$ta/lib/libkorvex.so.1" ] && [ -f "$ta/lib/libkorvex.so.$version" ]
    file -L "$ta/lib/libkorvex.so.1" | grep -q "ELF 64-bit LSB shared object, ARM aarch64"
    [ "$(aarch64-linux-gnu-readelf -dW "$ta/lib/libkorvex.so.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')" = libkorvex.so.1 ]
    grep -q "aarch64" "$ta/lib/pkgconfig/korvex.pc"
    [ "$(PKG_CONFIG_PATH=$ta/lib/pkgconfig pkg-config --modversion korvex)" = "$version" ]
    cmp "$src/include/korvex.h" "$ta/include/korvex.h"
}
check tree-contents tree_contents

readme_linux_arm64() {
    local dir=$work/readme-linux-arm64
    mkdir -p "$dir"
    cp "$src/docs/examples/c/example.c" "$dir/prog.c"
    run_readme_block "tests/arm64/check_install.sh: linux-arm64" "$ta" "$dir"
    file "$dir/prog" | grep -q "ARM aarch64"
    python3 "$src/tests/check_binding.py" elf "$dir/prog" "$dir/prog.c" "$src/frame/exports.list" \
        --qemu-aarch64 LD_LIBRARY_PATH="$ta/lib"
}
check readme-linux-arm64 readme_linux_arm64

# The porting guide's example: a 53-bit original reproduced with the control word.
porting_example() {
    local dir=$work/porting
    mkdir -p "$dir"
    cp "$src/docs/examples/c/arm64_port.c" "$dir/port.c"
    (cd "$dir" && clang --target=aarch64-linux-gnu --gcc-toolchain=/usr -fuse-ld=bfd -O2 -fno-builtin port.c \
        -I"$ta/include" -L"$ta/lib" -lkorvex -lm -o port)
    "${qemu[@]}" -E LD_LIBRARY_PATH="$ta/lib" "$dir/port"
}
check porting-example porting_example

cmake_package() {  # NAME WANT_TREE PREFIX_PATH
    cmake_consumer "$1" linux-aarch64 "$2" "$3"
    file "$work/cmake-$1/build/example" | grep -q "ARM aarch64"
    "${qemu[@]}" -E LD_LIBRARY_PATH="$2/lib" "$work/cmake-$1/build/example"
}
check cmake-package-aarch64-after cmake_package after "$ta" "$t64;$ta"
check cmake-package-aarch64-before cmake_package before "$ta" "$ta;$t64"

# With only the x86-64 tree on the path the aarch64 consumer finds no korvex, and
# find_package says which tree it passed over and why.
cmake_refuses_x86_64() {
    local dir=$work/cmake-refused
    mkdir -p "$dir"
    cp -r "$src/docs/examples/cmake-consumer" "$dir/project"
    if cmake -S "$dir/project" -B "$dir/build" "${generator[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$src/cmake/linux-aarch64.cmake" -DCMAKE_PREFIX_PATH="$t64" >"$dir/configure.log" 2>&1; then
        echo "an aarch64 consumer configured against the x86-64 tree"
        return 1
    fi
    cat "$dir/configure.log"
    grep -q "$t64/lib/cmake/korvex/korvexConfig.cmake, version: $version (Linux x86_64" "$dir/configure.log"
}
check cmake-refuses-x86_64 cmake_refuses_x86_64

check_summary
