#!/usr/bin/env python3
"""The x86-64 build's entry points, from frame/exports.list.

    gen_x86_64.py LIST OUTDIR [--soft [--host]]

writes into OUTDIR:
    x86_64/kx_entries.h   the library-side declarations, with every public function
                          of a floating-point result renamed to its internal form
                          kx_ext_NAME (an assembler name on the declaration, so the
                          definitions and the calls between functions all take it)
    x86_64/korvex_internal.map, x86_64/korvex_internal.def
                          the internal twin's version script and export table, which
                          also export the internal forms kx_ext_NAME (for the tests);
                          the product's are gen_exports.py's, the same for every build
    kx_public64.cpp       the public entries: each calls its internal form and stores
                          the extended result once, as the declared type (frame/abi64.h);
                          with --soft (the build on the software unit) each entry also
                          takes the caller's control word in and hands the flags back
                          (frame/abi64.h's Boundary)
    x86_64/korvex.map, x86_64/korvex.def, x86_64/korvex.syms
                          with --host only (the aarch64 build, which has no x87 words
                          for a caller to set): the product's tables, the public names
                          and the control-word calls of korvex.h (also in the twin's)

int results (finite, _matherr) need no second form: they are the public entries.
The list is read by exports_list.py, the one reader of it, so every script sees the
same rows; declarations and writes are gen_exports.py's.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_exports as gx  # noqa: E402
from exports_list import ARGS, parse  # noqa: E402

PREFIX = "kx_ext_"

# The calls that stand in for the unit's two words on a host without it
# (include/korvex.h, frame/soft/host.cpp).  Not rows of the export list: the x86
# builds' export table stays the 79 names, and the list's ordinals are theirs.
HOST_API = ["korvex_clear_status_word", "korvex_control_word", "korvex_reset_control_word",
            "korvex_set_control_word", "korvex_status_word"]


def renamed(row):
    return not row["internal"] and row["res"] in ("d", "f")


def main():
    opts = sys.argv[3:]
    if len(sys.argv) < 3 or opts not in ([], ["--soft"], ["--soft", "--host"]):
        sys.stderr.write("usage: gen_x86_64.py LIST OUTDIR [--soft [--host]]\n")
        return 2
    soft = "--soft" in opts
    host = "--host" in opts
    rows = parse(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(os.path.join(out, "x86_64"), exist_ok=True)
    note = "/* Generated from frame/exports.list by cmake/gen_x86_64.py; edit that file instead. */\n"

    h = [note, "#pragma once", '#include "frame/ext.h"', '#include "korvex_types.h"', "",
         "// Every entry in its internal form: floating-point results come back as the",
         "// extended value in ST(0).  On x86-64 the public double and float forms return",
         "// in XMM0 instead, so the functions' own definitions, and every call between",
         "// them, take the internal name given here; kx_public64.cpp defines the public",
         "// names.  Register-argument entries take their operand in ST(0).",
         'extern "C" {']
    for r in rows:
        label = f' __asm__("{PREFIX}{r["name"]}")' if renamed(r) else ""
        h.append(f"{gx.decl(r)}{label};")
    h += ["}", ""]
    gx.write(os.path.join(out, "x86_64", "kx_entries.h"), "\n".join(h))

    # The internal test build also exports the internal forms, which the tests call
    # to compare extended values: the public ordinals as in the 32-bit DLL, the
    # internal rows and forms after them.  The product's tables are the i386 ones.
    # The soft build's internal forms return the model's class, not a value in ST(0):
    # none is exported, and its tests check the public entries alone.
    public = [r for r in rows if not r["internal"]]
    internal = [r for r in rows if r["internal"]]
    gx.write_tables(os.path.join(out, "x86_64"), "korvex_internal",
                    [r["name"] for r in public + internal] + (HOST_API if host else []) +
                    ([] if soft else [PREFIX + r["name"] for r in public if renamed(r)]))
    # Without the unit (--host) the product adds the control-word calls to the
    # public names, and so has tables of its own.
    if host:
        gx.write_tables(os.path.join(out, "x86_64"), "korvex", [r["name"] for r in public] + HOST_API)
        gx.write(os.path.join(out, "x86_64", "korvex.syms"),
                 "".join(f"{n}\n" for n in [r["name"] for r in public] + HOST_API))

    c = [note, '#include "frame/abi64.h"', "", 'extern "C" {']
    for r in rows:
        if not renamed(r):
            continue
        types = [ARGS[a] for a in r["args"]]
        params = ", ".join(f"{t} a{i}" for i, t in enumerate(types)) or "void"
        names = ", ".join(f"a{i}" for i in range(len(types)))
        kind = "double" if r["res"] == "d" else "float"
        c.append(f"kx::ext {PREFIX}{r['name']}({', '.join(types) or 'void'});")
        if soft:
            c.append(f"{kind} {r['name']}({params}) {{ const kx::abi64::Boundary b; "
                     f"return b.deliver_{kind}({PREFIX}{r['name']}({names})); }}")
        else:
            c.append(f"{kind} {r['name']}({params}) {{ return kx::abi64::deliver_{kind}({PREFIX}{r['name']}({names})); }}")
    c += ["}", ""]
    gx.write(os.path.join(out, "kx_public64.cpp"), "\n".join(c))
    return 0


if __name__ == "__main__":
    sys.exit(main())
