#!/usr/bin/env python3
"""Every public function in every instrument, as frame/exports.list says.

    tests/check_registry.py [SOURCE_TREE]
    tests/check_registry.py --self-test [SOURCE_TREE]

For each public row of frame/exports.list the check finds, in the tree:
  rows    a case row, float-form pair or call of it in tests/cases/*.cpp
  oracle  its oracle line in frame/measures.list (korvex-ulp's MPFR function, ranges
          and thresholds)
  bound   a bound line in frame/measures.list with an error bound (korvex-ulp --check's
          table; a rounded, exact or bits line allows no miss and is not a bound)
  eval    a reference of korvex-eval --compare: the oracle line's MPFR function of a
          function that no=eval does not exempt
  bench   its bench line in frame/measures.list (a row of korvex-bench)
  page    its name on a page of docs/functions/
An exact function needs no bound row.  A row with ref=NAME (a float form, a Fortran
entry) is measured through NAME: its
oracle, bound and eval reference may be NAME's (where NAME has no entry on purpose,
neither needs one); a float-form pair in tests/cases/float_forms.cpp is against the
entry's ref=, so an entry paired there must have one.  A row with no=a,b has no entry in
those instruments on purpose (the list's comments give the reason); an entry that
appears there all the same is reported too, so that the list stays true.  Status 0
when everything is where it belongs, 1 with one line per fault.

--self-test adds a function the way a developer starts one, `tools/add-export exp2
d:d errno`, in a scratch copy of the files the check reads, and requires the check to
fail it in every instrument, and add-export to warn that the names after exp2 change
their ordinals; then it removes cbrt's oracle line from another copy and requires the
check to fail cbrt's oracle and eval reference (and cbrtf's, taken through cbrt), and
remainder's bench line from a third and requires the check to fail remainder's
benchmark row, and erf's bound lines from a fourth and requires it to fail erf's
bound.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def names_in(files, pattern):
    found = set()
    for path in files:
        with open(path, encoding="utf-8") as fh:
            # Comments name functions too; only code counts.
            text = re.sub(r"//[^\n]*", "", fh.read())
        found.update(m.group(1) for m in re.finditer(pattern, text, re.M))
    return found


PARTS = ("frame/exports.list", "frame/measures.list", "cmake", "tools/add-export", "tests/cases", "docs/functions")


def scratch_copy(src, tmp):
    for part in PARTS:
        there = os.path.join(tmp, part)
        os.makedirs(os.path.dirname(there), exist_ok=True)
        (shutil.copytree if os.path.isdir(os.path.join(src, part)) else shutil.copy)(os.path.join(src, part), there)


def run_check(tree):
    return subprocess.run([sys.executable, os.path.abspath(__file__), tree], capture_output=True, text=True)


def without_lines(src, pattern):
    """The check on a scratch copy whose measures.list lacks the lines PATTERN
    matches: (lines removed, the check's result)."""
    with tempfile.TemporaryDirectory() as tmp:
        scratch_copy(src, tmp)
        path = os.path.join(tmp, "frame", "measures.list")
        with open(path, encoding="ascii") as fh:
            lines = fh.readlines()
        kept = [line for line in lines if not re.match(pattern, line)]
        with open(path, "w", encoding="ascii") as fh:
            fh.writelines(kept)
        return len(lines) - len(kept), run_check(tmp)


def self_test(src):
    with tempfile.TemporaryDirectory() as tmp:
        scratch_copy(src, tmp)
        add = subprocess.run([sys.executable, os.path.join(tmp, "tools", "add-export"), "exp2", "d:d", "errno"],
                             capture_output=True, text=True)
        check = run_check(tmp)
    bad = []
    for what, pattern, lines, want in (
            ("cbrt's oracle line", r"cbrt\s+oracle\b", 1,
             ["FAIL cbrt: no oracle entry", "FAIL cbrt: no eval entry", "FAIL cbrtf: no eval entry (nor has cbrt)"]),
            ("remainder's bench line", r"remainder\s+bench\b", 1, ["FAIL remainder: no bench entry"]),
            ("erf's bound lines", r"erf\s+bound\b", 3, ["FAIL erf: no bound entry"])):
        gone, removed = without_lines(src, pattern)
        got = [line for line in removed.stdout.splitlines() if line.startswith("FAIL")]
        if gone != lines or removed.returncode != 1 or got != want:
            bad.append(f"the check without {what}: status {removed.returncode}, said {removed.stdout!r}")
    if add.returncode != 0 or "exp2 has ordinal 30" not in add.stdout or "names after it (expf" not in add.stderr:
        bad.append(f"add-export exp2: status {add.returncode}, said {add.stdout + add.stderr!r}")
    want = [f"FAIL exp2: no {inst} entry" for inst in ("rows", "oracle", "bound", "eval", "bench", "page")]
    got = [line for line in check.stdout.splitlines() if line.startswith("FAIL")]
    if check.returncode != 1 or got != want:
        bad.append(f"the check with exp2 added: status {check.returncode}, said {check.stdout!r}")
    for line in bad:
        print(f"FAIL {line}")
    print(f"registry self-test: {'passed' if not bad else 'failed'}")
    return 1 if bad else 0


def main():
    args = sys.argv[1:]
    if args and args[0] == "--self-test":
        return self_test(os.path.abspath(args[1] if len(args) > 1 else os.path.join(HERE, "..")))
    src = os.path.abspath(args[0] if args else os.path.join(HERE, ".."))
    sys.path.insert(0, os.path.join(src, "cmake"))
    from exports_list import BOUNDED_ERRORS, INSTRUMENTS, ListError, measures_path, parse, parse_measures  # noqa: E402

    def at(*parts):
        return os.path.join(src, *parts)

    try:
        every = parse(at("frame", "exports.list"))
        measures = parse_measures(measures_path(at("frame", "exports.list")), every)
    except ListError as exc:
        print(f"FAIL {exc}")
        return 1
    rows = [r for r in every if not r["internal"]]
    measured = {d["name"] for d in measures if d["instrument"] == "oracle"}
    cases = glob.glob(at("tests", "cases", "*.cpp"))
    have = {
        "rows": names_in(cases, r'\b(?:ROW|PAIR|call)\(\s*"(\w+)"'),
        "oracle": measured,
        "bound": {d["name"] for d in measures if d["instrument"] == "bound" and d["facts"]["error"] in BOUNDED_ERRORS},
        # what kx_eval.inc gets (cmake/gen_exports.py): --compare's own references
        "eval": {r["name"] for r in rows if r["name"] in measured and r["ref"] is None and "eval" not in r["without"]},
        "bench": {d["name"] for d in measures if d["instrument"] == "bench"},
        "page": names_in(glob.glob(at("docs", "functions", "*.md")), r"`(\w+)`"),
    }
    assert tuple(have) == INSTRUMENTS
    through = {"oracle", "bound", "eval"}  # what a ref= row may take from its function
    paired = names_in([at("tests", "cases", "float_forms.cpp")], r'\bPAIR\(\s*"(\w+)",')
    refs = {r["name"]: r["ref"] for r in every}

    by_name = {r["name"]: r for r in rows}
    faults = []
    for r in rows:
        name, ref = r["name"], r["ref"]
        for inst in INSTRUMENTS:
            own = name in have[inst]
            via = ref is not None and inst in through and (ref in have[inst] or inst in by_name[ref]["without"])
            if inst == "bound" and r["exact"]:
                continue  # korvex-ulp holds an exact function to its oracle on every sample
            if inst in r["without"]:
                if own:
                    faults.append(f"{name}: no={inst} in the list, but it has an entry there")
            elif not (own or via):
                where = f" (nor has {ref})" if ref is not None and inst in through else ""
                faults.append(f"{name}: no {inst} entry{where}")
    for name in sorted(paired):
        if refs.get(name) is None:
            faults.append(f"{name}: paired in float_forms.cpp, but the list gives it no ref= to compare with")
    for f in faults:
        print(f"FAIL {f}")
    print(f"registry: {len(rows)} public functions, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
