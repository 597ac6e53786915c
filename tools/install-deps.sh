#!/usr/bin/env bash
# Installs every Debian package that building and testing korvex need, and fetches
# the i386 program that the install test runs on korvex (unpacked there, never
# installed). Safe to run again; needs root (or sudo) only when something is missing.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)

packages=(
    build-essential cmake ninja-build pkg-config python3
    gcc-multilib g++-multilib
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine32:i386
    libgtest-dev:i386 libbenchmark-dev:i386 libmpfr-dev:i386 libgmp-dev:i386
    googletest
    libgtest-dev:amd64 libmpfr-dev:amd64 libgmp-dev:amd64
    gfortran gfortran-multilib gfortran-mingw-w64-i686 gfortran-mingw-w64-x86-64
    gnuplot-nox
    llvm lld clang
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
    qemu-user
    # The aarch64 build: clang (above) with these; not g++-aarch64-linux-gnu, whose
    # installation removes gcc-multilib.
    libc6-dev-arm64-cross libstdc++-12-dev-arm64-cross libgcc-12-dev-arm64-cross
    binutils-aarch64-linux-gnu
)

add_arch=0
dpkg --print-foreign-architectures | grep -qx i386 || add_arch=1

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ] || [ "$add_arch" = 1 ]; then
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "install-deps: missing ${missing[*]:-(the i386 architecture)}; run as root to install them" >&2
            exit 1
        fi
    fi
    [ "$add_arch" = 1 ] && "${as_root[@]}" dpkg --add-architecture i386
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
    echo "install-deps: installed ${missing[*]}"
else
    echo "install-deps: all packages present"
fi

# Debian's i386 mawk, a real program built against glibc's libm: tests/check_install.sh
# runs it on korvex through LD_PRELOAD.  apt-get download needs no root.
debs=$src/build/debs
if ! compgen -G "$debs/mawk_*_i386.deb" >/dev/null; then
    mkdir -p "$debs"
    (cd "$debs" && apt-get download -q mawk:i386 2>&1 | grep -v '^W: Download is performed unsandboxed') ||
        echo "install-deps: could not download mawk:i386 (the install test will try again)" >&2
fi
