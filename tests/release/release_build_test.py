#!/usr/bin/env python3
"""The release program: the same bytes from two builds of the same sources in
different folders at different times, no time stamp or build folder inside,
and at most SIZE_LIMIT bytes.

usage: release_build_test.py SOURCE_ROOT PROGRAM.exe RESULT.xml

PROGRAM.exe is the one the calling tree built; the two comparison builds copy
the sources (the committed files and any new ones git does not ignore) into
two temporary folders of different depths and build only the program there.
Each build's section and resource sizes go to the test log.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from wine_gui import Results

# The program carries every algorithm of the digest library, each with the
# fast paths that the processor may have: the verify window checks lists in
# all sixteen (SHA-224 to BLAKE3 and their vector code took 61 KiB of the
# 322 KiB).
SIZE_LIMIT = 336 * 1024
PROGRAM = "app/MorvaneHashCalc.exe"


def SourceFiles(root):
    """What git tracks or would track; in a folder that is no git checkout,
    every file outside the build and output folders."""
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if listed.returncode == 0:
        names = listed.stdout.decode().split("\0")
    else:
        names = []
        for folder, subfolders, files in os.walk(root):
            if folder == root:
                subfolders[:] = [name for name in subfolders if name not in ("build", "dist", ".git")]
            names += [os.path.relpath(os.path.join(folder, name), root) for name in files]
    return [name for name in names if name and os.path.isfile(os.path.join(root, name))]


def Build(root, folder):
    """Copies the sources into folder/src, builds the program in folder/build
    and returns its bytes and when the build started."""
    source, build = os.path.join(folder, "src"), os.path.join(folder, "build")
    for name in SourceFiles(root):
        os.makedirs(os.path.dirname(os.path.join(source, name)), exist_ok=True)
        shutil.copy2(os.path.join(root, name), os.path.join(source, name))
    started = time.time()
    for command in (["cmake", "-S", source, "-B", build, "-G", "Ninja",
                     "-DCMAKE_TOOLCHAIN_FILE=%s/cmake/mingw-i686.cmake" % source],
                    ["cmake", "--build", build, "-j", "2", "--target", "MorvaneHashCalc"]):
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            raise AssertionError("%s failed:\n%s" % (" ".join(command), done.stdout[-3000:]))
    with open(os.path.join(build, PROGRAM), "rb") as program:
        return program.read(), started


def Sections(image):
    """(name, file offset, size in the file) of each section of a PE image."""
    header = struct.unpack_from("<I", image, 0x3C)[0]
    count, = struct.unpack_from("<H", image, header + 6)
    optional_size, = struct.unpack_from("<H", image, header + 20)
    table = header + 24 + optional_size
    sections = []
    for i in range(count):
        name, _, _, raw_size, raw_offset = struct.unpack_from("<8sIIII", image, table + 40 * i)
        sections.append((name.rstrip(b"\0").decode(), raw_offset, raw_size))
    return sections


def SectionAt(image, offset):
    for name, start, size in Sections(image):
        if start <= offset < start + size:
            return name
    return "the headers"


RESOURCE_TYPES = {2: "bitmap", 3: "icon image", 5: "dialog", 10: "data", 14: "icon", 16: "version", 24: "manifest"}


def Resources(image):
    """(type, identifier, size) of each resource in a PE image: the leaves of
    the .rsrc section's directory tree (type, identifier, language)."""
    start = next(offset for name, offset, _ in Sections(image) if name == ".rsrc")
    found = []

    def Walk(directory, path):
        named, numbered = struct.unpack_from("<HH", image, start + directory + 12)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", image, start + directory + 16 + 8 * i)
            if target & 0x80000000:
                Walk(target & 0x7FFFFFFF, path + [key])
            else:
                found.append((RESOURCE_TYPES.get(path[0], path[0]), path[1],
                              struct.unpack_from("<I", image, start + target + 4)[0]))
    Walk(0, [])
    return found


def PrintSections(title, image):
    print("%s: %d bytes" % (title, len(image)))
    for name, _, size in Sections(image):
        print("  %-8s %7d" % (name, size))
    for kind, identifier, size in Resources(image):
        print("  resource %s %s: %d" % (kind, identifier, size))


def CheckIdentical(results, first, second):
    if first == second:
        return
    differing = [i for i in range(min(len(first), len(second))) if first[i] != second[i]]
    where = sorted({SectionAt(first, i) for i in differing})
    results.Fail("the two builds differ: %d and %d bytes long, %d bytes differ, the first at offset 0x%x, in %s"
                 % (len(first), len(second), len(differing), differing[0] if differing else min(len(first), len(second)),
                    ", ".join(where) or "the tail"))


def TimeStamp(image):
    header = struct.unpack_from("<I", image, 0x3C)[0]
    return struct.unpack_from("<I", image, header + 8)[0]


def main():
    root, program, result_path = sys.argv[1:4]
    results = Results("release_build")
    with open(program, "rb") as built:
        image = built.read()
    PrintSections(program, image)

    results.Case("program_is_at_most_336_KiB")
    results.Expect(len(image) <= SIZE_LIMIT, "%s is %d bytes, %d over the limit of %d; sections: %s"
                   % (program, len(image), len(image) - SIZE_LIMIT, SIZE_LIMIT,
                      ", ".join("%s %d" % (name, size) for name, _, size in Sections(image))))

    results.Case("pe_header_carries_no_time_stamp")
    results.Expect(TimeStamp(image) == 0, "the PE header's TimeDateStamp is 0x%08x" % TimeStamp(image))

    # Different depths, so a build folder that leaks in shifts everything after it.
    with tempfile.TemporaryDirectory(prefix="morvane-release-a-") as first_folder, \
            tempfile.TemporaryDirectory(prefix="morvane-release-second-build-") as second_parent:
        second_folder = os.path.join(second_parent, "nested")
        builds = []
        results.Case("two_builds_from_copies_of_the_sources")
        try:
            builds = [Build(root, first_folder), Build(root, second_folder)]
        except AssertionError as error:
            results.Fail(str(error))
        if len(builds) == 2:
            (first, first_start), (second, second_start) = builds
            PrintSections(first_folder, first)
            print("second build started %.0f s after the first" % (second_start - first_start))

            results.Case("two_builds_are_byte_identical")
            CheckIdentical(results, first, second)

            results.Case("no_build_folder_in_the_program")
            # The temporary folders' names are unique, so even a part of the path is a leak.
            for image_bytes, texts in ((first, (first_folder, os.path.basename(first_folder))),
                                       (second, (second_folder, os.path.basename(second_parent))),
                                       (image, (root,))):
                for text in texts:
                    results.Expect(text.encode() not in image_bytes, "the program holds the path %s" % text)
    sys.exit(1 if results.Write(result_path) else 0)


if __name__ == "__main__":
    main()
