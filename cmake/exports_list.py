"""frame/exports.list read one way for every script that needs it.

    rows = parse(path)            every row, checked (ListError on the first fault)
    names = public_names(path)    the exported names in ordinal order

A row is a dict: name, res and args (the signature's letters), sig, errno, internal,
exact, ref (the function it is measured through, or None), without (the instruments it has
no entry in, a set of INSTRUMENTS), line (1-based).  The checks: the fields, known
letters and attributes, no name twice, public rows in ascending byte order of the
names, since the ordinals are the row positions; a ref names a public row without a
ref of its own (an internal register entry may have one: the form it must equal).
"""

import os
import re
import shlex

RESULTS = {"d": "kx::ext", "f": "kx::ext", "x": "kx::ext", "i": "int"}
ARGS = {
    "d": "double", "f": "float", "i": "int", "p": "void *",
    "D": "double *", "F": "float *",
    "C": "korvex_complex", "c": "korvex_complexf",
    "Z": "const korvex_complex *", "Y": "const korvex_complexf *",
}
ATTRS = {"errno", "internal", "exact"}
# What a public function is checked and measured by (tests/check_registry.py): its
# case rows, the MPFR oracle and bound rows of korvex-ulp, korvex-eval --compare's
# reference, a benchmark row, a function page.
INSTRUMENTS = ("rows", "oracle", "bound", "eval", "bench", "page")


class ListError(Exception):
    def __init__(self, path, line, msg):
        super().__init__(f"{path}:{line}: {msg}")
        self.path, self.line, self.msg = path, line, msg


def _fields(lines, path, expected):
    """(line number, fields) of each line that is not blank or a comment; at least two.
    A value with spaces is quoted, key="a b" (the benchmark's labels)."""
    for lineno, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        try:
            fields = shlex.split(text)
        except ValueError as exc:
            raise ListError(path, lineno, f"{exc} ({expected})") from None
        if len(fields) < 2:
            raise ListError(path, lineno, f"expected: {expected}")
        yield lineno, fields


def parse_lines(lines, path="exports.list"):
    """The rows of the list's lines (as read, newlines or not)."""
    rows = []
    seen = set()
    for lineno, fields in _fields(lines, path, "name signature [attributes]"):
        name, sig, attrs = fields[0], fields[1], set(fields[2:])
        if name in seen:
            raise ListError(path, lineno, f"duplicate name {name}")
        seen.add(name)
        ref, without = None, set()
        for a in sorted(attrs):
            if a.startswith("ref="):
                ref = a[4:]
                attrs.discard(a)
            elif a.startswith("no="):
                without = set(a[3:].split(","))
                attrs.discard(a)
                if without - set(INSTRUMENTS) or not a[3:]:
                    raise ListError(path, lineno, f"unknown instrument in {a!r} (known: {', '.join(INSTRUMENTS)})")
        if attrs - ATTRS:
            raise ListError(path, lineno, f"unknown attribute {sorted(attrs - ATTRS)[0]}")
        if ":" not in sig:
            raise ListError(path, lineno, f"signature {sig!r} lacks ':'")
        res, args = sig.split(":", 1)
        internal = "internal" in attrs
        if res not in RESULTS or (res == "x" and not internal):
            raise ListError(path, lineno, f"bad result letter in {sig!r}")
        for a in args:
            if a not in ARGS and not (a == "r" and internal):
                raise ListError(path, lineno, f"bad argument letter {a!r} in {sig!r}")
        if internal and (without or "exact" in attrs):
            raise ListError(path, lineno, "exact and no= describe public functions only")
        rows.append({"name": name, "res": res, "args": args, "sig": sig,
                     "errno": "errno" in attrs, "internal": internal, "exact": "exact" in attrs,
                     "ref": ref, "without": without,
                     "line": lineno})
    public = [r for r in rows if not r["internal"]]
    by_name = {r["name"]: r for r in public}
    for r in rows:
        if r["ref"] is None:
            continue
        target = by_name.get(r["ref"])
        if target is None or target["ref"] is not None or target is r:
            raise ListError(path, r["line"], f"ref={r['ref']} must name another public function without a ref")
    for a, b in zip(public, public[1:]):
        if a["name"].encode() >= b["name"].encode():
            raise ListError(path, b["line"], f"{b['name']} must sort after {a['name']} (ordinals follow byte order)")
    return rows


def parse(path):
    with open(path, encoding="ascii") as fh:
        return parse_lines(fh.readlines(), path)


def public_names(path):
    return [r["name"] for r in parse(path) if not r["internal"]]


