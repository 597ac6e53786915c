#!/usr/bin/env bash
# An x86-64 build against an i386 build of the same tree, through korvex-diff's
# record streams:
#   check_cross_arch.sh DIFF32 LIB32 DIFF64 LIB64 WORKDIR CALLS [korvex-diff options]
# Each build's korvex-diff emits the same plan in a process of its own (the i386
# side with --stored: each result as its caller stores it, with that store's flags
# and the register stack after it); the streams are then compared.  The unit's
# denormal-operand flag, not one of IEEE's five, is left out of the comparison: the
# i386 code raises it where it copies a subnormal double through the unit, the
# x86-64 code copies it with an SSE move (docs/x86-64.md).  Also checked: an i386
# stream of extended results is refused, not compared.
# KX_RUNNER, when set, runs the korvex-diff programs (tools/wine-run for the DLL
# builds: each side under the loader of its own architecture).
set -uo pipefail
diff32=$1 lib32=$2 diff64=$3 lib64=$4 work=$5 calls=$6
shift 6
run=()
[ -n "${KX_RUNNER:-}" ] && run=("$KX_RUNNER")
for f in "$diff32" "$lib32"; do
    [ -e "$f" ] || { echo "cross-arch: $f is not built (tools/build builds build/linux beside build/linux64)"; exit 1; }
done
mkdir -p "$work"
plan=(--calls "$calls" --seed 20261224 "$@")
"${run[@]}" "$diff32" --emit "$lib32" --stored "${plan[@]}" >"$work/i386.kxd" &
p32=$!
"${run[@]}" "$diff64" --emit "$lib64" "${plan[@]}" >"$work/x86_64.kxd" &
p64=$!
wait $p32 || { echo "cross-arch: the i386 emitter failed"; exit 1; }
wait $p64 || { echo "cross-arch: the x86-64 emitter failed"; exit 1; }
"${run[@]}" "$diff64" --compare "$work/i386.kxd" "$work/x86_64.kxd" --ignore-denormal-flag --show 10
rc=$?
[ $rc = 0 ] || exit 1

"${run[@]}" "$diff32" --emit "$lib32" --calls 1 --functions exp >"$work/i386-extended.kxd" || exit 1
"${run[@]}" "$diff64" --emit "$lib64" --calls 1 --functions exp >"$work/x86_64-exp.kxd" || exit 1
if "${run[@]}" "$diff64" --compare "$work/i386-extended.kxd" "$work/x86_64-exp.kxd" >"$work/refused.txt" 2>&1; then
    echo "cross-arch: a stream of extended results was compared with one of stored results"
    exit 1
fi
grep -q "with --stored" "$work/refused.txt" || { echo "cross-arch: refusal without its reason:"; cat "$work/refused.txt"; exit 1; }
echo "cross-arch: an i386 stream of extended results is refused"
