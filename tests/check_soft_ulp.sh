#!/usr/bin/env bash
# The soft build held to the x87 build's accuracy bounds:
#   check_soft_ulp.sh KORVEX_ULP X87_LIB SOFT_LIB
# korvex-ulp --check measures stored results against MPFR over the rows of the
# bound table.  That table bounds the i386 build's extended results, and some of
# its rows fail for any x86-64 build's stored ones (sqrt's "rounded" rows, a few
# bounds near 1 ulp at 53 bits); so the soft build must pass every row that the
# x87 x86-64 build passes.
set -uo pipefail
ulp=$1 x87=$2 soft=$3
[ -e "$x87" ] || { echo "check_soft_ulp: $x87 is not built (tools/build builds build/linux64 beside build/linux64-soft)"; exit 1; }
rows() { "$ulp" --check --threads 4 --quiet --lib "$1" | awk '$1 == "ok" || $1 == "FAIL"' | sed -E 's/: .*//'; }
a=$(rows "$x87") || true
b=$(rows "$soft") || true
[ -n "$a" ] && [ -n "$b" ] || { echo "check_soft_ulp: korvex-ulp measured nothing"; exit 1; }
[ "$(echo "$a" | wc -l)" = "$(echo "$b" | wc -l)" ] || { echo "check_soft_ulp: the two runs checked different rows"; exit 1; }
worse=$(comm -13 <(echo "$a" | grep '^FAIL' | sort) <(echo "$b" | grep '^FAIL' | sort))
echo "rows: $(echo "$b" | wc -l); failed by the x87 build: $(echo "$a" | grep -c '^FAIL'); by the soft build: $(echo "$b" | grep -c '^FAIL')"
if [ -n "$worse" ]; then
    echo "check_soft_ulp: rows the x87 build passes and the soft build fails:"
    echo "$worse"
    exit 1
fi
echo "check_soft_ulp: the soft build passes every row the x87 build passes"
