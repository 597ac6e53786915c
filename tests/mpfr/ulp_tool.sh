#!/usr/bin/env bash
# korvex-ulp as a user runs it: help and usage errors, the correct-rounding count in
# the subnormal range, a stopped exhaustive run, and same inputs giving the same
# bytes of the table and the plots.
#   ulp_tool.sh KORVEX-ULP LIBRARY SCRATCH-DIR
set -uo pipefail
ulp=$1 lib=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# --help: the usage on stdout, status 0; a usage error: status 2
"$ulp" --help >"$dir/help.out" 2>"$dir/help.err"
rc=$?
[ $rc -eq 0 ] || bad "--help exits $rc"
grep -q '^usage: korvex-ulp' "$dir/help.out" || bad "--help prints no usage on stdout"
[ -s "$dir/help.err" ] && bad "--help writes to stderr"
"$ulp" --lib "$lib" --no-such-option >/dev/null 2>"$dir/usage.err"
rc=$?
[ $rc -eq 2 ] || bad "an unknown option exits $rc, not 2"
grep -q '^usage: korvex-ulp' "$dir/usage.err" || bad "an unknown option prints no usage on stderr"

# expf below -87.3 gives float subnormals: the extended result rounded once by the
# caller's store is the correctly rounded float, so every sample counts as correct.
line=$("$ulp" --lib "$lib" --quiet --function expf --range -103:-88 --samples 2000 --precision 64)
echo "$line"
case "$line" in
    *"| 100.00% |"*) ;;
    *) bad "expf's subnormal results are not all counted as correctly rounded" ;;
esac

# An exhaustive run stopped by SIGTERM reports what it measured; not on a terminal it
# writes whole lines, no carriage returns.
"$ulp" --lib "$lib" --exhaustive sinf --threads 2 >"$dir/ex.out" 2>"$dir/ex.err" &
pid=$!
# stop it once it runs (its first progress line), not before its handler is set
for _ in $(seq 300); do
    grep -q 'korvex-ulp: sinf' "$dir/ex.err" 2>/dev/null && break
    sleep 0.1
done
sleep 0.5
kill -TERM $pid
wait $pid
rc=$?
cat "$dir/ex.out" "$dir/ex.err"
[ $rc -eq 143 ] || bad "the stopped run exits $rc, not 143"
grep -q '^sinf under nearest/64: stopped by SIGTERM after [1-9][0-9]* of 4294967296 arguments' "$dir/ex.out" ||
    bad "no partial summary after SIGTERM"
grep -q 'korvex-ulp: sinf .* arguments' "$dir/ex.err" || bad "no progress line"
if LC_ALL=C grep -q $'\r' "$dir/ex.err"; then bad "carriage returns in a log file"; fi

# Determinism: the same measure twice, with different thread counts, gives the same
# bytes (table and plots).
have_plot=0
command -v gnuplot >/dev/null && have_plot=1
for t in 3 7; do
    mkdir -p "$dir/run$t/plots"
    opts=(--lib "$lib" --quiet --function sin --function powf --function jn --samples 3000 --threads $t
          --write "$dir/run$t/accuracy.md")
    [ $have_plot -eq 1 ] && opts+=(--plots "$dir/run$t/plots")
    "$ulp" "${opts[@]}" >/dev/null 2>"$dir/run$t.err" || bad "the run with $t threads failed: $(cat "$dir/run$t.err")"
done
cmp "$dir/run3/accuracy.md" "$dir/run7/accuracy.md" || bad "the table differs between two runs"
if [ $have_plot -eq 1 ]; then
    # one plot per range: sin has two
    for f in sin-1.png sin-2.png powf-1.png jn-1.png; do
        [ -s "$dir/run3/plots/$f" ] || bad "no plot $f"
        cmp "$dir/run3/plots/$f" "$dir/run7/plots/$f" || bad "plot $f differs between two runs"
    done
    grep -q '(plots/sin-2.png)' "$dir/run3/accuracy.md" || bad "the table does not link sin's second plot"
else
    echo "gnuplot not installed: plots not compared"
fi
[ $fail -eq 0 ] && echo "all korvex-ulp checks passed"
exit $fail
