"""frame/exports.list read one way for every script that needs it.

    rows = parse(path)            every row, checked (ListError on the first fault)
    names = public_names(path)    the exported names in ordinal order

A row is a dict: name, res and args (the signature's letters), sig, errno, internal,
exact, ref (the function it is measured through, or None), without (the instruments it has
no entry in, a set of INSTRUMENTS), line (1-based).  The checks: the fields, known
letters and attributes, no name twice, public rows in ascending byte order of the
names, since the ordinals are the row positions; a ref names a public row without a
ref of its own.
"""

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


def parse_lines(lines, path="exports.list"):
    """The rows of the list's lines (as read, newlines or not)."""
    rows = []
    seen = set()
    for lineno, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        fields = text.split()
        if len(fields) < 2:
            raise ListError(path, lineno, "expected: name signature [attributes]")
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
        if internal and (ref or without or "exact" in attrs):
            raise ListError(path, lineno, "exact, ref= and no= describe public functions only")
        rows.append({"name": name, "res": res, "args": args, "sig": sig,
                     "errno": "errno" in attrs, "internal": internal, "exact": "exact" in attrs,
                     "ref": ref, "without": without,
                     "line": lineno})
    public = [r for r in rows if not r["internal"]]
    by_name = {r["name"]: r for r in public}
    for r in public:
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
