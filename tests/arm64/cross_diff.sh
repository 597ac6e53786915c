#!/usr/bin/env bash
# The aarch64 build against the x86-64 soft build: the same seeded calls (every
# export, arguments of every class, each set under the 12 control words) made by
# each build's korvex-diff emitter, the aarch64 one under qemu-aarch64, and the two
# streams compared field by field: stored result, flags (denormal included),
# errno, *out, control word.  The model is integer arithmetic, so the same source
# must give the same bits on both hosts: any difference fails.
#   cross_diff.sh ARM64_BUILD SOFT64_BUILD CALLS_PER_FUNCTION [SEED]
# QEMU_AARCH64 overrides the emulator command (default: qemu-aarch64 -L /usr/aarch64-linux-gnu).
set -euo pipefail
[ $# -ge 3 ] && [ $# -le 4 ] || { echo "usage: cross_diff.sh ARM64_BUILD SOFT64_BUILD CALLS_PER_FUNCTION [SEED]" >&2; exit 2; }
arm=$1 soft=$2 calls=$3 seed=${4:-20270103}
qemu=${QEMU_AARCH64:-qemu-aarch64 -L /usr/aarch64-linux-gnu}
for f in "$arm/bin/korvex-diff" "$arm/bin/libkorvex.so.1" "$soft/bin/korvex-diff" "$soft/bin/libkorvex.so.1"; do
    [ -e "$f" ] || { echo "cross_diff: $f is missing (build both with tools/build)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2086  # the emulator command is words
$qemu "$arm/bin/korvex-diff" --emit "$arm/bin/libkorvex.so.1" --calls "$calls" --seed "$seed" >"$work/arm64.kxd"
"$soft/bin/korvex-diff" --emit "$soft/bin/libkorvex.so.1" --calls "$calls" --seed "$seed" >"$work/soft64.kxd"
grep -a -m1 '^build ' "$work/arm64.kxd" | grep -q 'aarch64-linux' ||
    { echo "cross_diff: the aarch64 stream does not come from an aarch64 build" >&2; exit 1; }
"$soft/bin/korvex-diff" --compare "$work/soft64.kxd" "$work/arm64.kxd" >"$work/report" || status=$?
tail -n 1 "$work/report"
if [ "${status:-0}" -ne 0 ]; then
    grep -v ' 0       0       0       0       0       0       0       0       0$' "$work/report" | head -40
    exit 1
fi
grep -q ' 0 differences$' "$work/report" || { echo "cross_diff: no count of differences in the report" >&2; exit 1; }
