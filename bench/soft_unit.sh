#!/usr/bin/env bash
# The soft build's speed beside the unit's and an emulated unit's, in one
# interleaved run:
#   bench/soft_unit.sh [ROUNDS]      (default 15; after tools/build)
# Each round takes one sample (korvex-bench-calls, ns per call over 1024 arguments
# x 16 passes) of each candidate, in an order that rotates from round to round:
#   x87    build/linux64's libkorvex.so on this processor's x87 unit
#   soft   build/linux64-soft's, the same functions on the software model
#   qemu   build/linux's i386 libkorvex.so, run by an i386 program under
#          qemu-i386 (Debian's qemu-user): what a user of an x86 emulator gets
# Printed per function: the median ns per call of each with the spread (the
# interquartile range in % of the median), and the ratios of the medians.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
b=$src/build
qemu=$(command -v qemu-i386 || true)
[ -n "$qemu" ] || { echo "soft_unit.sh: qemu-i386 is not installed (tools/install-deps.sh)" >&2; exit 2; }
for f in "$b/linux64/bin/korvex-bench-calls" "$b/linux64-soft/bin/korvex-bench-calls" "$b/linux/bin/korvex-bench-calls"; do
    [ -x "$f" ] || { echo "soft_unit.sh: $f is not built (tools/build)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=(x87 soft qemu)
run() {
    case $1 in
        x87) taskset -c 2 "$b/linux64/bin/korvex-bench-calls" "$b/linux64/bin/libkorvex.so.1" ;;
        soft) taskset -c 2 "$b/linux64-soft/bin/korvex-bench-calls" "$b/linux64-soft/bin/libkorvex.so.1" ;;
        qemu) taskset -c 2 "$qemu" -L / "$b/linux/bin/korvex-bench-calls" "$b/linux/bin/libkorvex.so.1" 4 ;;
    esac
}
for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < 3; k++)); do
        n=${names[$(((r + k) % 3))]}
        run "$n" | sed "s/^/$n /" >>"$work/samples"
    done
done
python3 - "$work/samples" <<'PY'
import statistics, sys
data = {}
order = []
for line in open(sys.argv[1]):
    who, fn, ns = line.split()
    if fn not in order:
        order.append(fn)
    data.setdefault((who, fn), []).append(float(ns))
def stat(v):
    v = sorted(v)
    m = statistics.median(v)
    q = statistics.quantiles(v, n=4) if len(v) >= 4 else [v[0], m, v[-1]]
    return m, 100 * (q[2] - q[0]) / m
print("| function | x87 ns | soft ns | qemu-i386 ns | soft / x87 | qemu / soft |")
print("|---|---|---|---|---|---|")
for fn in order:
    (a, sa), (s, ss), (q, sq) = (stat(data[(w, fn)]) for w in ("x87", "soft", "qemu"))
    print(f"| `{fn}` | {a:.1f} ({sa:.0f}%) | {s:.1f} ({ss:.0f}%) | {q:.0f} ({sq:.0f}%) | {s / a:.1f} | {q / s:.2f} |")
PY
