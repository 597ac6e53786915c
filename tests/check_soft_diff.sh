#!/usr/bin/env bash
# The soft build against the x87 x86-64 build (a lean sample of the full run in
# docs/soft-unit.md):
#   check_soft_diff.sh SOFT_CHECK X87_LIB SOFT_LIB EXPORTS_LIST CALLS
# korvex-soft-check over every export: the exports that reach no transcendental
# instruction in the x87 build (tools/soft/exact_exports.py) bit for bit, flags
# and errno included; the others within the x87 build's error plus one unit in the
# last place where their stored results differ (MPFR), errno equal where they agree.
set -uo pipefail
check=$1 x87=$2 soft=$3 list=$4 calls=$5
src=$(cd "$(dirname "$0")/.." && pwd)
[ -e "$x87" ] || { echo "check_soft_diff: $x87 is not built (tools/build builds build/linux64 beside build/linux64-soft)"; exit 1; }
exact=$(python3 "$src/tools/soft/exact_exports.py" "$x87" "$list") || exit 1
n=$(echo "$exact" | tr ',' '\n' | wc -l)
[ "$n" -ge 30 ] || { echo "check_soft_diff: only $n exports found free of transcendental instructions: $exact"; exit 1; }
echo "exports free of transcendental instructions ($n): $exact"
"$check" "$x87" "$soft" --calls "$calls" --jobs 4 --exact "$exact"
