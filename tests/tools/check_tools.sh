#!/usr/bin/env bash
# The tools as a user runs them: korvex-eval and korvex-stress of one build (the
# Windows build's under Wine), against the product library and against the broken
# libraries of fixture.c.
#
#   check_tools.sh BUILD BIN FIXTURES SRC BUILD_DIR CASE...
#     BUILD      linux or windows
#     BIN        the build's bin/ (the tools and the library)
#     FIXTURES   the directory of the fixture libraries (kx_fault, kx_hang, kx_data, kx_stuck, kx_good)
#     SRC        the source tree; BUILD_DIR the build tree (for the ctest listing)
# Each case prints "ok ..." or "FAIL ..." per check; the last line counts them and
# the exit status is 1 if anything failed.
set -uo pipefail
build=$1 bin=$2 fixtures=$3 src=$4 build_dir=$5
shift 5

unmasked=--unmasked
# windows64: the x86-64 DLL, run as the 32-bit one is (tools/wine-run picks the loader
# from the program).
dll64=0
[ "$build" = windows64 ] && { build=windows; dll64=1; }
if [ "$build" = windows ]; then
    runner=("$src/tools/wine-run")
    exe=.exe so=.dll lib=korvex.dll eval_repeat="tools/korvex-eval --dll"
    [ $dll64 = 1 ] && eval_repeat="tools/korvex-eval --dll64"
else
    runner=()
    exe= so=.so lib=libkorvex.so eval_repeat="tools/korvex-eval"
    [ "$build" = linux64 ] && eval_repeat="tools/korvex-eval --so64"
fi
passed=0 failed=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ok() { echo "ok   $*"; passed=$((passed + 1)); }
bad() { echo "FAIL $*"; failed=$((failed + 1)); }

# run DIR TOOL ARGS...: runs a tool of the build from directory DIR; sets out, rc.
run() {
    local dir=$1 tool=$2
    shift 2
    # Through a file, not a pipe: a wineserver started by the run keeps a pipe open.
    (cd "$dir" && timeout 300 ${runner[@]+"${runner[@]}"} "$bin/$tool$exe" "$@") >"$scratch/out" 2>&1
    rc=$?
    out=$(cat "$scratch/out")
}

# expect RC TEXT DIR TOOL ARGS...: the exit status is RC and the output contains TEXT
# (a fixed string; "" for any).
expect() {
    local want=$1 text=$2
    shift 2
    run "$@"
    local what="${*:2}"
    if [ "$rc" != "$want" ]; then
        bad "$what: status $rc, want $want"
        printf '%s\n' "$out" | head -n 8 | sed 's/^/     | /'
    elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        bad "$what: no '$text' in the output"
        printf '%s\n' "$out" | head -n 8 | sed 's/^/     | /'
    else
        ok "$what"
    fi
}

# lacks TEXT: the last output does not contain TEXT.
lacks() {
    if grep -qF -- "$1" <<<"$out"; then
        bad "output has '$1'"
        printf '%s\n' "$out" | head -n 8 | sed 's/^/     | /'
    else
        ok "output lacks '$1'"
    fi
}

# ---- korvex-eval: arguments ----

# A decimal beyond the argument's range is refused; inf, subnormals and exact
# zeros are taken.
case_eval_range() {
    expect 2 "write inf" "$bin" korvex-eval exp 1e999999
    expect 2 "write -inf" "$bin" korvex-eval exp -1e999999
    expect 2 "float range" "$bin" korvex-eval expf 1e39
    expect 2 "write 0" "$bin" korvex-eval exp 1e-400
    expect 2 "write -0" "$bin" korvex-eval expf -1e-50
    expect 2 "beyond the double range" "$bin" korvex-eval exp 0x1p99999
    expect 0 "as double 0x7FF0000000000000" "$bin" korvex-eval exp inf
    expect 0 "as float  0x00000000" "$bin" korvex-eval expf -Infinity
    expect 0 "as double 0x3FF0000000000000" "$bin" korvex-eval exp 1e-320
    expect 0 "as double 0x3FF0000000000000" "$bin" korvex-eval exp 0e999
}

