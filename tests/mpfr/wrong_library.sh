#!/usr/bin/env bash
# korvex-ulp --check must fail against a library that is wrong on purpose
# (wrong_library.c): every broken function fails a row of the kind it breaks, and a
# function the library does not export fails instead of being skipped.
#   wrong_library.sh KORVEX-ULP WRONG-LIBRARY KORVEX-LIBRARY
set -uo pipefail
ulp=$1 wrong=$2 good=$3
fail=0
# function, then a fragment of the FAIL line that shows which kind of row caught it
cases=(
    "exp|nearest/64 even [-1, 1]"
    "expf|random over its ranges"
    "sqrt|down/64"
    "j0|even [-8, 8]"
    "lgamma|even [0.5, 2.5]"
    "jn|nearest/64 n=13, x even [11.7, 13]"
    "jn|nearest/64 below the order"
    "jn|nearest/64 n=100000"
    "floor|not the exact value rounded"
    "fabs|differ from the bit rule, first at 0xFFF"
    "copysign|differ from the bit rule"
    "finite|differ from the bit rule, first at 0x7FF"
    "f90_atan2|not exported by this library"
)
for c in "${cases[@]}"; do
    fn=${c%%|*} want=${c#*|}
    out=$("$ulp" --check --lib "$wrong" --function "$fn" 2>&1)
    rc=$?
    if [ $rc -ne 1 ]; then
        echo "FAIL: korvex-ulp --check --function $fn exits $rc against the wrong library, not 1"
        fail=1
    elif ! grep -F "FAIL $fn" <<<"$out" | grep -qF "$want"; then
        echo "FAIL: no failing row of $fn showing '$want':"
        echo "$out"
        fail=1
    else
        echo "$fn fails as it must: $(grep -F "FAIL $fn" <<<"$out" | grep -F "$want" | head -1)"
    fi
done
# and the same rows pass against the real library, so the failures are the faults'
"$ulp" --check --lib "$good" --function exp --function expf --function sqrt --function j0 --function lgamma --function jn --function floor \
    --function fabs --function copysign --function finite >/dev/null || { echo "FAIL: the real library fails"; fail=1; }
exit $fail
