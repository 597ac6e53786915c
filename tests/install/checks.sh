# Sourced by the install scripts (tests/check_install.sh and its x86-64 and Windows
# x86-64 siblings): the runner of named checks and the reader of the README's blocks.
# The sourcing script sets check_log (the directory for the logs) and src, and for
# cmake_consumer also work, generator and version.

passed=0 failed=0
# check NAME COMMAND...: runs COMMAND with set -e in a subshell, its output in
# $check_log/NAME.log, and counts it; a failure shows the log.
check() {
    local name=$1
    shift
    # Not inside "if": there, set -e would be off for the whole subshell.
    (set -e; "$@") >"$check_log/$name.log" 2>&1
    local status=$?
    if [ $status -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok      $name"
    else
        failed=$((failed + 1))
        # The status tells a failed check (1) from a program that died or never ran.
        echo "FAILED  $name (status $status)"
        sed 's/^/        /' "$check_log/$name.log"
    fi
}

# The last line of every install script: the counts, and the exit status.
check_summary() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# cmake_consumer NAME TOOLCHAIN WANT_TREE PREFIX_PATH: docs/examples/cmake-consumer
# copied alone to $work/cmake-NAME/project, configured for cmake/TOOLCHAIN.cmake with
# CMAKE_PREFIX_PATH=PREFIX_PATH (which must find the package in WANT_TREE) and built
# in $work/cmake-NAME/build.  The caller runs the program.
cmake_consumer() {
    local dir=$work/cmake-$1
    mkdir -p "$dir"
    cp -r "$src/docs/examples/cmake-consumer" "$dir/project"
    cmake -S "$dir/project" -B "$dir/build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$2.cmake" \
        -DCMAKE_PREFIX_PATH="$4" | tee "$dir/configure.log"
    grep -q "korvex $version from $3/lib" "$dir/configure.log"
    cmake --build "$dir/build"
}

# run_readme_block TAG PREFIX DIR [PAGE]: the commands of the README block (or the
# block of PAGE, a path under the source tree) after "<!-- run by TAG -->", exactly
# as written, run by bash in DIR with PREFIX set.
run_readme_block() {
    local commands page=${4:-README.md}
    commands=$(awk -v tag="<!-- run by $1 -->" '
        $0 == tag { want = 1; next }
        want && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$src/$page")
    [ -n "$commands" ] || { echo "$page has no block '$1'"; return 1; }
    printf '%s\n' "$commands"
    (cd "$3" && PREFIX=$2 bash -euo pipefail -c "$commands")
}

# math_h_programs TAG PREFIX CC WORK: tests/install/with_math_h.c, which includes
# <math.h> beside korvex.h and calls every export, built by the README's MinGW block
# TAG in both orders and by CC without the block's -D__CRT__NO_INLINE with korvex.h
# first (the header's own remedy); each must import every function from korvex.dll
# and run with korvex's results.  The caller defines wine and exports it.
math_h_programs() {
    local tag=$1 tree=$2 cc=$3 work=$4 source=$src/tests/install/with_math_h.c order dir
    for order in math-first header-first; do
        dir=$work/$order
        mkdir -p "$dir"
        { if [ "$order" = math-first ]; then echo "#define KX_MATH_FIRST"; fi
          echo "#include \"$source\""; } >"$dir/prog.c"
        run_readme_block "$tag" "$tree" "$dir"
        python3 "$src/tests/check_binding.py" pe "$dir/prog.exe" "$source" "$src/frame/exports.list"
    done
    dir=$work/header-first-no-define
    mkdir -p "$dir"
    cp "$tree/bin/korvex.dll" "$dir/"
    $cc -O2 -fno-builtin -I"$tree/include" "$source" -L"$tree/lib" -lkorvex -o "$dir/prog.exe"
    python3 "$src/tests/check_binding.py" pe "$dir/prog.exe" "$source" "$src/frame/exports.list"
    (cd "$dir" && wine prog.exe)
}
