#!/usr/bin/env bash
# Installs every Debian package that building and testing korvex need. Safe to run again.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run as root (apt-get and dpkg need it)" >&2
    exit 1
fi

packages=(
    build-essential cmake ninja-build pkg-config python3
    gcc-multilib g++-multilib
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine32:i386
    libgtest-dev:i386 libbenchmark-dev:i386 libmpfr-dev:i386 libgmp-dev:i386
    googletest
    gfortran gfortran-multilib gfortran-mingw-w64-i686
    gnuplot-nox
)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    stamp_update=1
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "install-deps: installed ${missing[*]}"
