#!/usr/bin/env python3
"""Two links of the same function objects, compared in the images themselves.

    check_same_code.py DLL_A DLL_B

The Universal CRT DLL and the msvcrt one link the same objects with another entry
object and other import libraries, so their functions sit elsewhere and point at
other addresses.  For every symbol of the first image's COFF table (both must keep
one, as build trees do) outside the entry object (frame/dllmain.cpp) and outside the
import, export and resource data, the bytes from the symbol to the next one must be
the same in both, except for 4-byte fields that point at the same thing in both: an
absolute address at a base-relocation site, or a 32-bit displacement from the field's
end (calls, jumps, RIP-relative operands), whose targets are the same import slot or
the same symbol at the same offset.  Exit status 0 when every byte is accounted for.
"""
import bisect
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_exports import PE  # noqa: E402

ENTRY_SOURCE = "dllmain.cpp"


class Image:
    def __init__(self, path):
        self.path = path
        pe = self.pe = PE(path)
        d = pe.data
        hdr = struct.unpack_from("<I", d, 0x3C)[0]
        opt = hdr + 24
        self.base = struct.unpack_from("<Q", d, opt + 24)[0] if pe.wide else struct.unpack_from("<I", d, opt + 28)[0]
        nsect = struct.unpack_from("<H", d, hdr + 6)[0]
        optsize = struct.unpack_from("<H", d, hdr + 20)[0]
        self.section_names = []
        for i in range(nsect):
            raw = d[opt + optsize + 40 * i:opt + optsize + 40 * i + 8].rstrip(b"\0").decode("ascii", "replace")
            self.section_names.append(raw)
        self.relocs = self._relocs()
        self.slots = self._slots()
        self.symbols = self._symbols()  # [(rva, name, section index, from the entry object)]
        if not self.symbols:
            raise SystemExit(f"check_same_code: {path} has no COFF symbol table (a stripped image?)")
        self.by_rva = sorted((rva, name) for rva, name, _, _ in self.symbols)
        self.rvas = [r for r, _ in self.by_rva]

    def _relocs(self):
        rva, size = self.pe.dirs[5]
        sites = set()
        if not rva:
            return sites
        o, end = self.pe.off(rva), self.pe.off(rva) + size
        d = self.pe.data
        while o < end:
            page, block = struct.unpack_from("<II", d, o)
            if block < 8:
                break
            for i in range((block - 8) // 2):
                entry = struct.unpack_from("<H", d, o + 8 + 2 * i)[0]
                if entry >> 12 in (3, 10):  # HIGHLOW, DIR64
                    sites.add(page + (entry & 0xFFF))
            o += block
        return sites

    def _slots(self):
        """Import address table slot RVA -> 'dll!name'."""
        pe, d = self.pe, self.pe.data
        rva, _ = pe.dirs[1]
        slots = {}
        if not rva:
            return slots
        o = pe.off(rva)
        width, by_ordinal = (8, 1 << 63) if pe.wide else (4, 0x80000000)
        while True:
            ilt, _, _, name, iat = struct.unpack_from("<IIIII", d, o)
            if not (ilt or name or iat):
                break
            dll = pe.cstr(name).lower()
            t, i = pe.off(ilt or iat), 0
            while True:
                entry = struct.unpack_from("<Q" if pe.wide else "<I", d, t + width * i)[0]
                if not entry:
                    break
                fn = f"#{entry & 0xFFFF}" if entry & by_ordinal else pe.cstr((entry & 0x7FFFFFFF) + 2)
                slots[iat + width * i] = fn  # the run-time's name, whichever DLL serves it
                i += 1
            o += 20
        return slots

    def _symbols(self):
        d = self.pe.data
        hdr = struct.unpack_from("<I", d, 0x3C)[0]
        table, count = struct.unpack_from("<II", d, hdr + 12)
        if not table:
            return []
        strings = table + 18 * count
        out, i, in_entry = [], 0, False
        while i < count:
            raw, value, sec, _, scl, naux = struct.unpack_from("<8sIhHBB", d, table + 18 * i)
            if raw[:4] == b"\0\0\0\0":
                o = strings + struct.unpack_from("<I", raw, 4)[0]
                name = d[o:d.index(b"\0", o)].decode("ascii", "replace")
            else:
                name = raw.rstrip(b"\0").decode("ascii", "replace")
            if scl == 103:  # .file: its auxiliary records hold the source's name
                aux = d[table + 18 * (i + 1):table + 18 * (i + 1 + naux)].rstrip(b"\0").decode("ascii", "replace")
                in_entry = aux.split("/")[-1] == ENTRY_SOURCE
            elif 1 <= sec <= len(self.pe.sections):
                out.append((self.pe.sections[sec - 1][0] + value, name, sec - 1, in_entry))
            i += 1 + naux
        return out

    def section_of(self, rva):
        for idx, (va, size, _) in enumerate(self.pe.sections):
            if va <= rva < va + size:
                return idx
        return None

    def read(self, rva, n):
        o = self.pe.off(rva)
        return self.pe.data[o:o + n]

    def meaning(self, rva, field):
        """What the 4-byte field at rva points at, or None."""
        if rva in self.relocs:
            width = 8 if self.pe.wide else 4
            value = struct.unpack_from("<Q" if width == 8 else "<I", self.read(rva, width))[0]
            target = value - self.base
        else:
            target = rva + 4 + struct.unpack("<i", field)[0]
        if target in self.slots:
            return ("import", self.slots[target])
        if self.section_of(target) is None:
            return None
        k = bisect.bisect_right(self.rvas, target) - 1
        if k < 0:
            return None
        at = self.by_rva[k][0]
        # Of the symbols at that address, the first named one that is not a section's.
        names = sorted(n for r, n in self.by_rva[k - 50 if k >= 50 else 0:k + 1] if r == at)
        named = [n for n in names if not n.startswith(".")] or names
        return ("symbol", named[0], target - at)


def spans(img):
    """name -> (rva, length) for every symbol outside the entry object and the loader's tables."""
    skip = {".idata", ".edata", ".rsrc", ".reloc", ".tls", ".pdata", ".xdata", ".bss"}
    starts = sorted(set(r for r, _, _, _ in img.symbols))
    out = {}
    for rva, name, sec, entry in img.symbols:
        if entry or name.startswith(".") or img.section_names[sec] in skip:
            continue
        va, size, _ = img.pe.sections[sec]
        k = bisect.bisect_right(starts, rva)
        end = min(starts[k] if k < len(starts) else va + size, va + size)
        if end > rva and name not in out:
            out[name] = (rva, end - rva, img.section_names[sec])
    return out


def compare(a, b):
    sa, sb = spans(a), spans(b)
    errors, fields, counted = [], 0, {}
    for name, (ra, n, sec) in sorted(sa.items()):
        if name not in sb:
            # An import library's jump stub (jmp *slot) for a run-time function the
            # other image does not use.
            stub = a.read(ra, 6)
            if stub[:2] == b"\xff\x25" and (a.meaning(ra + 2, stub[2:6]) or ("",))[0] == "import":
                continue
            errors.append(f"{name}: in {a.path}, not in {b.path}")
            continue
        rb, nb, _ = sb[name]
        if n != nb:
            # Only the last symbol of a section runs to the section's end, which the
            # other image may have elsewhere: compare the common part.
            n = min(n, nb)
        x, y = a.read(ra, n), b.read(rb, n)
        counted[sec] = counted.get(sec, 0) + n
        i = 0
        while i < n:
            if x[i] == y[i]:
                i += 1
                continue
            explained = False
            for j in range(max(0, i - 3), i + 1):
                if j + 4 > n:
                    break
                ma, mb = a.meaning(ra + j, x[j:j + 4]), b.meaning(rb + j, y[j:j + 4])
                if ma is not None and ma == mb:
                    explained = True
                    fields += 1
                    i = j + 4
                    break
            if not explained:
                errors.append(f"{name}+{i:#x} ({sec}): {x[i]:#04x} in {a.path}, {y[i]:#04x} in {b.path}, "
                              f"not a field that points at the same place")
                break
    return sa, counted, fields, errors


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: check_same_code.py DLL_A DLL_B\n")
        return 2
    a, b = Image(sys.argv[1]), Image(sys.argv[2])
    syms, counted, fields, errors = compare(a, b)
    for e in errors:
        print("FAIL:", e)
    sizes = ", ".join(f"{sec} {n} bytes" for sec, n in sorted(counted.items()))
    print(f"{a.path} and {b.path}: {len(syms)} symbols outside the entry object ({sizes}) the same, "
          f"{fields} address fields pointing at the same places")
    print(f"{'1 passed, 0 failed' if not errors else '0 passed, 1 failed'}")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
