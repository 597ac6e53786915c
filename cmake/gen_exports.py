#!/usr/bin/env python3
"""Turn frame/exports.list into everything that depends on the export table.

    gen_exports.py LIST OUTDIR

writes into OUTDIR:
    korvex.def / korvex_internal.def   export tables for the DLL and its internal test twin
    korvex_ordinals.def                the public table with every name NONAME, from which
                                       the import libraries that import by ordinal are made
    korvex.syms                        the public names, one a line: the globals of libkorvex.a
    korvex.map / korvex_internal.map   version scripts for the shared objects
    kx_entries.h                       library-side declarations (internal forms)
    kx_table.inc                       rows {name, signature, attributes} for tools and tests
    kx_refs.inc                        rows {name, the function it is measured through (ref=)}
    kx_header_check.c                  takes every public name through include/korvex.h
    kx_oracles.inc                     korvex-ulp's measures, from frame/measures.list
    kx_eval.inc                        rows {name, MPFR key} of korvex-eval --compare
    kx_relations.inc                   korvex-stress's identities, from frame/measures.list
    kx_bench.inc / kx_bench64.inc      the rows of korvex-bench and korvex-bench64, from
                                       frame/measures.list
    kx_bounds.inc                      korvex-ulp --check's bound rows, from frame/measures.list

The list is checked first (exports_list.py, the one reader of the list): unknown
letters, duplicate names, and public rows out of ascending byte order are errors,
since the ordinals are the row positions.
"""
import os
import sys

from exports_list import ARGS, RESULTS, ListError, measures_path, parse, parse_measures

PUBLIC_RESULTS = {"d": "double", "f": "float", "i": "int"}
PUBLIC_ARGS = dict(ARGS, p="struct _exception *", C="KORVEX_COMPLEX", c="KORVEX_COMPLEXF",
                   Z="const struct korvex_complex *", Y="const struct korvex_complexf *")


def decl(row, public=False):
    res = (PUBLIC_RESULTS if public else RESULTS)[row["res"]]
    table = PUBLIC_ARGS if public else ARGS
    args = ", ".join(table[a] for a in row["args"] if a != "r") or "void"
    return f"{res} {row['name']}({args})"


def write(path, text):
    # Leave an unchanged file alone so that the build does not redo its dependants.
    try:
        with open(path, encoding="ascii") as fh:
            if fh.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="ascii") as fh:
        fh.write(text)


def write_tables(out, lib, names):
    """The DLL's export table (OUT/LIB.def, ordinals the positions from 1) and the
    shared object's version script (OUT/LIB.map) for these names."""
    lines = [f"LIBRARY {lib}.dll", "EXPORTS"] + [f"    {n} @{i}" for i, n in enumerate(names, 1)]
    write(os.path.join(out, f"{lib}.def"), "\n".join(lines) + "\n")
    body = "\n".join(f"        {n};" for n in names)
    write(os.path.join(out, f"{lib}.map"), "{\n    global:\n" + body + "\n    local:\n        *;\n};\n")


def cxx_number(text):
    # The literal as written (C++ reads it as the tools always did); max is the
    # largest double, korvex-ulp's kBig.
    return {"max": "kBig", "-max": "-kBig"}.get(text, text)


def cxx_ranges(text):
    if not text:
        return "{}"
    pairs = (r.split(":") for r in text.split(","))
    return "{" + ", ".join(f"{{{cxx_number(lo)}, {cxx_number(hi)}}}" for lo, hi in pairs) + "}"


def cxx_list(text, conv=cxx_number):
    return "{" + ", ".join(conv(v) for v in text.split(",")) + "}" if text else "{}"