# frame/measures.list: how each public function is measured, one declaration a line
# (name, instrument, key=value facts or bare flags).  parse_measures returns the
# declarations as dicts (name, instrument, facts: a dict, line), checked against the
# export list's rows: a known instrument and known facts, a public function, one
# declaration per function and instrument, numbers that C++ reads as the same double.
MEASURES = {
    "oracle": {"mpfr": "key", "x": "ranges", "y": "ranges", "edges": "numbers", "orders": "integers",
               "excluded": "key", "integral_y": "flag"},
    "relation": {"kind": "key", "of": "key", "order": "integers", "modes": "key"},
    "bench": {"label": "text", "x": "range", "y": "range", "x_draw": "key", "y_draw": "key", "seq": "symbol",
              "glibc": "symbol"},
    "bench64": {"label": "text", "x": "range", "y": "range"},
    "bound": {"error": "key", "points": "generator", "checks": "checks", "floor": "symbol", "reference": "symbol"},
}
REQUIRED = {"oracle": ("mpfr",), "relation": ("kind",), "bench": ("label",), "bench64": ("label", "x"), "bound": ("error", "points", "checks")}
# korvex-stress's identities; the kinds that compare with a second function need one
# (a wrapper's is its ref= unless of= names it).
RELATION_KINDS = ("wrapper", "odd", "even", "negated_order", "order_parity", "fixed_order", "sign_of_arg")
RELATION_MODES = ("all", "symmetric")
# korvex-bench's draws of an argument: uniform on [lo, hi], log-uniform, the magnitude
# uniform with a random sign, rounded to an integer; its sequences by their prefix.
BENCH_DRAWS = ("uniform", "log", "sym", "integral")
BENCH_SEQS = ("bare_", "floor_")
# korvex-bench64's row kinds: the signatures it can time
BENCH64_KINDS = {"d:d": "d", "f:f": "f", "d:dd": "D", "f:ff": "F"}
# korvex-ulp --check's error kinds (tools/ulp/bounds.h) and control words: rounding
# (N, D, U, Z) and precision
BOUND_ERRORS = ("relative", "scaled", "absolute", "rounded", "exact", "bits", "quotient")
# the kinds with an error bound; rounded, exact and bits allow no miss at all, which a
# function with no=bound (measured without a bound) may still have
BOUNDED_ERRORS = ("relative", "scaled", "absolute", "quotient")
BOUND_CWS = tuple(f"R{m}{p}" for p in (64, 53, 24) for m in "NDUZ")
_PARAM = re.compile(r"[-+\w.]+$")
# instruments a function may have several lines of (different ones)
SEVERAL = {"relation", "bench", "bench64", "bound"}
_NUMBER = re.compile(r"-?(?:0x[0-9a-fA-F]+(?:\.[0-9a-fA-F]*)?p[-+]?\d+|\d+(?:\.\d*)?(?:e[-+]?\d+)?f?|max)$")
_KEY = re.compile(r"[a-z_][a-z0-9_]*$")


def _numbers(text):
    return text.split(",") if text else []


