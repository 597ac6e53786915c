#!/usr/bin/env python3
"""Make every global of a relocatable object local except the public names.

    localize.py OBJCOPY READELF PUBLIC_NAMES OBJECT

The member of libkorvex.a is the library's objects linked into one (ld -r); the
shared object's version script hides its internal names, and this does the same
for the archive.  The trap: a COMDAT group's signature symbol must stay global (the
x86 PIC thunks __x86.get_pc_thunk.*, inline functions and constants).  The final
link keeps one copy of each group, perhaps the program's own; a local symbol of a
discarded copy is an error ("defined in discarded section").  Those symbols are
hidden or in korvex's own namespace, so keeping them global exposes nothing.
"""
import re
import subprocess
import sys


def main():
    if len(sys.argv) != 5:
        sys.stderr.write("usage: localize.py OBJCOPY READELF PUBLIC_NAMES OBJECT\n")
        return 2
    objcopy, readelf, names, obj = sys.argv[1:]
    keep = [l.strip() for l in open(names, encoding="ascii") if l.strip()]
    groups = subprocess.run([readelf, "-gW", obj], check=True, capture_output=True, text=True).stdout
    keep += re.findall(r"^COMDAT group section \[\s*\d+\] `[^']*' \[([^\]]+)\]", groups, flags=re.M)
    keep_file = obj + ".keep"
    with open(keep_file, "w", encoding="ascii") as fh:
        fh.write("\n".join(sorted(set(keep))) + "\n")
    subprocess.run([objcopy, f"--keep-global-symbols={keep_file}", obj], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
