# Sourced by the install scripts: korvex.dll of each C run-time, used by a program of
# each (tests/install/crt_errno.c).
#   crt_errno TREE TARGET DIR [INCLUDE]
# TREE is an installed Windows tree or the zip's top (x64/ for 64 bits, with the
# zip's include/ as INCLUDE; by default TREE/include), TARGET
# clang's i686-pc-windows-msvc or x86_64-pc-windows-msvc.  The program is linked
# twice, its _errno from msvcrt.dll and from the Universal CRT's API set, and each
# runs beside each DLL under Wine: the DLL of its own run-time must deliver errno 34
# and 33 (exit status 0), the other one cannot (status 10: errno stayed 0).
crt_errno() {
    local tree=$1 target=$2 dir=$3 include=${4:-$1/include} machine=i386 crt dll want status
    [ "$target" = x86_64-pc-windows-msvc ] && machine=i386:x86-64
    mkdir -p "$dir"
    clang --target="$target" -O2 -fno-builtin -I"$include" -c "$src/tests/install/crt_errno.c" -o "$dir/crt_errno.obj"
    # The run-times' import libraries, one name each (no Windows SDK here).
    printf 'LIBRARY msvcrt.dll\nEXPORTS\n    _errno\n' >"$dir/msvcrt.def"
    printf 'LIBRARY api-ms-win-crt-runtime-l1-1-0.dll\nEXPORTS\n    _errno\n' >"$dir/ucrt.def"
    for crt in msvcrt ucrt; do
        llvm-dlltool -m "$machine" -d "$dir/$crt.def" -l "$dir/$crt-crt.lib"
    done
    mkdir -p "$dir/msvcrt" "$dir/ucrt"
    cp "$tree/bin/korvex.dll" "$dir/msvcrt/"
    cp "$tree/ucrt/bin/korvex.dll" "$dir/ucrt/"
    for crt in msvcrt ucrt; do
        # Linked with the import library of the DLL of the program's own run-time.
        local lib=$tree/lib/korvex.lib
        [ "$crt" = ucrt ] && lib=$tree/ucrt/lib/korvex.lib
        lld-link "$dir/crt_errno.obj" "$lib" "$dir/$crt-crt.lib" /out:"$dir/prog-$crt.exe"
        # What objdump -p shows of the program's run-time: the README's test.
        objdump -p "$dir/prog-$crt.exe" | grep -i "DLL Name: $( [ "$crt" = ucrt ] && echo api-ms-win-crt-runtime || echo msvcrt)"
        for dll in msvcrt ucrt; do
            cp "$dir/prog-$crt.exe" "$dir/$dll/"
            status=0
            wine "$dir/$dll/prog-$crt.exe" || status=$?
            want=10
            [ "$crt" = "$dll" ] && want=0
            echo "$target: a $crt program with the $dll DLL: exit status $status"
            [ "$status" = "$want" ] || { echo "  want $want"; return 1; }
        done
    done
}
