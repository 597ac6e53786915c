#!/usr/bin/env python3
"""korvex-diff finds a difference where there is one, and only there.

    check_diff.py WORKDIR LIBRARY COMMAND...

Copies LIBRARY into WORKDIR/altered/ with one constant changed in its last bit
(ln sqrt(2 pi) of lgamma's asymptotic series, which nothing else uses), then runs
COMMAND (korvex-diff, with its emulator if any) on the original against the copy:
it must exit 1, print lgamma and gamma differences in full with repeat commands,
and count none for exp.  Two more copies have an instruction written over the
entry of one function, one that faults (cbrt) and one that jumps to itself (tanh):
the run must stop there and name the call, crashed or hung.  A missing library and
a lone operand are usage errors (2).
"""
import os
import re
import struct
import subprocess
import sys


def fail(msg, out=""):
    sys.stderr.write("check_diff: %s\n%s\n" % (msg, out))
    sys.exit(1)


def entry_offset(data, name):
    """File offset of an exported function's first instruction (PE32, PE32+, ELF32 or ELF64)."""
    if data[:2] == b"MZ":
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        nsect, optsize = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
        opt = pe + 24
        sections = [struct.unpack_from("<IIII", data, opt + optsize + 40 * i + 8) for i in range(nsect)]

        def off(rva):
            for vsize, va, rawsize, raw in sections:
                if va <= rva < va + max(vsize, rawsize):
                    return raw + rva - va
            raise ValueError("RVA %#x outside every section" % rva)
        # The export directory's entry: 96 bytes into PE32's optional header, 112 into
        # PE32+'s (x86-64).
        wide = struct.unpack_from("<H", data, opt)[0] == 0x20B
        exp = off(struct.unpack_from("<I", data, opt + (112 if wide else 96))[0])
        _, _, _, _, _, _, _, nnames, funcs, names, ords = struct.unpack_from("<IIHHIIIIIII", data, exp)
        for i in range(nnames):
            o = off(struct.unpack_from("<I", data, off(names) + 4 * i)[0])
            if data[o:data.index(b"\0", o)].decode() == name:
                idx = struct.unpack_from("<H", data, off(ords) + 2 * i)[0]
                return off(struct.unpack_from("<I", data, off(funcs) + 4 * idx)[0])
    elif data[:4] == b"\x7fELF":
        # ELF32 (i386) or ELF64 (x86-64): the header's section-table fields, a
        # section header and a symbol in each class's layout.
        wide = data[4] == 2
        shoff, = struct.unpack_from("<Q" if wide else "<I", data, 40 if wide else 32)
        shentsize, shnum = struct.unpack_from("<HH", data, 58 if wide else 46)
        shfmt = "<IIQQQQIIQQ" if wide else "<IIIIIIIIII"
        sh = [struct.unpack_from(shfmt, data, shoff + shentsize * i) for i in range(shnum)]
        symsize = 24 if wide else 16
        for _, stype, _, _, offset, size, link, _, _, _ in sh:
            if stype != 11:  # the dynamic symbol table
                continue
            strtab = sh[link][4]
            for k in range(size // symsize):
                if wide:
                    st_name, _, _, shndx, value, _ = struct.unpack_from("<IBBHQQ", data, offset + symsize * k)
                else:
                    st_name, value, _, _, _, shndx = struct.unpack_from("<IIIBBH", data, offset + symsize * k)
                o = strtab + st_name
                if data[o:data.index(b"\0", o)].decode() == name and 0 < shndx < shnum:
                    return sh[shndx][4] + value - sh[shndx][3]
    raise ValueError("%s not found" % name)


def patched_copy(workdir, library, data, name, code, tag):
    o = entry_offset(data, name)
    path = os.path.join(workdir, tag, os.path.basename(library))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(data[:o] + code + data[o + len(code):])
    return path


def main():
    workdir, library, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    data = open(library, "rb").read()
    old = struct.pack("<Q", 0x3FED67F1C864BEB5)
    new = struct.pack("<Q", 0x3FED67F1C864BEB4)
    if data.count(old) != 1:
        fail("the constant occurs %d times in %s, not once" % (data.count(old), library))
    os.makedirs(os.path.join(workdir, "altered"), exist_ok=True)
    altered = os.path.join(workdir, "altered", os.path.basename(library))
    with open(altered, "wb") as fh:
        fh.write(data.replace(old, new))

    run = subprocess.run(command + [library, altered, "--calls", "3000", "--jobs", "2", "--show", "2",
                                    "--functions", "exp,lgamma,gamma"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    out = run.stdout.replace("\r", "")
    if run.returncode != 1:
        fail("altered library: exit status %d, not 1" % run.returncode, out)
    if not re.search(r"^DIFF (lgamma|gamma)\(0x[0-9A-F]{16}\) under ", out, re.M):
        fail("no difference printed in full", out)
    if not re.search(r"^  repeat: tools/korvex-eval.* --lib .*(lgamma|gamma) 0x[0-9A-F]{16}$", out, re.M):
        fail("no repeat command", out)
    rows = {m.group(1): (int(m.group(2)), int(m.group(3)), int(m.group(4)))
            for m in re.finditer(r"^(\w+)\s+(\d+)\s+(\d+)\s+(\d+)", out, re.M)}
    for name in ("exp", "lgamma", "gamma"):
        if name not in rows or rows[name][0] != 3000 * 12:
            fail("%s: not 36000 calls counted" % name, out)
    if rows["exp"][1] != 0:
        fail("differences counted for exp, which the change does not touch", out)
    for name in ("lgamma", "gamma"):
        if not rows[name][1] or rows[name][1] != rows[name][2]:
            fail("%s: the changed results are not counted as result differences" % name, out)

    # ud2 faults (illegal instruction); jmp to itself never returns.
    for name, code, tag, want in (("cbrt", b"\x0f\x0b", "faulting", "crashed"),
                                  ("tanh", b"\xeb\xfe", "hanging", "did not return within 2 s")):
        broken = patched_copy(workdir, library, data, name, code, tag)
        run = subprocess.run(command + [library, broken, "--calls", "100", "--jobs", "1", "--functions", name,
                                        "--call-timeout", "2"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True, timeout=120)
        # The report is read from standard output alone: under Wine the crashing
        # child's loader writes its own messages to standard error, and merged into
        # one pipe they can land inside a report line.
        out = run.stdout.replace("\r", "")
        if run.returncode != 1:
            fail("%s library: exit status %d, not 1" % (tag, run.returncode), out + run.stderr)
        if not re.search(r"^STOPPED shard 0 at call 0: %s\(0x[0-9A-F]{16}\) under " % name, out, re.M):
            fail("%s library: the stopped call is not named" % tag, out)
        if not re.search(r"^  new: %s" % re.escape(want), out, re.M):
            fail("%s library: not reported as '%s'" % (tag, want), out)
        if not re.search(r"^  repeat: tools/korvex-eval.* %s 0x" % name, out, re.M):
            fail("%s library: no repeat command" % tag, out)

    for args, what in (([library], "a lone operand"), ([library, altered + ".missing"], "a missing library")):
        run = subprocess.run(command + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             universal_newlines=True)
        if run.returncode != 2:
            fail("%s: exit status %d, not 2" % (what, run.returncode), run.stdout)
    print("check_diff: differences found in lgamma (%d) and gamma (%d) only; the faulting and the hanging "
          "call named" % (rows["lgamma"][1], rows["gamma"][1]))


main()
