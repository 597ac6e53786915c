#!/usr/bin/env bash
# The aarch64 library as a program loads it: its dynamic symbols are the export
# list's public names and the five control-word calls, each in the version
# script's node and nothing else; it needs only libc and libm; and no call inside
# it goes through the PLT to one of its own exports (a call of sin from jn's code
# must reach korvex's sin, not whichever sin the program loaded first).
#   check_objects.sh LIBRARY EXPORTS_LIST
set -euo pipefail
lib=$1 list=$2
readelf=$(command -v aarch64-linux-gnu-readelf || command -v readelf)
fail=0
want=$(awk '!/^#/ && NF && $0 !~ /internal/ {print $1}' "$list"
       printf '%s\n' korvex_clear_status_word korvex_control_word korvex_reset_control_word \
                     korvex_set_control_word korvex_status_word)
want=$(sort <<<"$want")
got=$("$readelf" --dyn-syms -W "$lib" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {sub(/@.*/, "", $8); print $8}' | sort)
if [ "$got" != "$want" ]; then
    echo "exports differ from the list (< list, > library):"
    diff <(echo "$want") <(echo "$got") || true
    fail=1
fi
machine=$("$readelf" -h "$lib" | awk -F: '/Machine/ {gsub(/^ +/, "", $2); print $2}')
[ "$machine" = "AArch64" ] || { echo "machine is $machine, not AArch64"; fail=1; }
needed=$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
[ "$needed" = "libc.so.6 libm.so.6 " ] || { echo "needs $needed(want libc.so.6 and libm.so.6 only)"; fail=1; }
plt=$("$readelf" -r -W "$lib" | awk '/R_AARCH64_JUMP_SLOT|R_AARCH64_GLOB_DAT/ {sub(/@.*/, "", $5); print $5}' | sort -u)
own=$(comm -12 <(echo "$want") <(echo "$plt"))
if [ -n "$own" ]; then
    echo "calls or addresses bound through the dynamic linker to the library's own exports: $own"
    fail=1
fi
n=$(wc -l <<<"$got")
[ $fail = 0 ] && echo "check_objects: $n exports, needs $needed, no relocation to an export of its own"
exit $fail
