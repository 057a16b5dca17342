#!/usr/bin/env python3
"""scripts/package as a release manager runs it: the zip and the checksums it
writes, checked with coreutils' own sha256sum, and the zip written again from
the same program giving the same bytes.

usage: package_test.py SOURCE_ROOT PROJECT_VERSION OUT_DIR RESULT.xml

The package goes to OUT_DIR instead of dist/. PROJECT_VERSION is the CMake
project's version.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from wine_gui import Results

ENTRIES = ["MorvaneHashCalc.exe", "README.txt", "LICENSE.txt", "SHA256SUMS"]
ENTRY_TIME = (1980, 1, 1, 0, 0, 0)


def SumsCheck(folder):
    """sha256sum -c in the folder: (passed, what it printed)."""
    done = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    return done.returncode == 0, done.stdout.strip()


def main():
    root, version, out_dir, result_path = sys.argv[1:5]
    results = Results("package")
    zip_name = "MorvaneHashCalc-%s-win32.zip" % version
    zip_path = os.path.join(out_dir, zip_name)
    shutil.rmtree(out_dir, ignore_errors=True)

    results.Case("package_script_writes_the_zip")
    done = subprocess.run([os.path.join(root, "scripts/package"), out_dir], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    results.Expect(done.returncode == 0, "scripts/package exited %d:\n%s" % (done.returncode, done.stdout[-3000:]))
    written = sorted(os.listdir(out_dir)) if os.path.isdir(out_dir) else []
    if not results.Expect(written == sorted([zip_name, "SHA256SUMS"]),
                          "expected %s and SHA256SUMS in %s, found %s" % (zip_name, out_dir, written)):
        results.Write(result_path)
        sys.exit(1)

    results.Case("zip_checksum_beside_it_verifies")
    passed, said = SumsCheck(out_dir)
    results.Expect(passed and zip_name in said, "sha256sum -c beside the zip: %s" % said)

    with zipfile.ZipFile(zip_path) as archive:
        infos = archive.infolist()
        results.Case("zip_holds_the_program_readme_licence_and_sums")
        results.Expect([info.filename for info in infos] == ENTRIES,
                       "entries %s, expected %s" % ([info.filename for info in infos], ENTRIES))
        results.Expect(all(info.date_time == ENTRY_TIME for info in infos),
                       "entry dates %s, expected all %s" % ([info.date_time for info in infos], ENTRY_TIME))
        with tempfile.TemporaryDirectory(prefix="morvane-package-") as unpacked:
            archive.extractall(unpacked)

            results.Case("checksums_inside_the_zip_verify")
            passed, said = SumsCheck(unpacked)
            results.Expect(passed and all(name in said for name in ENTRIES[:3]), "sha256sum -c in the zip: %s" % said)

            results.Case("program_in_the_zip_is_the_release_build")
            with open(os.path.join(unpacked, ENTRIES[0]), "rb") as inside, \
                    open(os.path.join(root, "build/release/app/MorvaneHashCalc.exe"), "rb") as built:
                results.Expect(inside.read() == built.read(), "the zip's program differs from build/release's")

            results.Case("texts_are_for_windows_and_carry_the_version")
            with open(os.path.join(unpacked, "README.txt"), "rb") as readme:
                text = readme.read()
            results.Expect(text.count(b"\n") == text.count(b"\r\n") > 0, "README.txt lines do not all end in CR LF")
            results.Expect(("Morvane's Hash Calculator %s" % version).encode() in text and b"@VERSION@" not in text,
                           "README.txt does not name version %s" % version)
            with open(os.path.join(unpacked, "LICENSE.txt"), "rb") as licence:
                text = licence.read()
            results.Expect(b"MIT License" in text and b"the Morvane's Hash Calculator authors" in text,
                           "LICENSE.txt is not the MIT licence of the Morvane's Hash Calculator authors")

    # The dates are fixed (checked above); this holds the order, the attributes and the compression.
    results.Case("zip_written_again_is_byte_identical")
    with open(zip_path, "rb") as first:
        first_bytes = first.read()
    with tempfile.TemporaryDirectory(prefix="morvane-package-again-") as again:
        subprocess.run(["python3", os.path.join(root, "scripts/package-zip.py"),
                        os.path.join(root, "build/release/app/MorvaneHashCalc.exe"),
                        os.path.join(root, "build/release/generated/program_version.h"), again],
                       stdout=subprocess.DEVNULL, check=True)
        with open(os.path.join(again, zip_name), "rb") as second:
            results.Expect(second.read() == first_bytes, "a zip written again from the same program differs from the first")
    sys.exit(1 if results.Write(result_path) else 0)


if __name__ == "__main__":
    main()