# Only ASCII is read, and nothing around the number: the Windows build once
# best-fitted fullwidth letters and digits and U+2212 to ASCII.
case_eval_ascii() {
    expect 2 "unknown function" "$bin" korvex-eval ｅｘｐ 1
    expect 2 "is not a number" "$bin" korvex-eval exp １
    expect 2 "is not a number" "$bin" korvex-eval exp −1
    expect 2 "is not a number" "$bin" korvex-eval exp " 1"
    expect 2 "is not a number" "$bin" korvex-eval exp "1 "
    expect 2 "32-bit integer" "$bin" korvex-eval jn " 2" 1
    expect 2 "32-bit integer" "$bin" korvex-eval jn 2147483648 1
    expect 2 "takes no sign" "$bin" korvex-eval exp -0x3FF0000000000000
    expect 0 "as double 0x3FF0000000000000" "$bin" korvex-eval exp -0
}

# nan(N): N is decimal or 0x hexadecimal on both builds, the payload of a quiet NaN.
case_eval_nan_payload() {
    expect 0 "as double 0x7FF800000000007B" "$bin" korvex-eval exp "nan(123)"
    expect 0 "as double 0xFFF8000000000123" "$bin" korvex-eval exp "-nan(0x123)"
    expect 0 "as float  0x7FC00005" "$bin" korvex-eval expf "NaN(5)"
    expect 0 "as double 0x7FF8000000000000" "$bin" korvex-eval exp nan
    expect 2 "payload" "$bin" korvex-eval exp "nan(abc)"
    expect 2 "payload" "$bin" korvex-eval exp "nan(0x8000000000000)"
    expect 2 "payload" "$bin" korvex-eval expf "nan(0x400000)"
}

# A NaN's sign is printed from its bits, the same on both builds.
case_eval_nan_sign() {
    expect 0 "  as double 0xFFF8000000000000  -nan  " "$bin" korvex-eval exp -nan
    expect 0 "  result    FFFF:C000000000000000  -nan" "$bin" korvex-eval log -1
    expect 0 "  as float  0xFFC00000          -nan  " "$bin" korvex-eval log -1
    expect 0 "  as double 0x7FF8000000000000  nan  " "$bin" korvex-eval exp nan
}

# ---- korvex-eval: help, version, a library of another build ----

case_eval_help() {
    expect 0 "--dll64" "$bin" korvex-eval --help
    local help=$out word
    for word in --lib --round --precision --compare --list --version -h --dll --so64 "nan(N)" 0x1.8p3 \
        0x7FC00000 0xSSSS:MMMMMMMMMMMMMMMM "Exit status"; do
        grep -qF -- "$word" <<<"$help" && ok "--help tells of $word" || bad "--help does not tell of $word"
    done
    expect 0 "--dll64" "$bin" korvex-eval -h
    [ "$out" = "$help" ] && ok "-h is --help" || bad "-h and --help differ"
    local version
    version=$(sed -n 's/^#define KORVEX_VERSION "\(.*\)"/\1/p' "$src/include/korvex.h")
    expect 0 "korvex-eval $version" "$bin" korvex-eval --version
    # A library of another build is not loadable here: the message names the
    # launcher's option that runs the build which loads it.  Headers alone suffice.
    printf '\177ELF\001\001\001' >"$scratch/elf32$so"
    printf '\177ELF\002\001\001' >"$scratch/elf64$so"
    local kind m
    for kind in 4c01:pe32 6486:pe64; do
        m=${kind%%:*}
        { printf 'MZ'; head -c 58 /dev/zero; printf "\\100\\000\\000\\000PE\\000\\000\\x${m:0:2}\\x${m:2:2}"; head -c 400 /dev/zero; } \
            >"$scratch/${kind#*:}$so"
    done
    local self=elf32
    [ "$build" = linux64 ] && self=elf64
    [ "$build" = windows ] && self=pe32
    [ $dll64 = 1 ] && self=pe64
    for kind in "elf32:(no --dll, --so64)" elf64:--so64 "pe32:--dll --lib" pe64:--dll64; do
        [ "${kind%%:*}" = $self ] && continue
        expect 2 "${kind#*:}" "$scratch" korvex-eval --lib "${kind%%:*}$so" exp 1
    done
}

# ---- the tools' standard output ----

