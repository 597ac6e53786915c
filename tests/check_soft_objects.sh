#!/usr/bin/env bash
# The soft build's object code computes nothing on the x87 unit:
#   check_soft_objects.sh SOFT_LIB X87_LIB
# Every x87 instruction in SOFT_LIB (objdump -d; the x87 mnemonics are the ones
# beginning with f) must be one of the two boundary steps' (fnstcw at entry;
# fnstsw, fnstenv, fldenv to hand the flags back), and those must be there.  The
# same check must fail on X87_LIB, an x87 build, so that a check that could not
# see an instruction does not pass.
set -uo pipefail
soft=$1 x87=$2
allowed='^(fnstcw|fnstsw|fnstenv|fldenv)$'
mnemonics() { objdump -d --no-show-raw-insn "$1" | awk -F'\t' 'NF >= 2 { split($2, w, " "); print w[1] }' | grep '^f' | sort | uniq -c; }
check() {
    local lib=$1 list bad
    list=$(mnemonics "$lib") || return 2
    bad=$(echo "$list" | awk -v a="$allowed" 'NF == 2 && $2 !~ a')
    if [ -n "$bad" ]; then
        echo "$lib: x87 instructions beyond the boundary steps (count, mnemonic):"
        echo "$bad" | head -20
        return 1
    fi
    for m in fnstcw fnstsw fnstenv fldenv; do
        echo "$list" | awk -v m="$m" '$2 == m { found = 1 } END { exit !found }' ||
            { echo "$lib: no $m: the boundary step is missing"; return 1; }
    done
    echo "$lib: x87 instructions only in the boundary steps:" $(echo "$list" | awk '{ printf "%s %s, ", $2, $1 }')
}
check "$soft" || exit 1
if [ ! -e "$x87" ]; then
    echo "check_soft_objects: $x87 is not built (tools/build builds build/linux64 beside build/linux64-soft)"
    exit 1
fi
if check "$x87" >/dev/null; then
    echo "check_soft_objects: the check passed the x87 build $x87: it sees no instruction"
    exit 1
fi
echo "check_soft_objects: the x87 build fails the same check, as it must"
