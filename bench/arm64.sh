#!/usr/bin/env bash
# The aarch64 build's speed beside glibc's aarch64 libm, both under qemu-aarch64
# in one interleaved run:
#   bench/arm64.sh [ROUNDS]      (default 15; after tools/build)
# Each round takes one sample (korvex-bench-calls, ns per call over 1024 arguments
# x 16 passes) of each, in an order that alternates from round to round:
#   korvex  build/linux-arm64's libkorvex.so.1 (the software model of the unit)
#   libm    /usr/aarch64-linux-gnu/lib/libm.so.6 (libc6-dev-arm64-cross's glibc)
# The emulator's ns are not an ARM64 processor's: only the ratio of the two
# medians of one run means anything, and it says how much dearer the unit's
# numbers are than the host libm's on the same machine.  Printed per function:
# each median with its spread (the interquartile range in % of the median), and
# the ratio korvex / libm.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
b=$src/build/linux-arm64
root=/usr/aarch64-linux-gnu
command -v qemu-aarch64 >/dev/null || { echo "arm64.sh: qemu-aarch64 is not installed (tools/install-deps.sh)" >&2; exit 2; }
[ -x "$b/bin/korvex-bench-calls" ] || { echo "arm64.sh: $b/bin/korvex-bench-calls is not built (tools/build)" >&2; exit 2; }
[ -f "$root/lib/libm.so.6" ] || { echo "arm64.sh: $root/lib/libm.so.6 is missing (libc6-dev-arm64-cross)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=(korvex libm)
run() {
    case $1 in
        korvex) taskset -c 2 qemu-aarch64 -L "$root" "$b/bin/korvex-bench-calls" "$b/bin/libkorvex.so.1" ;;
        libm) taskset -c 2 qemu-aarch64 -L "$root" "$b/bin/korvex-bench-calls" "$root/lib/libm.so.6" ;;
    esac
}
for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < 2; k++)); do
        n=${names[$(((r + k) % 2))]}
        run "$n" | sed "s/^/$n /" >>"$work/samples"
    done
done
python3 - "$work/samples" "$rounds" <<'PY'
import statistics, sys
data, order = {}, []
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
print(f"{sys.argv[2]} interleaved rounds under qemu-aarch64; ns are the emulator's, only the ratio is the result")
print("| function | korvex ns (IQR) | glibc libm ns (IQR) | korvex / libm |")
print("|---|---|---|---|")
for fn in order:
    (k, sk), (m, sm) = (stat(data[(w, fn)]) for w in ("korvex", "libm"))
    print(f"| `{fn}` | {k:.0f} ({sk:.0f}%) | {m:.0f} ({sm:.0f}%) | {k / m:.1f} |")
PY
