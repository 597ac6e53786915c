#!/usr/bin/env python3
"""The release zip, unpacked, read as a Windows user reads it:

    check_zip.py DIR VERSION

- every relative link of its Markdown pages leads to a file of the zip, and a
  '#anchor' to a heading of the page it names;
- README.txt has CR LF line ends only and names VERSION in its first line.
"""
import os
import re
import sys


def slug(heading):
    """The anchor a Markdown renderer gives a heading: lower case, punctuation out,
    blanks to '-'."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        return {slug(m.group(1)) for m in re.finditer(r"^#+\s+(.*)$", f.read(), flags=re.M)}


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    top, version = argv[1], argv[2]
    errors, links = [], 0
    for root, _, files in os.walk(top):
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            page = os.path.join(root, name)
            text = open(page, encoding="utf-8").read()
            # Code spans and blocks hold no links.
            text = re.sub(r"```.*?```|`[^`\n]*`", " ", text, flags=re.S)
            for target in re.findall(r"\]\(([^)\s]+)\)", text):
                if re.match(r"[a-z]+:", target):
                    continue
                links += 1
                file, _, anchor = target.partition("#")
                dest = os.path.normpath(os.path.join(root, file)) if file else page
                where = os.path.relpath(page, top)
                if not os.path.isfile(dest):
                    errors.append(f"{where}: dead link {target}")
                elif anchor and dest.endswith(".md") and anchor not in anchors(dest):
                    errors.append(f"{where}: no heading for {target}")
    readme = open(os.path.join(top, "README.txt"), "rb").read()
    if readme.count(b"\n") != readme.count(b"\r\n") or not readme.endswith(b"\r\n"):
        errors.append("README.txt: not all of its lines end in CR LF")
    first = readme.split(b"\r\n", 1)[0].decode("utf-8", "replace")
    if version not in first.split():
        errors.append(f"README.txt: the first line {first!r} does not name version {version}")
    if errors:
        sys.stderr.write("check_zip: " + "\n  ".join(errors) + "\n")
        return 1
    print(f"{links} relative links, all alive; README.txt in CR LF, version {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