# A standard output that cannot be written (a full device, closed, open read-only)
# is a failure with a message, not status 0 over a report nobody got.
case_output_errors() {
    local t how
    local -a tools=("korvex-eval exp 1" "korvex-stress --calls 10 --seed 1" "korvex-diff $lib $lib --calls 10 --functions exp --jobs 1")
    [ -x "$bin/korvex-ulp$exe" ] && tools+=("korvex-ulp --help")
    : >"$scratch/read-only"
    for t in "${tools[@]}"; do
        local name=${t%% *} rest=${t#* }
        for how in null full closed read-only; do
            # shellcheck disable=SC2086
            case $how in
                null) (cd "$bin" && timeout 300 ${runner[@]+"${runner[@]}"} "$bin/$name$exe" $rest >/dev/null 2>"$scratch/err") ;;
                full) (cd "$bin" && timeout 300 ${runner[@]+"${runner[@]}"} "$bin/$name$exe" $rest >/dev/full 2>"$scratch/err") ;;
                closed) (cd "$bin" && timeout 300 ${runner[@]+"${runner[@]}"} "$bin/$name$exe" $rest >&- 2>"$scratch/err") ;;
                read-only) (cd "$bin" && timeout 300 ${runner[@]+"${runner[@]}"} "$bin/$name$exe" $rest 1<"$scratch/read-only" 2>"$scratch/err") ;;
            esac
            rc=$?
            if [ $how = null ]; then
                [ $rc = 0 ] && ok "$name to /dev/null: status 0" || bad "$name to /dev/null: status $rc"
            elif [ $rc = 2 ] && grep -q "$name: .*standard output" "$scratch/err"; then
                ok "$name with standard output $how: status 2, $(head -n 1 "$scratch/err" | tr -d '\r')"
            else
                bad "$name with standard output $how: status $rc, $(head -n 1 "$scratch/err")"
            fi
        done
    done
}

# ---- tools/wine-run ----

