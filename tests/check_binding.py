#!/usr/bin/env python3
"""Checks of a program built against an installed korvex, from the outside.

    check_binding.py pe EXE SOURCE EXPORTS [--by-ordinal]
        every korvex function that SOURCE calls is imported from korvex.dll (by
        ordinal only, with --by-ordinal), and from no other DLL
    check_binding.py elf EXE SOURCE EXPORTS [--qemu-aarch64] [ENV=VALUE ...]
        run EXE with every symbol bound at start: every korvex function that SOURCE
        calls is an undefined symbol of EXE and binds to libkorvex.so (an aarch64
        EXE under qemu-aarch64 with --qemu-aarch64: the loader's settings then go
        to the guest, not to the emulator)
    check_binding.py versioninfo DLL VERSION
        the DLL's VERSIONINFO resource states VERSION (fixed part and strings), and
        its FileDescription the DLL's architecture (32-bit x86 or x86-64)
    check_binding.py debuglink DLL
        the DLL has no debug sections, and its .gnu_debuglink names a file beside it
        whose CRC matches and which holds the debug information of korvex's sources

The functions a source calls are the exported names followed by '(' outside
comments and string literals.
"""
import os
import re
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake"))
from exports_list import ListError, public_names  # noqa: E402

OBJDUMP = "i686-w64-mingw32-objdump"
OBJDUMP64 = "x86_64-w64-mingw32-objdump"


def objdump_for(path):
    """The MinGW objdump that reads PATH: the i686 one knows PE32 only."""
    with open(path, "rb") as f:
        head = f.read(4096)
    if len(head) >= 0x40 and head[:2] == b"MZ":
        (at,) = struct.unpack_from("<I", head, 0x3C)
        if head[at:at + 4] == b"PE\0\0" and struct.unpack_from("<H", head, at + 4)[0] == 0x8664:
            return OBJDUMP64
    return OBJDUMP


def fail(msg):
    sys.stderr.write(f"check_binding: {msg}\n")
    sys.exit(1)


def exported_names(path):
    try:
        return public_names(path)
    except (OSError, ListError) as exc:
        fail(str(exc))


def calls(source, exports):
    text = open(source, encoding="utf-8").read()
    # Comments and string literals hold names too ("exp(1)" in a message).
    text = re.sub(r"/\*.*?\*/|//[^\n]*|\"(\\.|[^\"\\])*\"|'(\\.|[^'\\])*'", " ", text, flags=re.S)
    found = sorted(n for n in exports if re.search(r"(?<![\w.])" + re.escape(n) + r"\s*\(", text))
    if not found:
        fail(f"{source} calls no korvex function")
    return found


def pe_imports(exe):
    """{dll name (lower case): [(ordinal, None) or (None, name)]} from objdump -p."""
    out = subprocess.run([objdump_for(exe), "-p", exe], check=True, capture_output=True, text=True).stdout
    imports, dll = {}, None
    for line in out.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1).lower()
            imports.setdefault(dll, [])
            continue
        if dll is None:
            continue
        m = re.match(r"\s*([0-9a-f]+)\s+([0-9a-f]+)\s+(\S+)", line)
        if m and not line.strip().startswith("vma"):
            # objdump prints "<none>" for an import by ordinal only; the ordinal is
            # then the low bits of the entry itself (the x86-64 objdump prints the
            # second column in hexadecimal, the i686 one in decimal).
            entry = int(m.group(1), 16)
            if m.group(3) == "<none>" and entry >> (len(m.group(1)) * 4 - 1):
                imports[dll].append((entry & 0xFFFF, None))
            else:
                imports[dll].append((None, m.group(3)))  # by name (the hint is not needed)
        elif not line.strip():
            dll = None
    return imports


def check_pe(exe, source, exports_path, by_ordinal):
    exports = exported_names(exports_path)
    ordinal = {n: i + 1 for i, n in enumerate(exports)}
    wanted = calls(source, exports)
    imports = pe_imports(exe)
    ours = imports.get("korvex.dll")
    if ours is None:
        fail(f"{exe} does not import korvex.dll (imports {sorted(imports)})")
    errors = []
    for n in wanted:
        if by_ordinal:
            if (ordinal[n], None) not in ours:
                errors.append(f"{n} is not imported from korvex.dll by ordinal {ordinal[n]} alone")
        elif not any(name == n for _, name in ours):
            errors.append(f"{n} is not imported from korvex.dll by name")
        for dll, entries in imports.items():
            if dll != "korvex.dll" and any(name == n for _, name in entries):
                errors.append(f"{n} is imported from {dll}")
    if errors:
        fail(f"{exe}:\n  " + "\n  ".join(errors))
    print(f"{os.path.basename(exe)}: {len(wanted)} functions imported from korvex.dll"
          + (" by ordinal" if by_ordinal else ""))


QEMU_AARCH64 = ["qemu-aarch64", "-L", "/usr/aarch64-linux-gnu"]


