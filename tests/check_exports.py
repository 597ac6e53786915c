#!/usr/bin/env python3
"""Checks a build's export table against frame/exports.list.

    check_exports.py LIST --so LIBKORVEX.SO [--other KORVEX.DLL]   (the Linux build)
    check_exports.py LIST --dll KORVEX.DLL [--other LIBKORVEX.SO]  (the Windows build)
    check_exports.py LIST --dll-ucrt KORVEX.DLL [--other LIBKORVEX.SO or KORVEX.DLL]
                                                         (its Universal CRT DLL)

korvex.dll: export directory named korvex.dll, ordinal base 1, every public name
exported by name in ascending byte order with ordinal = position, nothing else;
imports exactly the functions of IMPORTS below, by name, and nothing from any other
DLL (for the Universal CRT DLL, IMPORTS_UCRT); no TLS directory (a module with one cannot turn off thread notifications).
libkorvex.so: the dynamic symbols it defines are exactly the public names.
Reads the PE file itself (no objdump needed); the ELF side asks nm.

Each build checks its own product.  --other names the other build's library: when
that file exists the two are compared with each other (the same names, the DLL's in
ordinal order, the shared object's in byte order); when it does not, the comparison
is skipped and the output says so.
"""
import contextlib
import io
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake"))
from exports_list import ListError, public_names  # noqa: E402

# What the DLL may take from the system, and must take: errno's accessor and the
# start-up code's needs from the C run-time, one call from the kernel.
IMPORTS = {
    "kernel32.dll": {"DisableThreadLibraryCalls"},
    "msvcrt.dll": {"_errno", "malloc", "free", "_initterm", "_onexit", "__dllonexit"},
}
# The same needs met by the Universal CRT, through the API sets that its import
# library names: the registration into the module's table and the process's list
# are _register_onexit_function and _crt_atexit there.
IMPORTS_UCRT = {
    "kernel32.dll": {"DisableThreadLibraryCalls"},
    "api-ms-win-crt-runtime-l1-1-0.dll": {"_errno", "_initterm", "_register_onexit_function", "_crt_atexit"},
    "api-ms-win-crt-heap-l1-1-0.dll": {"malloc", "free"},
}
TLS_DIRECTORY = 9


class PE:
    def __init__(self, path):
        with open(path, "rb") as fh:
            self.data = fh.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError(f"{path}: not a PE file")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE signature")
        machine, nsect, _, _, _, optsize, _ = struct.unpack_from("<HHIIIHH", d, pe + 4)
        self.machine = machine
        opt = pe + 24
        self.magic = struct.unpack_from("<H", d, opt)[0]
        # PE32 (i386) or PE32+ (x86-64): the data directories sit 16 bytes further in
        # PE32+, and its import thunks and pointers are 8 bytes wide.
        if self.magic not in (0x10B, 0x20B):
            raise ValueError(f"{path}: not PE32 or PE32+ (optional header magic {self.magic:#x})")
        self.wide = self.magic == 0x20B
        dirs_at = opt + (112 if self.wide else 96)
        ndirs = struct.unpack_from("<I", d, dirs_at - 4)[0]
        self.dirs = [struct.unpack_from("<II", d, dirs_at + 8 * i) for i in range(ndirs)]
        self.sections = []
        s = opt + optsize
        for i in range(nsect):
            _, vsize, va, rawsize, rawptr = struct.unpack_from("<8sIIII", d, s + 40 * i)
            self.sections.append((va, max(vsize, rawsize), rawptr))

    def symbols(self, wanted):
        """Values of the named symbols of the image's COFF symbol table (if it kept one)."""
        d = self.data
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        table, count = struct.unpack_from("<II", d, pe + 4 + 8)
        found = {}
        if not table:
            return found
        strings = table + 18 * count
        i = 0
        while i < count:
            raw, value, _, _, _, naux = struct.unpack_from("<8sIhHBB", d, table + 18 * i)
            if raw[:4] == b"\0\0\0\0":
                o = strings + struct.unpack_from("<I", raw, 4)[0]
                name = d[o:d.index(b"\0", o)]
            else:
                name = raw.rstrip(b"\0")
            name = name.decode("ascii", "replace")
            if name in wanted:
                found[name] = value
            i += 1 + naux
        return found

    def off(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f"RVA {rva:#x} outside every section")

    def cstr(self, rva):
        o = self.off(rva)
        return self.data[o:self.data.index(b"\0", o)].decode("ascii")

    def exports(self):
        rva, size = self.dirs[0]
        if not rva:
            return None, 0, [], 0
        o = self.off(rva)
        (_, _, _, _, name, base, nfuncs, nnames, funcs, names, ords) = struct.unpack_from("<IIHHIIIIIII", self.data, o)
        table = []
        for i in range(nnames):
            n = self.cstr(struct.unpack_from("<I", self.data, self.off(names) + 4 * i)[0])
            idx = struct.unpack_from("<H", self.data, self.off(ords) + 2 * i)[0]
            table.append((n, idx + base))
        return self.cstr(name), base, table, nfuncs

    def imports(self):
        """[(dll, [function names, '#N' for one imported by ordinal])] in table order."""
        rva, _ = self.dirs[1]
        dlls = []
        if not rva:
            return dlls
        o = self.off(rva)
        while True:
            ilt, _, _, name, iat = struct.unpack_from("<IIIII", self.data, o)
            if not (ilt or name or iat):
                break
            funcs = []
            t = self.off(ilt or iat)
            width, by_ordinal = (8, 1 << 63) if self.wide else (4, 0x80000000)
            while True:
                entry = struct.unpack_from("<Q" if self.wide else "<I", self.data, t)[0]
                if not entry:
                    break
                funcs.append(f"#{entry & 0xFFFF}" if entry & by_ordinal else self.cstr((entry & 0x7FFFFFFF) + 2))
                t += width
            dlls.append((self.cstr(name), funcs))
            o += 20
        return dlls


