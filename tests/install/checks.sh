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
    if [ $? -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok      $name"
    else
        failed=$((failed + 1))
        echo "FAILED  $name"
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

# run_readme_block TAG PREFIX DIR: the commands of the README block after
# "<!-- run by TAG -->", exactly as written, run by bash in DIR with PREFIX set.
run_readme_block() {
    local commands
    commands=$(awk -v tag="<!-- run by $1 -->" '
        $0 == tag { want = 1; next }
        want && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$src/README.md")
    [ -n "$commands" ] || { echo "README.md has no block '$1'"; return 1; }
    printf '%s\n' "$commands"
    (cd "$3" && PREFIX=$2 bash -euo pipefail -c "$commands")
}