def write_measures(out, rows, measures, note):
    """korvex-ulp's Oracle rows, in the file's order, and korvex-eval's references:
    one for each function measured through no other (ref=) that --compare covers."""
    oracles = [d for d in measures if d["instrument"] == "oracle"]
    u = [note, "// {name, exact value, x ranges, y ranges, thresholds, orders, excluded, integral y}"]
    for d in oracles:
        f = d["facts"]
        u.append(f'{{"{d["name"]}", mp::{f["mpfr"]}, {cxx_ranges(f.get("x"))}, {cxx_ranges(f.get("y"))}, '
                 f'{cxx_list(f.get("edges"))}, {cxx_list(f.get("orders"), str)}, {f.get("excluded", "nullptr")}, '
                 f'{"true" if f.get("integral_y") else "false"}}},')
    write(os.path.join(out, "kx_oracles.inc"), "\n".join(u) + "\n")
    key = {d["name"]: d["facts"]["mpfr"] for d in oracles}
    e = [note] + [f'KX_EVAL("{r["name"]}", {key[r["name"]]})' for r in rows
                  if not r["internal"] and r["ref"] is None and "eval" not in r["without"] and r["name"] in key]
    write(os.path.join(out, "kx_eval.inc"), "\n".join(e) + "\n")
    # korvex-stress's identities: {subject, kind, other, order, modes}
    r = [note]
    for d in measures:
        if d["instrument"] != "relation":
            continue
        f = d["facts"]
        kind = "k" + "".join(w.capitalize() for w in f["kind"].split("_"))
        other = f'"{f["of"]}"' if "of" in f else "nullptr"
        modes = "kSymmetricModes" if f.get("modes") == "symmetric" else "kAllModes"
        r.append(f'{{"{d["name"]}", {kind}, {other}, {f.get("order", "0")}, {modes}}},')
    write(os.path.join(out, "kx_relations.inc"), "\n".join(r) + "\n")
    write_bench(out, measures, note)
    write_bounds(out, measures, note)


def write_bounds(out, measures, note):
    """korvex-ulp's Bound rows in the file's order: {function, points, error kind,
    checks, floor, reference}; the points are a call of the named generator of
    tools/ulp/bounds.cpp with the line's parameters (a/b/c: a list)."""
    b = [note]
    for d in measures:
        if d["instrument"] != "bound":
            continue
        f = d["facts"]
        gen, _, params = f["points"].partition(":")
        args = ", ".join("{" + ", ".join(p.split("/")) + "}" if "/" in p else p for p in params.split(","))
        checks = ", ".join("{" + c.replace(":", ", ") + "}" for c in f["checks"].split(","))
        kind = f["error"].capitalize()
        b.append(f'{{"{d["name"]}", {gen}({args}), Error::{kind}, {{{checks}}}, {f.get("floor", "nullptr")}, '
                 f'{f.get("reference", "nullptr")}}},')
    write(os.path.join(out, "kx_bounds.inc"), "\n".join(b) + "\n")


def bench_range(facts, arg):
    """korvex-bench's Range of an argument: its helper by the draw, {} when absent."""
    if arg not in facts:
        return "{}"
    lo, hi = (cxx_number(v) for v in facts[arg].split(":"))
    helper = {"uniform": "U", "log": "L", "sym": "S", "integral": "I"}[facts.get(f"{arg}_draw", "uniform")]
    return f"{helper}({lo}, {hi})"


