#!/usr/bin/env python3
"""korvex-diff finds a difference where there is one, and only there.

    check_diff.py WORKDIR LIBRARY COMMAND...

Copies LIBRARY into WORKDIR/altered/ with one constant changed in its last bit
(ln sqrt(2 pi) of lgamma's asymptotic series, which nothing else uses), then runs
COMMAND (korvex-diff, with its emulator if any) on the original against the copy:
it must exit 1, print lgamma and gamma differences in full with repeat commands,
and count none for exp.  A missing library and a lone operand are usage errors (2).
"""
import os
import re
import struct
import subprocess
import sys


def fail(msg, out=""):
    sys.stderr.write("check_diff: %s\n%s\n" % (msg, out))
    sys.exit(1)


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

    for args, what in (([library], "a lone operand"), ([library, altered + ".missing"], "a missing library")):
        run = subprocess.run(command + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             universal_newlines=True)
        if run.returncode != 2:
            fail("%s: exit status %d, not 2" % (what, run.returncode), run.stdout)
    print("check_diff: differences found in lgamma (%d) and gamma (%d) only" % (rows["lgamma"][1], rows["gamma"][1]))


main()