# Wine starts a Unix program as it is and reports 0 whatever it exits with: refused.
# A command line past Windows' limit is refused with its length, on both sides of it.
case_wine_run() {
    local wr=$src/tools/wine-run
    out=$("$wr" /bin/false 2>&1)
    rc=$?
    [ $rc = 2 ] && grep -q "not a Windows program" <<<"$out" && ok "wine-run refuses /bin/false" ||
        bad "wine-run /bin/false: status $rc, $out"
    out=$("$wr" "$scratch/no-such.exe" 2>&1)
    rc=$?
    [ $rc = 2 ] && grep -q "no such file" <<<"$out" && ok "wine-run: a missing program" || bad "wine-run no-such.exe: status $rc, $out"
    # Z:, the DOS path of the program and its quotes, " exp ", the argument: at most
    # 32,766 characters.  exp(0) = 1 however many zeros are written.
    local path=$bin/korvex-eval.exe
    local n=$((32766 - 2 - 2 - ${#path} - 5))
    local zeros
    zeros=$(head -c "$n" /dev/zero | tr '\0' 0)
    local arg
    for arg in "$zeros" "${zeros}0"; do
        run "$bin" korvex-eval exp "$arg"
        if [ ${#arg} = $n ]; then
            [ $rc = 0 ] && grep -q "as double 0x3FF0000000000000" <<<"$out" && ok "a command line of 32,766 characters runs" ||
                bad "a command line of 32,766 characters: status $rc, $(head -c 200 <<<"$out")"
        else
            [ $rc = 2 ] && grep -q "would be 32767 characters long" <<<"$out" && ok "one of 32,767 is refused: $out" ||
                bad "a command line of 32,767 characters: status $rc, $(head -c 200 <<<"$out")"
        fi
    done
}

# No test of this build starts a program that is not a PE image through wine-run
# (CTest puts its emulator before any command that names an executable target).
case_host_programs() {
    ctest --test-dir "$build_dir" --show-only=json-v1 >"$scratch/tests.json" 2>/dev/null || { bad "ctest cannot list the tests"; return; }
    python3 - "$scratch/tests.json" <<'EOF' && ok "every wine-run of the tests runs a PE image" || bad "a test runs a host program through wine-run"
import json, os, sys
tests = json.load(open(sys.argv[1]))["tests"]
bad = 0
for t in tests:
    cmd = t.get("command", [])
    for k, part in enumerate(cmd[:-1]):
        if "/" not in part or os.path.basename(part) != "wine-run" or cmd[k + 1] == "--init":
            continue
        prog = cmd[k + 1]
        try:
            with open(prog if os.path.exists(prog) else prog + ".exe", "rb") as f:
                head = f.read(2)
        except OSError:
            head = b""
        if head != b"MZ":
            print("  %s: wine-run %s" % (t["name"], prog))
            bad += 1
sys.exit(1 if bad else 0)
EOF
}

# ---- korvex-eval and korvex-stress: --lib is a file ----

case_lib_path() {
    mkdir -p "$scratch/here" "$scratch/searched"
    cp "$fixtures/kx_good$so" "$scratch/here/kx_good$so"
    cp "$fixtures/kx_good$so" "$scratch/searched/kx_only_searched$so"
    expect 2 "not an empty value" "$bin" korvex-eval --lib "" exp 1
    expect 2 "not an empty value" "$bin" korvex-stress --lib "" --calls 10
    # A name without a slash is a file of the current directory, never one found
    # on the loader's search path (LD_LIBRARY_PATH; PATH under Windows).
    export LD_LIBRARY_PATH="$scratch/searched" WINEPATH="$scratch/searched"
    expect 2 "kx_only_searched" "$scratch/here" korvex-eval --lib "kx_only_searched$so" exp 1
    expect 2 "kx_only_searched" "$scratch/here" korvex-stress --lib "kx_only_searched$so" --calls 10 --seed 1
    expect 2 "kx_only_searched" "$scratch/here" korvex-stress --load-unload --cycles 2 --lib "kx_only_searched$so"
    unset LD_LIBRARY_PATH WINEPATH
    # The file in the current directory is the one loaded (exp(x) = x there).
    expect 0 "result    3FFF:8000000000000000" "$scratch/here" korvex-eval --lib "kx_good$so" exp 1
    expect 0 "result    3FFF:8000000000000000" "$scratch/here" korvex-eval --lib "./kx_good$so" exp 1
}

# A symbol that is data is refused, not called.
case_lib_data() {
    expect 2 "not" "$fixtures" korvex-eval --lib "kx_data$so" exp 1
    expect 2 "does not export" "$fixtures" korvex-eval --lib "kx_data$so" sin 1
}

# A function the file does not define is missing, even where a library it depends
# on defines one of that name (libm's cbrt, libc's copysign): that one is not the
# library under test.
case_lib_own() {
    expect 0 "result    3FFF:8000000000000000" "$fixtures" korvex-eval --lib "kx_good$so" exp 1
    expect 2 "does not export cbrt" "$fixtures" korvex-eval --lib "kx_good$so" cbrt 8
    expect 2 "does not export copysign" "$fixtures" korvex-eval --lib "kx_good$so" copysign 1 -1
}

# A file that is no library: the loader's message with the file name filled in.
case_lib_message() {
    printf 'this is not a library\n' >"$scratch/not-a-library$so"
    expect 2 "not-a-library" "$scratch" korvex-eval --lib "not-a-library$so" exp 1
    lacks "%1"
    expect 2 "cannot load" "$scratch" korvex-eval --lib "missing-library$so" exp 1
    lacks "%1"
}

# ---- korvex-eval --compare ----

case_eval_compare() {
    if [ "$build" = windows ]; then
        expect 2 "Linux build" "$bin" korvex-eval --compare exp 1
        return
    fi
    expect 0 "exact     2.71828182845904523536028747135266" "$bin" korvex-eval --compare exp 1
    expect 0 "correct   double 0x4005BF0A8B145769" "$bin" korvex-eval --compare exp 1
    expect 0 "correct   double 0x4005BF0A8B14576A  2.7182818284590455  (rounded up" "$bin" korvex-eval --compare --round up exp 1
    expect 0 "correct   float  0x402DF854" "$bin" korvex-eval --compare expf 1
    expect 0 "stored double 0 ulp from exact, correctly rounded" "$bin" korvex-eval --compare sqrt 4
    expect 0 "correct   double 0x3FD74DE0237F37A3" "$bin" korvex-eval --compare jn 2 4
    expect 0 "stored double is a NaN too" "$bin" korvex-eval --compare log -1
    expect 0 "no reference for signal_inf" "$bin" korvex-eval --compare signal_inf
    # exp(x) = x: the stored 1 is (e - 1) / 2^-51 = 3.87e15 ulp from e.
    expect 0 "stored double 3.87e+15 ulp from exact)" "$fixtures" korvex-eval --lib "kx_good$so" --compare exp 1
}

# ---- korvex-stress ----

case_stress_options() {
    expect 2 "--seed wants" "$bin" korvex-stress --seed " 5" --calls 10
    expect 2 "--seed wants" "$bin" korvex-stress --seed -1 --calls 10
    expect 2 "--seed wants" "$bin" korvex-stress --seed 18446744073709551616 --calls 10
    expect 2 "--calls wants" "$bin" korvex-stress --calls " 10"
    expect 2 "--call-timeout wants" "$bin" korvex-stress --call-timeout " 1" --calls 10
    expect 0 "seed 18446744073709551615," "$bin" korvex-stress --seed 18446744073709551615 --calls 10
    expect 0 "seed 255," "$bin" korvex-stress --seed 0xFF --calls 10
    # The tools read integers alike: a leading zero is decimal (not octal) in
    # korvex-diff too, and a blank or a bare 0x is refused there as well.
    expect 0 "seed 10," "$bin" korvex-stress --seed 010 --calls 10
    expect 0 "120 calls per library" "$bin" korvex-diff "$lib" "$lib" --calls 010 --functions exp --jobs 1
    expect 2 "--calls wants" "$bin" korvex-diff "$lib" "$lib" --calls " 10" --functions exp
    expect 2 "--seed wants" "$bin" korvex-diff "$lib" "$lib" --seed 0x --functions exp
    # korvex-ulp and korvex-bench (Linux builds) read theirs with the same reader.
    if [ -x "$bin/korvex-ulp" ]; then
        expect 2 "bad value ' 5' for --samples" "$bin" korvex-ulp --samples " 5" --function exp
        expect 2 "bad value '1O' for --threads" "$bin" korvex-ulp --threads 1O --function exp
    fi
    if [ -x "$bin/korvex-bench" ]; then
        expect 2 "--rounds wants an integer from 1" "$bin" korvex-bench --rounds 1O1 --filter exp
        expect 2 "--cpu wants an integer from 0" "$bin" korvex-bench --cpu x
    fi
}

# The repeat lines name the library that was tested (and the DLL build).
case_stress_repeat() {
    local dll=
    [ "$build" = windows ] && dll=" --dll"
    [ $dll64 = 1 ] && dll=" --dll64"
    [ "$build" = linux64 ] && dll=" --so64"
    expect 0 "repeat with: korvex-stress$dll --lib $lib --seed 7 --calls 10" "$bin" korvex-stress --lib $lib --seed 7 --calls 10
    expect 0 "repeat with: korvex-stress$dll --lib $lib --threads 2 --seed 7 --calls 10" \
        "$bin" korvex-stress --lib $lib --threads 2 --seed 7 --calls 10
    expect 0 "repeat with: korvex-stress$dll --seed 7 --calls 10" "$bin" korvex-stress --seed 7 --calls 10
}

# A function that faults: every mode names the call and how to repeat it, and exits
# with status 1 (not a bare signal, 139).
case_stress_fault() {
    local m
    for m in "--function exp --calls 100 --seed 1" "--threads 2 --calls 10 --seed 1" ${unmasked:+"$unmasked"} "--load-unload --cycles 3"; do
        # shellcheck disable=SC2086
        expect 1 "repeat: $eval_repeat --lib ./kx_fault$so --round " "$fixtures" korvex-stress --lib "./kx_fault$so" $m
        grep -qE "FAIL (signal|exception) .* in (exp|sin)\(0x[0-9A-F]+\) under .*\(control word [0-9A-F]{4}\)" <<<"$out" &&
            ok "the report names the call" || bad "$m: the report names no call: $(grep FAIL <<<"$out" | tail -n 1)"
    done
}

# A function that hangs: every mode reports it after --call-timeout.
case_stress_hang() {
    local m start
    for m in "--function exp --calls 100 --seed 1" "--threads 2 --calls 10 --seed 1" ${unmasked:+"$unmasked"} "--load-unload --cycles 3"; do
        start=$SECONDS
        # shellcheck disable=SC2086
        expect 1 "(hang) in " "$fixtures" korvex-stress --lib "./kx_hang$so" --call-timeout 1 $m
        grep -q "repeat: $eval_repeat --lib ./kx_hang$so --round " <<<"$out" && ok "repeat line" || bad "$m: no repeat line"
        [ $((SECONDS - start)) -lt 60 ] && ok "ended in $((SECONDS - start)) s" || bad "$m: took $((SECONDS - start)) s"
    done
}

# A library that never finishes loading: the load-unload mode names the step.
case_stress_stuck_load() {
    local start=$SECONDS
    expect 1 "(hang) while loading " "$fixtures" korvex-stress --lib "./kx_stuck$so" --call-timeout 1 --load-unload --cycles 3
    grep -q "repeat: korvex-stress.* --lib ./kx_stuck$so --load-unload --cycles 3" <<<"$out" && ok "repeat line" || bad "no repeat line"
    [ $((SECONDS - start)) -lt 60 ] && ok "ended in $((SECONDS - start)) s" || bad "took $((SECONDS - start)) s"
}

# An identity or order cost that names a function the export list lacks stops the
# build: the identities (frame/measures.list's relation lines) at generation, the
# order costs of relations.cpp at compilation.
case_relations_names() {
    local cxx=${KX_CXX:-g++}
    local flags=(-m32 -std=c++17 -fsyntax-only -I"$src/tools/stress" -I"$src/tools/callkit" -I"$src" -I"$build_dir/generated")
    if "$cxx" "${flags[@]}" "$src/tools/stress/relations.cpp" 2>"$scratch/log"; then
        ok "relations.cpp compiles as it is"
    else
        bad "relations.cpp does not compile as it is: $(head -n 3 "$scratch/log")"
    fi
    local from to
    for pair in '{"yn", \[:{"ynn", ['; do
        from=${pair%%:*} to=${pair#*:}
        sed "s/$from/$to/" "$src/tools/stress/relations.cpp" >"$scratch/relations.cpp"
        if cmp -s "$scratch/relations.cpp" "$src/tools/stress/relations.cpp"; then
            bad "the edit $from -> $to changed nothing"
        elif "$cxx" "${flags[@]}" -I"$src/tools/stress" "$scratch/relations.cpp" 2>"$scratch/log"; then
            bad "relations.cpp with $to compiles"
        else
            grep -q "not a public row of frame/exports.list" "$scratch/log" && ok "$to stops the build" ||
                bad "$to: the build stops without naming the cause: $(grep error "$scratch/log" | head -n 1)"
        fi
    done
    # a misspelt subject, a misspelt second function
    mkdir -p "$scratch/registry"
    cp "$src/frame/exports.list" "$scratch/registry/exports.list"
    for pair in '^acoshf      relation:acoshff     relation' 'of=lgamma:of=lgama'; do
        from=${pair%%:*} to=${pair#*:}
        sed "s/$from/$to/" "$src/frame/measures.list" >"$scratch/registry/measures.list"
        if cmp -s "$scratch/registry/measures.list" "$src/frame/measures.list"; then
            bad "the edit $from -> $to changed nothing"
        elif python3 "$src/cmake/gen_exports.py" "$scratch/registry/exports.list" "$scratch/registry/out" 2>"$scratch/log"; then
            bad "measures.list with $to generates"
        else
            grep -q "is not a public function of frame/exports.list" "$scratch/log" && ok "$to stops the build" ||
                bad "$to: the generation stops without naming the cause: $(head -n 1 "$scratch/log")"
        fi
    done
}

# The test command's stress runs are seeded with a fixed, printed seed.
case_fixed_seeds() {
    ctest --test-dir "$build_dir" --show-only=json-v1 >"$scratch/tests.json" 2>/dev/null || { bad "ctest cannot list the tests"; return; }
    python3 - "$scratch/tests.json" <<'EOF' && ok "every korvex-stress run of the tests has --seed" || bad "a korvex-stress run of the tests has no --seed"
import json, sys
tests = json.load(open(sys.argv[1]))["tests"]
bad = [t["name"] for t in tests
       if any("korvex-stress" in part for part in t.get("command", [])[:2])
       and "--seed" not in t["command"] and not {"--load-unload", "--unmasked", "--exhaustive-float"} & set(t["command"])]
for name in bad:
    print("  without --seed:", name)
sys.exit(1 if bad else 0)
EOF
}

# The two builds read the same text as the same bits and print the same lines
# (decimal halfway cases, subnormal and overflow edges, NaN payloads and signs).
case_eval_both_builds() {
    local exe_dll=$src/build/windows/bin/korvex-eval.exe
    if [ ! -f "$exe_dll" ]; then
        echo "skipped: no Windows build in $src/build to compare with"
        return
    fi
    local c a b
    for c in "fabs 0.1" "fabs 2.4703282292062328e-324" "fabs 2.4703282292062327e-324" \
        "fabsf 7.0064923216240854e-46" "fabsf 7.0064923216240853e-46" "fabs 1.7976931348623158e308" \
        "fabs 1.7976931348623159e308" "fabs 9007199254740993" "fabs 0x1.000000000000081p0" \
        "fabs 123456789012345678901234567890e-29" "fabsf 16777217" "fabsf 1.000000059604644775390625" \
        "exp nan(123)" "expf -nan(0x7B)" "log -1" "fabs -inf" "jn 0x10 3" "jn 010 3"; do
        # shellcheck disable=SC2086
        a=$("$bin/korvex-eval" $c 2>&1; echo "status $?")
        # shellcheck disable=SC2086
        b=$(cd "$scratch" && "$src/tools/wine-run" "$exe_dll" $c </dev/null >"$scratch/dll.out" 2>&1; echo "status $?")
        b="$(tr -d '\r' <"$scratch/dll.out")
$b"
        a="$(sed '$d' <<<"$a")
$(tail -n 1 <<<"$a")"
        [ "$a" = "$b" ] && ok "$c: the same on both builds" || { bad "$c differs:"; diff <(echo "$a") <(echo "$b") | head -n 6; }
    done
}

# The launcher: --dll anywhere among the arguments, for every tool it runs.
case_launcher() {
    if [ ! -f "$src/build/windows/bin/korvex-eval.exe" ] || [ ! -x "$src/build/linux/bin/korvex-eval" ]; then
        echo "skipped: the launcher needs both builds in $src/build"
        return
    fi
    local first second
    first=$("$src/tools/korvex-eval" --dll --round up exp 1 2>&1)
    second=$("$src/tools/korvex-eval" --round up --dll exp 1 2>&1)
    [ "$first" = "$second" ] && grep -q "under up/64" <<<"$second" && ok "korvex-eval: --dll after another option" ||
        bad "korvex-eval: --dll after --round gives: $second"
    out=$("$src/tools/korvex-stress" --seed 3 --dll --calls 10 2>&1)
    grep -q "repeat with: korvex-stress --dll --seed 3 --calls 10" <<<"$out" && ok "korvex-stress: --dll after another option" ||
        bad "korvex-stress: --dll after --seed gives: $(head -n 3 <<<"$out")"
    # --dll --compare: the DLL's result (exp(x) = x here), compared by the Linux tool.
    out=$("$src/tools/korvex-eval" --dll --compare --lib "$src/build/windows/fixtures/kx_good.dll" exp 1 2>&1)
    grep -q "result    3FFF:8000000000000000" <<<"$out" && grep -q "stored double 3.87e+15 ulp from exact" <<<"$out" &&
        ok "korvex-eval --dll --compare compares the DLL's result" || bad "--dll --compare gives: $out"
    local dll=$src/build/windows/bin/korvex.dll
    out=$("$src/tools/korvex-diff" "$dll" "$dll" --calls 10 --functions exp --jobs 1 --dll 2>&1)
    grep -q "120 calls per library.*0 differences" <<<"$out" && ok "korvex-diff: --dll after the other arguments" ||
        bad "korvex-diff: --dll last gives: $(tail -n 3 <<<"$out")"
    out=$("$src/tools/korvex-eval" --lib --dll exp 1 2>&1)
    grep -q "cannot load --dll" <<<"$out" && ok "the value of --lib is passed on" || bad "--lib --dll gives: $out"
    # --so64: the x86-64 Linux build's program, anywhere among the options.
    if [ -x "$src/build/linux64/bin/korvex-eval" ]; then
        first=$("$src/tools/korvex-eval" --round up --so64 jn 3 2.5 2>&1)
        second=$("$src/build/linux64/bin/korvex-eval" --round up jn 3 2.5 2>&1)
        [ "$first" = "$second" ] && grep -q "under up/64" <<<"$first" && ok "korvex-eval --so64 runs build/linux64's program" ||
            bad "--so64 gives: $first"
    else
        echo "skipped: --so64 needs build/linux64 in $src/build"
    fi
}

for c in "$@"; do
    echo "== $c ($build)"
    "case_${c//-/_}"
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
