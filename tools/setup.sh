#!/usr/bin/env bash
# First command of the README: installs what building needs, builds every build
# (tools/build) and shows a few calls through the i386 .so and DLL (tools/demo).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/tools/install-deps.sh"
bash "$src/tools/build"
bash "$src/tools/demo"
