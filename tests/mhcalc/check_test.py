#!/usr/bin/env python3
"""Black-box tests of mhcalc -c: checksum files written by md5sum, sha1sum,
sha256sum, sha224sum, sha384sum, sha512sum, b2sum (plain and --tag), b3sum and
rhash (SFV) are verified with the messages and exit codes that the peer's own
-c gives for the same file (b3sum's own complaints excepted: mhcalc keeps
coreutils'); saved reports, built here byte for byte as the window writes
them, are verified too.

Usage: check_test.py MHCALC RESULT_XML (writes GoogleTest-style XML)."""
import hashlib
import os
import random
import subprocess
import sys
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import check_lists
from harness import ABC, LABELS, MHCALC, Run, RunCommand, RunTests, WriteFile

MALFORMED = "this line is not a checksum\n"
CHECK_OPTIONS = [[], ["--quiet"], ["--status"], ["--strict"], ["-w"], ["--ignore-missing"], ["--strict", "-w"],
                 ["--quiet", "-w"], ["-w", "--status"]]


def MakeDownloads(work, names):
    generator = random.Random(13)
    for i, name in enumerate(names):
        WriteFile(os.path.join(work, name), generator.randbytes(1000 * i + 7))


def Spoil(work, corrupt, gone, listName):
    """After the list was written: one file changed, one deleted, one bad line added."""
    path = os.path.join(work, corrupt)
    data = bytearray(open(path, "rb").read())
    data[len(data) // 2] ^= 0x40
    WriteFile(path, bytes(data))
    os.remove(os.path.join(work, gone))
    with open(os.path.join(work, listName), "a") as f:
        f.write(MALFORMED)


def PeerCheck(peer, args, work):
    """The peer's -c output with its name in the messages replaced by ours."""
    code, out, err = RunCommand(peer + ["-c"] + args, cwd=work)
    prefix = os.path.basename(peer[0]) + ":"
    err = "".join("mhcalc:" + line[len(prefix):] if line.startswith(prefix) else line
                  for line in err.splitlines(True))
    return code, out, err


def ExpectSameAsPeer(peer, args, work, forcedAlgorithm=None):
    ours = Run((["-a", forcedAlgorithm] if forcedAlgorithm else []) + ["-c"] + args, cwd=work)
    theirs = PeerCheck(peer, args, work)
    assert ours == theirs, "%r %r\nmhcalc: %r\npeer:   %r" % (peer, args, ours, theirs)
    return ours


# (peer that writes and checks, name of the list: the names download pages
# give them, which say the algorithm where the hash's length does not)
PEER_LISTS = [
    (["md5sum"], "list.md5"),
    (["sha1sum"], "list.sha1"),
    (["sha256sum"], "list.sha256"),
    (["md5sum", "--tag"], "list.md5"),
    (["sha1sum", "--tag"], "list.sha1"),
    (["sha256sum", "--tag"], "list.sha256"),
    (["sha256sum"], "SHA256SUMS"),
    (["sha512sum"], "SHA512SUMS"),
    (["sha512sum"], "CHECKSUM.SHA512"),
    (["sha512sum", "--tag"], "list.sha512"),
    (["sha384sum"], "list.sha384"),
    (["sha384sum", "--tag"], "SHA384SUMS"),
    (["sha224sum"], "SHA224SUMS"),
    (["b2sum"], "b2sums"),
    (["b2sum"], "image.iso.b2"),
    (["b2sum", "--tag"], "B2SUMS"),
]


def TestPeerListsCheckLikeThePeer(work):
    names = ["good1.bin", "good two.bin", "back\\slash.bin", "new\nline.bin", "corrupt.bin", "gone.bin"]
    for peer, listName in PEER_LISTS:
        MakeDownloads(work, names)
        code, out, _ = RunCommand(peer + names, cwd=work)
        assert code == 0
        WriteFile(os.path.join(work, listName), out)
        Spoil(work, "corrupt.bin", "gone.bin", listName)
        for options in CHECK_OPTIONS:
            code, out, err = ExpectSameAsPeer([peer[0]], options + [listName], work)
            assert code == 1, (peer, options, code)
            if options == []:
                assert out == ("good1.bin: OK\ngood two.bin: OK\nback\\slash.bin: OK\n\\new\\nline.bin: OK\n"
                               "corrupt.bin: FAILED\ngone.bin: FAILED open or read\n"), out
                assert err == ("mhcalc: gone.bin: No such file or directory\n"
                               "mhcalc: WARNING: 1 line is improperly formatted\n"
                               "mhcalc: WARNING: 1 listed file could not be read\n"
                               "mhcalc: WARNING: 1 computed checksum did NOT match\n"), err
        for name in names:
            os.path.exists(os.path.join(work, name)) and os.remove(os.path.join(work, name))


def TestListsThatNameNoAlgorithm(work):
    """A list whose name says nothing: BSD tags say the algorithm, and a bare
    hash's length says SHA-224, SHA-384 or SHA-512 as their tools write them
    (only -w's wording differs from the tool's, which knows its algorithm)."""
    names = ["good1.bin", "corrupt.bin"]
    for peer in [["sha512sum"], ["sha384sum"], ["sha224sum"], ["sha512sum", "--tag"], ["b2sum", "--tag"]]:
        MakeDownloads(work, names)
        code, listed, _ = RunCommand(peer + names, cwd=work)
        assert code == 0
        WriteFile(os.path.join(work, "list.txt"), listed)
        Spoil(work, "corrupt.bin", "good1.bin", "list.txt")
        WriteFile(os.path.join(work, "good1.bin"), open(os.path.join(work, "corrupt.bin"), "rb").read())
        ExpectSameAsPeer([peer[0]], ["list.txt"], work)


def TestB3sumListsCheckLikeB3sum(work):
    """b3sum's lists, under the names they are published with: what b3sum -c
    prints and its exit code, for every file OK and for one corrupted; b3sum
    writes no summary, mhcalc coreutils' warning. Names with a backslash or a
    line feed are escaped as b3sum escapes them, a carriage return kept."""
    names = ["good1.bin", "good two.bin", "back\\slash.bin", "new\nline.bin", "carriage\rreturn.bin",
             "corrupt.bin"]
    MakeDownloads(work, names)
    code, listed, _ = RunCommand(["b3sum"] + names, cwd=work)
    assert code == 0 and "  new\\nline.bin\n" in listed and "  carriage\rreturn.bin\n" in listed, listed
    for listName in ["list.blake3", "B3SUMS", "release.b3"]:
        WriteFile(os.path.join(work, listName), listed)
    for spoiled in [False, True]:
        if spoiled:
            Spoil(work, "corrupt.bin", "good1.bin", "unused")
            WriteFile(os.path.join(work, "good1.bin"), open(os.path.join(work, "good two.bin"), "rb").read())
        for listName in ["list.blake3", "B3SUMS", "release.b3"]:
            for options in [[], ["--quiet"]]:
                ours = Run(["-c"] + options + [listName], cwd=work)
                theirs = RunCommand(["b3sum", "-c"] + options + [listName], cwd=work)
                assert ours[:2] == theirs[:2], (listName, options, ours, theirs)
                warning = "mhcalc: WARNING: %d computed checksums did NOT match\n" % 2 if spoiled else ""
                assert ours[2] == warning, ours
        assert Run(["-c", "-a", "blake3", "list.blake3"], cwd=work)[:2] == RunCommand(
            ["b3sum", "-c", "list.blake3"], cwd=work)[:2]
    # Under a name that says nothing, a bare 64-digit hash is SHA-256's.
    WriteFile(os.path.join(work, "list.txt"), listed)
    code, out, err = Run(["-c", "list.txt"], cwd=work)
    assert code == 1 and out.count(": FAILED\n") == len(names), out


def TestSfvFromRhash(work):
    names = ["good1.bin", "good two.bin", "corrupt.bin", "gone.bin"]
    expectedOut = "good1.bin: OK\ngood two.bin: OK\ncorrupt.bin: FAILED\ngone.bin: FAILED open or read\n"
    expectedErr = ("mhcalc: gone.bin: No such file or directory\n"
                   "mhcalc: WARNING: 1 line is improperly formatted\n"
                   "mhcalc: WARNING: 1 listed file could not be read\n"
                   "mhcalc: WARNING: 1 computed checksum did NOT match\n")
    MakeDownloads(work, names)
    code, sfv, _ = RunCommand(["rhash", "--sfv"] + names, cwd=work)
    assert code == 0 and sfv.startswith(";"), sfv
    # The same lines in a file whose name says nothing are read as SFV too.
    for listName in ["list.sfv", "list.txt"]:
        WriteFile(os.path.join(work, listName), sfv)
    Spoil(work, "corrupt.bin", "gone.bin", "list.sfv")
    with open(os.path.join(work, "list.txt"), "a") as f:
        f.write(MALFORMED)
    for listName in ["list.sfv", "list.txt"]:
        assert Run(["-c", listName], cwd=work) == (1, expectedOut, expectedErr), listName
    code, out, err = Run(["-c", "-w", "list.sfv"], cwd=work)
    assert out == expectedOut, out
    assert "mhcalc: list.sfv: %d: improperly formatted CRC32 checksum line\n" % (sfv.count("\n") + 1) in err, err


HASH_A = "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"

# Lists compared line by line with what sha256sum -c makes of them.
LINE_CASES = [
    "",
    "# only a comment\n\n",
    HASH_A + "  a\r\n",
    HASH_A.upper() + "  a\n",
    HASH_A + " a\n" + HASH_A + "\ta\n" + HASH_A + " *a\n" + "   " + HASH_A + "  a\n",
    HASH_A + "  ./a\n" + HASH_A + "  a\n" + HASH_A + "  a",
    HASH_A + "  b\n" + HASH_A + "  missing\n",
    HASH_A + "  missing\n",
    "\\" + HASH_A + "  back\\\\slash\n" + "\\" + HASH_A + "  bad\\escape\n",
    "\\" + HASH_A + "  new\\nline\n",
    "SHA256 (a) = " + HASH_A + "\nSHA256(a)= " + HASH_A + "\nSHA256 (b) =" + HASH_A + "\n",
    HASH_A[:63] + "  a\n" + HASH_A + "\n" + " \n" + HASH_A + "  \n" + "MD5 (a) = " + HASH_A[:32] + "\n",
]


def TestListLinesLikeSha256sum(work):
    for name, data in [("a", b"a"), ("b", b"b"), ("back\\slash", b"a"), ("new\nline", b"x")]:
        WriteFile(os.path.join(work, name), data)
    for i, lines in enumerate(LINE_CASES):
        WriteFile(os.path.join(work, "case%d" % i), lines)
        for options in CHECK_OPTIONS:
            ExpectSameAsPeer(["sha256sum"], options + ["case%d" % i], work, forcedAlgorithm="sha256")
    # From standard input: the same lines, "standard input" in the messages.
    for options in [[], ["-w"]]:
        ours = Run(["-a", "sha256", "-c"] + options + ["-"], stdin=LINE_CASES[-1], cwd=work)
        theirs = RunCommand(["sha256sum", "-c"] + options + ["-"], stdin=LINE_CASES[-1], cwd=work)
        assert ours[0] == theirs[0] and ours[1] == theirs[1], (ours, theirs)
        assert ours[2] == theirs[2].replace("sha256sum:", "mhcalc:"), (ours, theirs)
        assert "mhcalc: 'standard input': 1: improperly formatted SHA256 checksum line" in ours[2] or not options


def TestOneListOfManyAlgorithms(work):
    for name in ["one", "two"]:
        WriteFile(os.path.join(work, name), name * 1000)
    code, tagged, _ = Run(["--tag", "-a", "all", "one", "two"], cwd=work)
    assert code == 0 and tagged.count("\n") == 32
    WriteFile(os.path.join(work, "all.txt"), tagged)
    expected = "".join("%s: OK\n" % name for name in ["one"] * 16 + ["two"] * 16)
    assert Run(["-c", "all.txt"], cwd=work) == (0, expected, "")
    WriteFile(os.path.join(work, "two"), "changed")
    code, out, err = Run(["-c", "--quiet", "all.txt"], cwd=work)
    assert (code, out, err) == (1, "two: FAILED\n" * 16, "mhcalc: WARNING: 16 computed checksums did NOT match\n")
    # A bare MD4 hash reads as MD5 unless the list's name or -a says otherwise.
    _, md4, _ = Run(["-a", "md4", "one"], cwd=work)
    for listName in ["list.md4", "list"]:
        WriteFile(os.path.join(work, listName), md4)
    assert Run(["-c", "list.md4"], cwd=work) == (0, "one: OK\n", "")
    assert Run(["-c", "list"], cwd=work)[:2] == (1, "one: FAILED\n")
    assert Run(["-c", "-a", "md4", "list"], cwd=work) == (0, "one: OK\n", "")


def Report(input, results, lineEnd="\r\n"):
    """saved.txt as the window writes it: no line end after the last line."""
    rule = "=" * 95
    text = rule + lineEnd + "Input: " + input + lineEnd + rule + lineEnd
    for label, result in zip(LABELS, results):
        text += "%-10s: %s" % (label, result) + lineEnd
    return text + rule + lineEnd + "Generated by Morvane's Hash Calculator"


def ReportLines(input, verdicts):
    return "".join("%s (%s): %s\n" % (input, label, verdict) for label, verdict in zip(LABELS, verdicts))


def TestSavedReports(work):
    download = os.path.join(work, "download.bin")
    WriteFile(download, "abc")
    report = os.path.join(work, "saved.txt")
    textReport = Report("abc", ABC)
    assert len(textReport) == 767
    allOk = ["OK"] * 11
    # (report text, exit code, verdicts, stderr)
    cases = [
        (textReport, 0, ("abc", allOk), ""),
        (Report(download, ABC), 0, (download, allOk), ""),
        (Report(download, [r.lower() for r in ABC], "\n") + "\n", 0, (download, allOk), ""),
        (Report("abc", ABC[:8] + ["0" * 40] + ABC[9:]), 1, ("abc", ["OK"] * 8 + ["FAILED"] + ["OK"] * 2),
         "mhcalc: WARNING: 1 computed checksum did NOT match\n"),
        # The path's own text hashes otherwise: a file report checks the file.
        (Report(download + "x", ABC), 1, (download + "x", ["FAILED"] * 11),
         "mhcalc: WARNING: 11 computed checksums did NOT match\n"),
    ]
    for text, code, (input, verdicts), err in cases:
        WriteFile(report, text)
        assert Run(["-c", report]) == (code, ReportLines(input, verdicts), err), text
    WriteFile(report, Report(download, ABC))
    assert Run(["-c", "-a", "md5", report]) == (0, "%s (MD5): OK\n" % download, "")
    WriteFile(download, "abd")
    code, out, err = Run(["-c", "--quiet", report])
    assert (code, out) == (1, ReportLines(download, ["FAILED"] * 11)), out
    WriteFile(report, textReport.replace("CRC16     :", "CRC16    :"))
    code, out, err = Run(["-c", "-w", report])
    assert (code, out) == (1, "")
    assert err == ("mhcalc: %s: 5: improperly formatted checksum line\n"
                   "mhcalc: %s: no properly formatted checksum lines found\n" % (report, report)), err


def TestChecksumFileErrors(work):
    WriteFile(os.path.join(work, "a"), "a")
    WriteFile(os.path.join(work, "good.sha256"), HASH_A + "  a\n")
    code, out, err = Run(["-c", "nothing.md5", "good.sha256", "."], cwd=work)
    assert (code, out) == (1, "a: OK\n"), (code, out)
    assert err == "mhcalc: nothing.md5: No such file or directory\nmhcalc: .: Is a directory\n", err
    # Every list is checked; the status is 0 only when all passed.
    assert Run(["-c", "good.sha256", "good.sha256"], cwd=work) == (0, "a: OK\na: OK\n", "")
    # Short options cluster, as coreutils takes them.
    assert Run(["-cwasha256", "good.sha256"], cwd=work) == (0, "a: OK\n", "")
    assert Run(["-wca", "md5", "good.sha256"], cwd=work)[2].startswith(
        "mhcalc: good.sha256: 1: improperly formatted MD5 checksum line\n")


def Shown(text):
    """A name as the tools print it, in the Latin-1 that RunCommand reads."""
    return text.encode("utf-8").decode("latin-1")


def TestTableOfListsLikeCoreutils(work):
    """Every line's verdict as the table says, and the same output as coreutils
    gives for the list, or for its plain UTF-8 twin where coreutils cannot read
    a byte-order mark or UTF-16."""
    for case in check_lists.Write(work):
        ours = Run(["-c", case.name], cwd=work)
        shown = {check_lists.MISSING: check_lists.UNREADABLE}
        expected = "".join("%s: %s\n" % (Shown(name), shown.get(verdict, verdict)) for name, verdict in case.Verdicts())
        assert ours[1] == expected, (case.name, ours, expected)
        assert ours[0] == 1, (case.name, ours)
        peer = case.peer or ["sha256sum", "-c"]
        code, out, err = RunCommand(peer + [case.plain or case.name], cwd=work)
        theirs = (code, out, err.replace(peer[0] + ":", "mhcalc:").replace(case.plain or case.name, case.name))
        assert ours == theirs, (case.name, ours, theirs)


def Limited(command, memory):
    """The command with its address space limited: memory that grows with the
    input makes it fail."""
    return ["prlimit", "--as=%d" % memory, "--"] + command


MEMORY_LIMIT = 512 << 20


def TestEndlessAndBinaryListsEndAtOnce(work):
    code, out, err = RunCommand(Limited([MHCALC, "-c", "/dev/zero"], MEMORY_LIMIT))
    assert (code, out) == (1, ""), (code, out, err)
    assert err == "mhcalc: /dev/zero: 1: a NUL byte, so no text: the checksum file is read no further\n", err
    # The lines before a NUL keep their verdicts; the list fails.
    WriteFile(os.path.join(work, "a"), "a")
    WriteFile(os.path.join(work, "list"), HASH_A + "  a\n" + HASH_A + "  \0a\n" + HASH_A + "  a\n")
    code, out, err = Run(["-c", "list"], cwd=work)
    assert (code, out) == (1, "a: OK\n"), (code, out, err)
    assert err == "mhcalc: list: 2: a NUL byte, so no text: the checksum file is read no further\n", err


def TestVeryLongLineIsSkippedInBoundedMemory(work):
    """A line of 1 GiB, twice the memory the tool may have, then a good line."""
    WriteFile(os.path.join(work, "a"), "a")
    for options, warning in [([], "mhcalc: WARNING: 1 line is improperly formatted\n"),
                             (["-w"], "mhcalc: 'standard input': 1: improperly formatted checksum line (longer than "
                                      "32768 bytes)\nmhcalc: WARNING: 1 line is improperly formatted\n")]:
        pipeline = "{ head -c %d /dev/zero | tr '\\0' x; printf '\\n%s  a\\n'; } | %s" % (
            1 << 30, HASH_A, " ".join(Limited([MHCALC, "-c"] + options + ["-"], MEMORY_LIMIT)))
        result = subprocess.run(["sh", "-c", pipeline], cwd=work, capture_output=True, timeout=300)
        assert (result.returncode, result.stdout) == (0, b"a: OK\n"), result
        assert result.stderr.decode() == warning, result.stderr


def TestAlgorithmsWeLackAreCountedApart(work):
    WriteFile(os.path.join(work, "a"), "a")
    sha3 = "SHA3-512 (a) = %s\n" % hashlib.sha3_512(b"a").hexdigest()
    WriteFile(os.path.join(work, "mixed.txt"), sha3 + HASH_A + "  a\n" + sha3)
    assert Run(["-c", "mixed.txt"], cwd=work) == (
        0, "a: OK\n", "mhcalc: WARNING: 2 lines in SHA3-512, which is not supported\n")
    assert Run(["-c", "--strict", "mixed.txt"], cwd=work)[0] == 1
    code, out, err = Run(["-c", "-w", "mixed.txt"], cwd=work)
    assert err.startswith("mhcalc: mixed.txt: 1: SHA3-512 is not supported\n"), err
    # Only lines we cannot check: nothing was verified.
    WriteFile(os.path.join(work, "list.sha3-512"), "%s  a\n" % hashlib.sha3_512(b"a").hexdigest())
    WriteFile(os.path.join(work, "RIPEMD160SUMS"), "%s  a\n" % hashlib.sha1(b"a").hexdigest())
    for name, algorithm in [("list.sha3-512", "SHA3-512"), ("RIPEMD160SUMS", "RIPEMD-160")]:
        assert Run(["-c", name], cwd=work) == (
            1, "", "mhcalc: WARNING: 1 line in %s, which is not supported\n"
                   "mhcalc: %s: no checksum line in an algorithm mhcalc has\n" % (algorithm, name)), name
    # With -a, as sha256sum: improperly formatted.
    assert Run(["-c", "-a", "sha256", "mixed.txt"], cwd=work) == RunCommand(
        ["sha256sum", "-c", "mixed.txt"], cwd=work)[:2] + ("mhcalc: WARNING: 2 lines are improperly formatted\n",)


def TestListedDevicesAndPipesAreNotOpened(work):
    os.mkfifo(os.path.join(work, "pipe"))
    WriteFile(os.path.join(work, "list"), "".join("%s  %s\n" % (HASH_A, name) for name in ["/dev/zero", "pipe", "-"]))
    code, out, err = Run(["-c", "list"], cwd=work, stdin="a")
    assert (code, out) == (1, "/dev/zero: FAILED open or read\npipe: FAILED open or read\n-: FAILED open or read\n"), out
    assert err == ("mhcalc: /dev/zero: not a regular file; not opened\nmhcalc: pipe: not a regular file; not opened\n"
                   "mhcalc: ./-: No such file or directory\nmhcalc: WARNING: 3 listed files could not be read\n"), err


def PeerResults(data):
    """The report's result lines Python can compute, by label; the others stay zeros."""
    return {"Adler32": "%08X" % zlib.adler32(data), "CRC32": "%08X" % zlib.crc32(data),
            "MD5": hashlib.md5(data).hexdigest().upper(), "SHA1": hashlib.sha1(data).hexdigest().upper(),
            "SHA256": hashlib.sha256(data).hexdigest().upper()}


def ReportBytes(input, results):
    rule = b"=" * 95
    text = rule + b"\r\nInput: " + input + b"\r\n" + rule + b"\r\n"
    for label, length in zip(LABELS, [8, 4, 4, 8, 8, 32, 32, 32, 40, 40, 64]):
        text += b"%-10s: %s\r\n" % (label.encode(), results.get(label, "0" * length).encode())
    return text + rule + b"\r\nGenerated by Morvane's Hash Calculator"


def TestReportsOfAnyTextVerify(work):
    """The Input as the very bytes the window hashed: ANSI, UTF-8, UTF-16LE with
    bytes 0x0A and 0x0D, a typed path; each result Python can compute verifies."""
    download = os.path.join(work, "download.bin")
    WriteFile(download, "abc")
    # (the Input's bytes, as the verdict shows them: UTF-16LE in UTF-8 where
    # its control bytes tell it; None where only the verdict is looked at)
    inputs = [(b"caf\xe9", b"caf\xe9"), ("caf\xe9".encode("utf-8"), "caf\xe9".encode("utf-8")),
              ("caf\xe9".encode("utf-16-le"), "caf\xe9".encode("utf-8")),
              ("\u010a\u0a0a".encode("utf-16-le"), "\u010a\u0a0a".encode("utf-8")),
              ("a\r\nb".encode("utf-16-le"), None), (b"two\r\nlines", None)]
    report = os.path.join(work, "saved.txt")
    for data, shown in inputs:
        WriteFile(report, ReportBytes(data, PeerResults(data)))
        for label in PeerResults(data):
            code, out, err = Run(["-c", "-a", label, report])
            assert (code, err) == (0, ""), (data, label, code, out, err)
            if shown is not None:
                assert out == (shown + b" (%s): OK\n" % label.encode()).decode("latin-1"), (data, out)
    # A typed path: the text's results, not the file's; and the file's own report.
    path = download.encode()
    WriteFile(report, ReportBytes(path, PeerResults(path)))
    assert Run(["-c", "-a", "md5", report]) == (0, "%s (MD5): OK (the text, not the file)\n" % download, "")
    WriteFile(report, ReportBytes(path, PeerResults(b"abc")))
    assert Run(["-c", "-a", "md5", report]) == (0, "%s (MD5): OK\n" % download, "")
    WriteFile(download, "abd")
    assert Run(["-c", "-a", "md5", report]) == (
        1, "%s (MD5): FAILED\n" % download, "mhcalc: WARNING: 1 computed checksum did NOT match\n")


if __name__ == "__main__":
    sys.exit(RunTests(globals(), "MhcalcCheck"))
