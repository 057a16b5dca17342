#!/usr/bin/env python3
"""Black-box tests of mhcalc -c: checksum files written by md5sum, sha1sum,
sha256sum (plain and --tag) and rhash (SFV) are verified with the messages and
exit codes that the peer's own -c gives for the same file; saved reports, built
here byte for byte as the window writes them, are verified too.

Usage: check_test.py MHCALC RESULT_XML (writes GoogleTest-style XML)."""
import os
import random
import sys

from harness import ABC, LABELS, Run, RunCommand, RunTests, WriteFile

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


# (peer that writes and checks, extension of the list)
PEER_LISTS = [
    (["md5sum"], ".md5"),
    (["sha1sum"], ".sha1"),
    (["sha256sum"], ".sha256"),
    (["md5sum", "--tag"], ".md5"),
    (["sha1sum", "--tag"], ".sha1"),
    (["sha256sum", "--tag"], ".sha256"),
    (["sha256sum"], "SUMS"),
]


def TestPeerListsCheckLikeThePeer(work):
    names = ["good1.bin", "good two.bin", "back\\slash.bin", "new\nline.bin", "corrupt.bin", "gone.bin"]
    for peer, extension in PEER_LISTS:
        MakeDownloads(work, names)
        listName = ("SHA256" if extension == "SUMS" else "list") + extension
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
    assert code == 0 and tagged.count("\n") == 22
    WriteFile(os.path.join(work, "all.txt"), tagged)
    expected = "".join("%s: OK\n" % name for name in ["one"] * 11 + ["two"] * 11)
    assert Run(["-c", "all.txt"], cwd=work) == (0, expected, "")
    WriteFile(os.path.join(work, "two"), "changed")
    code, out, err = Run(["-c", "--quiet", "all.txt"], cwd=work)
    assert (code, out, err) == (1, "two: FAILED\n" * 11, "mhcalc: WARNING: 11 computed checksums did NOT match\n")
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


if __name__ == "__main__":
    sys.exit(RunTests(globals(), "MhcalcCheck"))