def write_bench(out, measures, note):
    """The benchmarks' rows in the file's order: korvex-bench's {function, label, x, y,
    sequence, kind, no glibc, glibc's name}; korvex-bench64's {function, label, kind,
    x's ends, y's ends}."""
    b = [note]
    b64 = [note]
    for d in measures:
        f = d["facts"]
        if d["instrument"] == "bench":
            seq = f.get("seq")
            kind = "kNoSeq" if seq is None else "kBare" if seq.startswith("bare_") else "kFloor"
            glibc = f.get("glibc")
            b.append(f'{{"{d["name"]}", "{f["label"]}", {bench_range(f, "x")}, {bench_range(f, "y")}, '
                     f'{"nullptr" if seq is None else "(void *)" + seq}, {kind}, '
                     f'{"true" if glibc == "none" else "false"}, '
                     f'{"nullptr" if glibc in (None, "none") else chr(34) + glibc + chr(34)}}},')
        elif d["instrument"] == "bench64":
            ends = [cxx_number(v) for a in ("x", "y") for v in f.get(a, "0:0").split(":")]
            b64.append(f'{{"{d["name"]}", "{f["label"]}", \'{f["kind"]}\', {", ".join(ends)}}},')
    write(os.path.join(out, "kx_bench.inc"), "\n".join(b) + "\n")
    write(os.path.join(out, "kx_bench64.inc"), "\n".join(b64) + "\n")


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: gen_exports.py LIST OUTDIR\n")
        return 2
    src, out = sys.argv[1], sys.argv[2]
    try:
        rows = parse(src)
        measures = parse_measures(measures_path(src), rows)
    except ListError as exc:
        sys.stderr.write(f"{exc}\n")
        return 1
    os.makedirs(out, exist_ok=True)
    public = [r for r in rows if not r["internal"]]
    internal = [r for r in rows if r["internal"]]
    note = "/* Generated from frame/exports.list; edit that file instead. */\n"

    # Ordinals stay the public positions; internal rows follow them.  The x86-64
    # builds link the product with these same two (gen_x86_64.py writes only the
    # internal twin's, which also exports the internal forms).
    for lib, sel in (("korvex", public), ("korvex_internal", public + internal)):
        write_tables(out, lib, [r["name"] for r in sel])

    write(os.path.join(out, "korvex.syms"), "".join(f"{r['name']}\n" for r in public))

    # Programs linked against this import by ordinal only, as old programs were:
    # their import tables name no function, so the ordinals are the interface.
    lines = ["LIBRARY korvex.dll", "EXPORTS"] + [f"    {r['name']} @{i} NONAME" for i, r in enumerate(public, 1)]
    write(os.path.join(out, "korvex_ordinals.def"), "\n".join(lines) + "\n")

    h = [note, "#pragma once", '#include "frame/ext.h"', '#include "korvex_types.h"', "",
         "// Every entry in its internal form: floating-point results come back as the",
         "// extended value in ST(0), which on i386 is also how the public double and",
         "// float forms return.  Register-argument entries take their operand in ST(0).",
         'extern "C" {']
    h += [f"{decl(r)};" for r in rows]
    h += ["}", ""]
    write(os.path.join(out, "kx_entries.h"), "\n".join(h))

    t = [note]
    for r in rows:
        flags = " | ".join(f for f, on in (("KX_ATTR_ERRNO", r["errno"]),
                                              ("KX_ATTR_INTERNAL", r["internal"]),
                                              ("KX_ATTR_EXACT", r["exact"])) if on) or "0"
        t.append(f'KX_ENTRY("{r["name"]}", "{r["sig"]}", {flags})')
    write(os.path.join(out, "kx_table.inc"), "\n".join(t) + "\n")

    # The functions the others are measured through (ref= in the list).
    f = [note] + [f'KX_REF("{r["name"]}", "{r["ref"]}")' for r in rows if r["ref"]]
    write(os.path.join(out, "kx_refs.inc"), "\n".join(f) + "\n")

    write_measures(out, rows, measures, note.replace("frame/exports.list", "frame/measures.list"))

    # Initialising a pointer of the listed type without a cast: a header that
    # declares another type fails to compile (the build treats the warning as an error).
    c = [note, '#include "korvex.h"', "", "int kx_header_check(void);", "", "int kx_header_check(void) {", "    int n = 0;"]
    for r in public:
        c.append("    { " + decl(dict(r, name="(*volatile p)"), public=True) + f" = {r['name']}; n += p != 0; }}")
    c += ["    return n;", "}", ""]
    write(os.path.join(out, "kx_header_check.c"), "\n".join(c))
    return 0


if __name__ == "__main__":
    sys.exit(main())