def check_dll(path, names, errors, allowed=IMPORTS):
    try:
        pe = PE(path)
    except (OSError, ValueError) as exc:
        errors.append(str(exc))
        return None
    want_machine, arch = (0x8664, "x86-64") if pe.wide else (0x14C, "i386")
    if pe.machine != want_machine:
        errors.append(f"{path}: machine {pe.machine:#x}, not {arch} as its {'PE32+' if pe.wide else 'PE32'} header says")
    dllname, base, table, nfuncs = pe.exports()
    if dllname != "korvex.dll":
        errors.append(f"{path}: export directory names {dllname!r}, not 'korvex.dll'")
    if base != 1:
        errors.append(f"{path}: ordinal base {base}, not 1")
    if nfuncs != len(names):
        errors.append(f"{path}: {nfuncs} exported functions, the list has {len(names)} (some by ordinal only?)")
    want = [(n, i) for i, n in enumerate(names, 1)]
    if table != want:
        for (gn, go), (wn, wo) in zip(table + [("-", 0)] * len(want), want + [("-", 0)] * len(table)):
            if (gn, go) != (wn, wo):
                errors.append(f"{path}: first difference: exported {gn!r} @{go}, the list wants {wn!r} @{wo}")
                break
    imports = pe.imports()
    got = {}
    for dll, funcs in imports:
        got.setdefault(dll.lower(), set()).update(funcs)
    for dll in sorted(set(got) | set(allowed)):
        have, want = got.get(dll, set()), allowed.get(dll, set())
        if dll not in allowed:
            errors.append(f"{path}: imports from {dll}: {', '.join(sorted(have))}; only {' and '.join(sorted(allowed))} are allowed")
            continue
        if have - want:
            errors.append(f"{path}: imports {', '.join(sorted(have - want))} from {dll}, which the module must not use")
        if want - have:
            errors.append(f"{path}: does not import {', '.join(sorted(want - have))} from {dll}")
    if len(pe.dirs) > TLS_DIRECTORY and pe.dirs[TLS_DIRECTORY] != (0, 0):
        errors.append(f"{path}: has a TLS directory (RVA {pe.dirs[TLS_DIRECTORY][0]:#x}, "
                      f"{pe.dirs[TLS_DIRECTORY][1]} bytes): the loader will keep sending it thread notifications")
    # Nothing runs GCC's constructor list (the linker's __CTOR_LIST__: -1, the
    # constructors, 0): the module has its own start-up and no dynamic initialiser.
    # One added by mistake would never run; in a build tree the symbols show it.
    marks = pe.symbols({"__CTOR_LIST__", "__DTOR_LIST__"})
    ptr = 8 if pe.wide else 4
    if len(marks) == 2 and marks["__DTOR_LIST__"] - marks["__CTOR_LIST__"] != 2 * ptr:
        n = (marks["__DTOR_LIST__"] - marks["__CTOR_LIST__"]) // ptr - 2
        errors.append(f"{path}: {n} static constructor(s) in the image, which the module's start-up never runs")
    listed = "; ".join(f"{dll}: {' '.join(funcs)}" for dll, funcs in imports)
    print(f"{path}: {arch}, {len(table)} exports, ordinals 1..{len(table)}, imports {listed}")
    return [n for n, _ in sorted(table, key=lambda t: t[1])]