def parse_measures_lines(lines, rows, path="measures.list"):
    public = {r["name"]: r for r in rows if not r["internal"]}
    decls, seen = [], set()
    for lineno, fields in _fields(lines, path, "name instrument [facts]"):
        name, inst = fields[0], fields[1]
        if inst not in MEASURES:
            raise ListError(path, lineno, f"unknown instrument {inst!r} (known: {', '.join(MEASURES)})")
        if name not in public:
            raise ListError(path, lineno, f"{name} is not a public function of frame/exports.list")
        what = (name, inst) if inst not in SEVERAL else (name, inst, " ".join(fields[2:]))
        if what in seen:
            raise ListError(path, lineno, f"a second {inst} line for {name}" + (" with these facts" if inst in SEVERAL else ""))
        seen.add(what)
        facts = {}
        for f in fields[2:]:
            key, _, value = f.partition("=")
            kind = MEASURES[inst].get(key)
            if kind is None:
                raise ListError(path, lineno, f"unknown fact {key!r} for {inst}")
            if key in facts:
                raise ListError(path, lineno, f"{key} given twice")
            if (kind == "flag") != (value == "" and "=" not in f):
                raise ListError(path, lineno, f"{key} {'takes no value' if kind == 'flag' else 'needs a value'}")
            if kind == "key" and not _KEY.match(value):
                raise ListError(path, lineno, f"bad name {value!r} in {key}")
            if kind == "symbol" and not re.match(r"[A-Za-z_]\w*$", value):
                raise ListError(path, lineno, f"bad symbol {value!r} in {key}")
            if kind == "generator":
                gen, colon, params = value.partition(":")
                if not _KEY.match(gen) or not colon or not all(
                        _PARAM.match(v) for p in params.split(",") for v in p.split("/")):
                    raise ListError(path, lineno, f"bad points {value!r} (GENERATOR:P,P/P/P,...)")
            if kind == "checks":
                for c in value.split(","):
                    cw, _, bound = c.partition(":")
                    if cw not in BOUND_CWS or not _NUMBER.match(bound):
                        raise ListError(path, lineno, f"bad check {c!r} (CW:BOUND, CW one of {', '.join(BOUND_CWS)})")
            if kind == "text" and (not value or '"' in value or "\\" in value):
                raise ListError(path, lineno, f"{key} is empty or holds a quote or backslash")
            if kind == "range" and "," in value:
                raise ListError(path, lineno, f"{key} takes one range")
            if kind in ("ranges", "range"):
                for r in value.split(","):
                    ends = r.split(":")
                    if len(ends) != 2 or not all(_NUMBER.match(e) for e in ends):
                        raise ListError(path, lineno, f"bad range {r!r} in {key} (LO:HI)")
            if kind == "numbers" and not all(_NUMBER.match(v) for v in _numbers(value)):
                raise ListError(path, lineno, f"bad number in {key}={value}")
            if kind == "integers" and not all(re.match(r"-?\d+$", v) for v in _numbers(value)):
                raise ListError(path, lineno, f"bad integer in {key}={value}")
            facts[key] = True if kind == "flag" else value
        for key in REQUIRED[inst]:
            if key not in facts:
                raise ListError(path, lineno, f"{inst} line without {key}=")
        if inst == "oracle" and "x" not in facts and "y" not in facts:
            raise ListError(path, lineno, "oracle line without x= or y= ranges")
        if inst == "oracle" and "oracle" in public[name]["without"]:
            raise ListError(path, lineno, f"{name} has no=oracle in frame/exports.list")
        if inst == "relation":
            kind = facts["kind"]
            if kind not in RELATION_KINDS:
                raise ListError(path, lineno, f"unknown relation kind {kind!r} (known: {', '.join(RELATION_KINDS)})")
            if facts.get("modes", "all") not in RELATION_MODES:
                raise ListError(path, lineno, f"modes must be one of {', '.join(RELATION_MODES)}")
            if "order" in facts and "," in facts["order"]:
                raise ListError(path, lineno, "a relation has one order")
            if kind == "wrapper" and "of" not in facts:
                if public[name]["ref"] is None:
                    raise ListError(path, lineno, f"a wrapper needs of= or a ref= of {name} in frame/exports.list")
                facts["of"] = public[name]["ref"]
            elif kind == "wrapper" and public[name]["ref"] not in (None, facts["of"]):
                raise ListError(path, lineno, f"of={facts['of']} but frame/exports.list says ref={public[name]['ref']}")
            if (kind in ("wrapper", "fixed_order")) != ("of" in facts):
                raise ListError(path, lineno, f"a {kind} relation {'needs' if kind == 'fixed_order' else 'takes no'} of=")
            if "of" in facts and facts["of"] not in public:
                raise ListError(path, lineno, f"{facts['of']} is not a public function of frame/exports.list")
        if inst == "bound":
            if facts["error"] not in BOUND_ERRORS:
                raise ListError(path, lineno, f"error must be one of {', '.join(BOUND_ERRORS)}")
            if facts["error"] in BOUNDED_ERRORS and "bound" in public[name]["without"]:
                raise ListError(path, lineno, f"{name} has no=bound in frame/exports.list")
            if (facts["error"] == "scaled") != ("floor" in facts):
                raise ListError(path, lineno, "a scaled error needs floor=, and only it takes one")
        if inst in ("bench", "bench64") and "bench" in public[name]["without"]:
            raise ListError(path, lineno, f"{name} has no=bench in frame/exports.list")
        if inst == "bench":
            for arg in ("x", "y"):
                if facts.get(f"{arg}_draw", "uniform") not in BENCH_DRAWS:
                    raise ListError(path, lineno, f"{arg}_draw must be one of {', '.join(BENCH_DRAWS)}")
                if f"{arg}_draw" in facts and arg not in facts:
                    raise ListError(path, lineno, f"{arg}_draw without {arg}=")
            if "seq" in facts and not facts["seq"].startswith(BENCH_SEQS):
                raise ListError(path, lineno, f"seq={facts['seq']}: a sequence is bare_NAME or floor_NAME")
        if inst == "bench64":
            kind = BENCH64_KINDS.get(public[name]["sig"])
            if kind is None:
                raise ListError(path, lineno, f"korvex-bench64 times {', '.join(BENCH64_KINDS)}, not {public[name]['sig']}")
            if (kind in "DF") != ("y" in facts):
                raise ListError(path, lineno, f"{name} ({public[name]['sig']}) {'needs' if kind in 'DF' else 'takes no'} y=")
            facts["kind"] = kind
        decls.append({"name": name, "instrument": inst, "facts": facts, "line": lineno})
    return decls


def parse_measures(path, rows):
    with open(path, encoding="ascii") as fh:
        return parse_measures_lines(fh.readlines(), rows, path)


def measures_path(list_path):
    """frame/measures.list, beside the export list."""
    return os.path.join(os.path.dirname(os.path.abspath(list_path)), "measures.list")
