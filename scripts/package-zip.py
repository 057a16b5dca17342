#!/usr/bin/env python3
"""Writes the release zip of a built program, and its checksums.

usage: package-zip.py PROGRAM.exe VERSION_HEADER OUT_DIR

OUT_DIR receives MorvaneHashCalc-<version>-win32.zip, holding the program,
README.txt, LICENSE.txt and SHA256SUMS for those three, and beside it a
SHA256SUMS for the zip. The same inputs give the same bytes: the entries are
written in a fixed order with a fixed date and fixed permissions.
"""
import hashlib
import os
import re
import sys
import zipfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# The earliest time a zip entry can carry; no build's clock reaches into it.
ENTRY_TIME = (1980, 1, 1, 0, 0, 0)
REGULAR_FILE = 0o100000


def ReadVersion(header):
    with open(header) as source:
        found = re.search(r'#define PROGRAM_VERSION_TEXT "([^"]+)"', source.read())
    if not found:
        sys.exit("package-zip: no PROGRAM_VERSION_TEXT in %s" % header)
    return found.group(1)


def WindowsText(path, version):
    """A text file for Notepad: CR LF lines, the version filled in."""
    with open(path, encoding="utf-8") as source:
        text = source.read().replace("@VERSION@", version)
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def Sums(named):
    """coreutils sha256sum lines: the hash, two spaces (text mode), the name."""
    return "".join("%s  %s\n" % (hashlib.sha256(data).hexdigest(), name) for name, data, _ in named).encode()


def WriteZip(path, entries):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name, date_time=ENTRY_TIME)
            info.create_system = 3  # permissions in the Unix form, whatever builds it
            info.external_attr = (REGULAR_FILE | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)


def main():
    program, header, out_dir = sys.argv[1:4]
    version = ReadVersion(header)
    with open(program, "rb") as source:
        entries = [("MorvaneHashCalc.exe", source.read(), 0o755),
                   ("README.txt", WindowsText(os.path.join(ROOT, "resources/release-readme.txt"), version), 0o644),
                   ("LICENSE.txt", WindowsText(os.path.join(ROOT, "LICENSE"), version), 0o644)]
    entries.append(("SHA256SUMS", Sums(entries), 0o644))
    os.makedirs(out_dir, exist_ok=True)
    name = "MorvaneHashCalc-%s-win32.zip" % version
    path = os.path.join(out_dir, name)
    WriteZip(path, entries)
    with open(path, "rb") as written:
        sums = Sums([(name, written.read(), 0)])
    with open(os.path.join(out_dir, "SHA256SUMS"), "wb") as out:
        out.write(sums)
    print(path)


if __name__ == "__main__":
    main()
