#!/usr/bin/env bash
# Second command of the README: every test, on every build (the DLL under Wine).
# Installs missing packages and builds first, so it also runs on a fresh clone.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/tools/install-deps.sh"
bash "$src/tools/build"
jobs=$(nproc 2>/dev/null || echo 2)
status=0
# linux-arm64 runs under qemu-aarch64 and compares with linux64-soft and linux64.
for name in linux windows linux64 windows64 linux64-soft linux-arm64; do
    echo "== tests: $name build"
    ctest --test-dir "$src/build/$name" --output-on-failure --parallel "$jobs" || status=1
done
exit $status