def check_elf(exe, source, exports_path, env_args):
    qemu = env_args[:1] == ["--qemu-aarch64"]
    if qemu:
        env_args = env_args[1:]
    exports = exported_names(exports_path)
    wanted = calls(source, exports)
    nm = "aarch64-linux-gnu-nm" if qemu else "nm"
    dyn = subprocess.run([nm, "-D", "--undefined-only", exe], check=True,
                         capture_output=True, text=True).stdout.split()
    undefined = {s.split("@")[0] for s in dyn}
    missing = [n for n in wanted if n not in undefined]
    if missing:
        fail(f"{exe} does not call {missing}: the compiler computed them itself")
    settings = ["LD_DEBUG=bindings", "LD_BIND_NOW=1"] + list(env_args)
    if qemu:
        command = QEMU_AARCH64 + [a for kv in settings for a in ("-E", kv)] + [exe]
        env = dict(os.environ)
    else:
        command = [exe]
        env = dict(os.environ)
        for kv in settings:
            k, v = kv.split("=", 1)
            env[k] = v
    run = subprocess.run(command, env=env, capture_output=True, text=True)
    bound = {}
    for line in run.stderr.splitlines():
        m = re.search(r"binding file (\S+) \[0\] to (\S+) \[0\]: normal symbol `([^']+)'", line)
        if m and os.path.basename(m.group(1)) == os.path.basename(exe):
            bound[m.group(3)] = m.group(2)
    errors = [f"{n} binds to {bound.get(n, 'nothing')}" for n in wanted
              if not os.path.basename(bound.get(n, "")).startswith("libkorvex.so")]
    if errors:
        fail(f"{exe}:\n  " + "\n  ".join(errors))
    print(f"{os.path.basename(exe)}: {len(wanted)} functions bound to libkorvex.so")


def check_versioninfo(dll, version):
    data = open(dll, "rb").read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        fail(f"{dll} has no VERSIONINFO resource")
    file_ms, file_ls, prod_ms, prod_ls = struct.unpack_from("<4I", data, at + 8)
    parts = [int(p) for p in version.split(".")] + [0]
    want_ms, want_ls = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]
    if (file_ms, file_ls, prod_ms, prod_ls) != (want_ms, want_ls, want_ms, want_ls):
        fail(f"{dll}: VERSIONINFO says {file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}, want {version}")
    def string(key):
        entry = (key + "\0").encode("utf-16-le")
        i = data.find(entry)
        if i < 0:
            fail(f"{dll}: no {key} string")
        j = i + len(entry)
        j += (-(j - at)) % 4  # the value is 32-bit aligned, like the fixed part
        # UTF-16 code units end at an aligned pair of zero bytes.
        k = j
        while data[k:k + 2] != b"\0\0":
            k += 2
        return data[j:k].decode("utf-16-le")

    for key in ("FileVersion", "ProductVersion"):
        value = string(key)
        if value != version:
            fail(f"{dll}: {key} is {value!r}, want {version!r}")
    # The description names the DLL's own architecture.
    description = string("FileDescription")
    want, wrong = ("x86-64", "32-bit") if objdump_for(dll) == OBJDUMP64 else ("32-bit x86", "x86-64")
    if want not in description or wrong in description:
        fail(f"{dll}: FileDescription {description!r} does not name {want} alone")
    print(f"{os.path.basename(dll)}: VERSIONINFO {version}, {description!r}")


def check_debuglink(dll):
    heads = subprocess.run([objdump_for(dll), "-h", dll], check=True, capture_output=True, text=True).stdout
    names = re.findall(r"^\s*\d+\s+(\.\S+)", heads, flags=re.M)
    debug = [n for n in names if n.startswith(".debug")]
    if debug:
        fail(f"{dll} is not stripped: {debug}")
    if ".gnu_debuglink" not in names:
        fail(f"{dll} has no .gnu_debuglink")
    # objcopy -O binary leaves out a debugging section: read objdump's hex dump.
    dump = subprocess.run([objdump_for(dll), "-s", "-j", ".gnu_debuglink", dll], check=True,
                          capture_output=True, text=True).stdout
    link = b"".join(bytes.fromhex("".join(m.group(1).split()))
                    for m in re.finditer(r"^ [0-9a-f]+ ((?:[0-9a-f]{2,8} ){1,4})", dump, flags=re.M))
    name = link[:link.index(b"\0")].decode()
    crc_at = (len(name) + 1 + 3) & ~3
    (crc,) = struct.unpack_from("<I", link, crc_at)
    path = os.path.join(os.path.dirname(dll), name)
    if not os.path.isfile(path):
        fail(f"{dll}: the debug link names {name}, which is not beside it")
    if zlib.crc32(open(path, "rb").read()) != crc:
        fail(f"{dll}: {name} does not match the debug link's CRC")
    info = subprocess.run([objdump_for(dll), "--dwarf=info", path], check=True, capture_output=True, text=True).stdout
    if not re.search(r"DW_AT_name\s*:.*portable/\w+\.cpp", info):
        fail(f"{name} holds no debug information of korvex's own sources")
    print(f"{os.path.basename(dll)}: stripped, debug information in {name}")


def main(argv):
    if len(argv) >= 5 and argv[1] == "pe":
        check_pe(argv[2], argv[3], argv[4], "--by-ordinal" in argv[5:])
    elif len(argv) >= 5 and argv[1] == "elf":
        check_elf(argv[2], argv[3], argv[4], argv[5:])
    elif len(argv) == 4 and argv[1] == "versioninfo":
        check_versioninfo(argv[2], argv[3])
    elif len(argv) == 3 and argv[1] == "debuglink":
        check_debuglink(argv[2])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
