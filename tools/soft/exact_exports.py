#!/usr/bin/env python3
"""The exports of an x87 build that reach no transcendental instruction.

    exact_exports.py LIBRARY EXPORTS_LIST

Reads objdump -d of LIBRARY (an x87 build's libkorvex.so), follows every call and
jump from each exported name through the functions it reaches, and prints, comma
separated, the public exports of EXPORTS_LIST none of whose reachable code holds
f2xm1, fyl2x, fyl2xp1, fpatan, fptan, fsin, fcos or fsincos.  Those exports must
give the soft build's results bit for bit (korvex-soft-check --exact); the others
differ from the unit in the last bit of a transcendental step now and then.
"""
import re
import subprocess
import sys

sys.path.insert(0, __import__("os").path.join(__import__("os").path.dirname(__file__), "..", "..", "cmake"))
from exports_list import parse  # noqa: E402

TRANSCENDENTAL = {"f2xm1", "fyl2x", "fyl2xp1", "fpatan", "fptan", "fsin", "fcos", "fsincos"}


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: exact_exports.py LIBRARY EXPORTS_LIST\n")
        return 2
    text = subprocess.run(["objdump", "-d", "--no-show-raw-insn", sys.argv[1]], check=True,
                          capture_output=True, text=True).stdout
    head = re.compile(r"^[0-9a-f]+ <([^>]+)>:$")
    target = re.compile(r"\b(?:call|jmp|j[a-z]+)\s+[0-9a-f]+ <([^>+@]+)")
    uses, edges, fn = {}, {}, None
    for line in text.splitlines():
        m = head.match(line)
        if m:
            fn = m.group(1)
            uses[fn], edges[fn] = False, set()
            continue
        if fn is None or "\t" not in line:
            continue
        insn = line.split("\t", 1)[1].strip()
        if insn.split(" ", 1)[0] in TRANSCENDENTAL:
            uses[fn] = True
        t = target.search(insn)
        if t and t.group(1) != fn:
            edges[fn].add(t.group(1))

    def reaches(name, seen):
        if name in seen or name not in uses:
            return False
        seen.add(name)
        return uses[name] or any(reaches(n, seen) for n in edges[name])

    rows = [r for r in parse(sys.argv[2]) if not r["internal"]]
    exact = [r["name"] for r in rows if r["name"] in uses and not reaches(r["name"], set())]
    missing = [r["name"] for r in rows if r["name"] not in uses]
    if missing:
        sys.stderr.write(f"exact_exports.py: not in {sys.argv[1]}: {', '.join(missing)}\n")
        return 1
    print(",".join(exact))
    return 0


if __name__ == "__main__":
    sys.exit(main())