def check_so(path, names, errors):
    try:
        out = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as exc:
        errors.append(f"{path}: nm failed: {exc}")
        return None
    defined = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            defined.add(parts[2].split("@")[0])
    missing = sorted(set(names) - defined)
    extra = sorted(defined - set(names))
    if missing:
        errors.append(f"{path}: does not export {', '.join(missing)}")
    if extra:
        errors.append(f"{path}: exports names that are not in the list: {', '.join(extra)}")
    # Calls between our functions must be bound inside the library: a relocation that
    # names one of them would let another library's function of that name take over.
    try:
        rel = subprocess.run(["readelf", "-rW", path], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as exc:
        errors.append(f"{path}: readelf failed: {exc}")
        return None
    bound_outside = sorted({f[4] .split("@")[0] for f in (l.split() for l in rel.splitlines())
                            if len(f) >= 5 and f[2].startswith("R_386_") and f[4].split("@")[0] in names})
    if bound_outside:
        errors.append(f"{path}: calls resolved at load time, not bound to korvex's own: {', '.join(bound_outside)}")
    print(f"{path}: {len(defined)} dynamic symbols defined, internal calls bound inside")
    return sorted(defined, key=str.encode)


def compare(dll_path, dll_names, so_path, so_names, errors):
    """The two builds export the same names in the same order."""
    if dll_names is None or so_names is None:
        errors.append(f"cannot compare {dll_path} with {so_path}: one of them could not be read")
        return
    if dll_names == so_names:
        print(f"{dll_path} and {so_path}: the same {len(dll_names)} names in the same order")
        return
    for i, (d, s) in enumerate(zip(dll_names + ["-"] * len(so_names), so_names + ["-"] * len(dll_names))):
        if d != s:
            errors.append(f"{dll_path} and {so_path} differ at position {i + 1}: {d!r} in the DLL, {s!r} in the shared object")
            break


def main():
    argv = sys.argv[1:]
    if len(argv) not in (3, 5) or argv[1] not in ("--so", "--dll", "--dll-ucrt") or (len(argv) == 5 and argv[3] != "--other"):
        sys.stderr.write("usage: check_exports.py LIST --so LIBKORVEX.SO [--other KORVEX.DLL]\n"
                         "       check_exports.py LIST --dll KORVEX.DLL [--other LIBKORVEX.SO]\n"
                         "       check_exports.py LIST --dll-ucrt KORVEX.DLL [--other LIBKORVEX.SO or KORVEX.DLL]\n")
        return 2
    try:
        names = public_names(argv[0])
    except (OSError, ListError) as exc:
        print("FAIL:", exc)
        return 1
    own, path = argv[1], argv[2]
    other = argv[4] if len(argv) == 5 else None
    errors = []
    checks = {"--so": check_so, "--dll": check_dll,
              "--dll-ucrt": lambda p, n, e: check_dll(p, n, e, IMPORTS_UCRT)}
    got = checks[own](path, names, errors)
    if other is None:
        pass
    elif not os.path.exists(other):
        print(f"cross-build comparison skipped: {other} does not exist (build the other product to compare)")
    else:
        # Read the other build's names without judging it or printing its summary:
        # that is the other build's own test.
        # The other build is the shared object, or for the Universal CRT DLL also
        # the msvcrt DLL beside it.
        with contextlib.redirect_stdout(io.StringIO()):
            theirs = (check_dll if other.lower().endswith(".dll") else check_so)(other, names, [])
        if own == "--so":
            compare(other, theirs, path, got, errors)
        else:
            compare(path, got, other, theirs, errors)
    for e in errors:
        print("FAIL:", e)
    print(f"{'1 passed, 0 failed' if not errors else '0 passed, 1 failed'}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
