#!/usr/bin/env python3
"""Black-box tests of mhcalc: its output against coreutils, Python's zlib and
hashlib and nettle's MD2 and MD4 on random files, standard input, and its errors and exit codes.

Usage: mhcalc_test.py MHCALC RESULT_XML (writes GoogleTest-style XML)."""
import hashlib
import os
import pty
import random
import re
import subprocess
import sys
import zlib

from harness import (ABC, ABC_FURTHER, LABELS, MHCALC, KnownAnswer, KnownResults, Nettle, Run, RunCommand, RunTests,
                     WriteFile)


def ParseBlocks(stdout):
    """{input name: {label: hex}} from mhcalc's output, checking each block's shape."""
    blocks = {}
    for block in stdout.split("\n\n"):
        lines = block.strip("\n").split("\n")
        assert lines[0].startswith("Input: "), "block without Input line: %r" % lines[0]
        assert len(lines) == 12, "block of %d lines" % len(lines)
        results = {}
        for label, line in zip(LABELS, lines[1:]):
            assert line[:12] == "%-10s: " % label, "bad label in %r" % line
            results[label] = line[12:]
        blocks[lines[0][7:]] = results
    return blocks


def Coreutils(tool, path):
    return subprocess.run([tool, path], capture_output=True, check=True).stdout.split()[0].decode().upper()


def PeerResults(path, data):
    peers = {
        "Adler32": "%08X" % zlib.adler32(data),
        "CRC32": "%08X" % zlib.crc32(data),
        "MD5": Coreutils("md5sum", path),
        "SHA1": Coreutils("sha1sum", path),
        "SHA256": Coreutils("sha256sum", path),
    }
    for name, label in (("md2", "MD2"), ("md4", "MD4")):
        peers[label] = Nettle(name, 16)(data).hex().upper()
    return peers


def TestTextAbcIsTheReportExample(work):
    code, out, err = Run(["--string", "abc"])
    assert code == 0 and err == "", (code, err)
    assert out == "Input: abc\n" + "".join("%s: %s\n" % (label.ljust(10), hex) for label, hex in zip(LABELS, ABC)), out


def TestTextCheckValues(work):
    code, out, _ = Run(["--string", "123456789", "--string", ""])
    assert code == 0
    blocks = ParseBlocks(out)
    checks = blocks["123456789"]
    assert [checks[k] for k in LABELS[:5]] == [KnownAnswer("123456789", k) for k in LABELS[:5]], checks
    assert [blocks[""][k] for k in LABELS] == KnownResults(""), blocks[""]


def TestTextIsHashedAsItsBytes(work):
    text = "caf\u00e9 \u00fcber"
    code, out, _ = Run(["--string", text])
    assert code == 0
    results = list(ParseBlocks(out).values())[0]
    assert results["MD5"] == hashlib.md5(text.encode()).hexdigest().upper(), results


def TestRandomFilesMatchPeers(work):
    generator = random.Random(20261213)
    sizes = [0, 1, 15, 16, 55, 56, 63, 64, 65, 127, 128, 5553, 65536, 1000003, 3 << 20]
    sizes += [generator.randrange(1, 200000) for _ in range(8)]
    paths, contents = [], {}
    for i, size in enumerate(sizes):
        path = os.path.join(work, "random-%02d-%d.bin" % (i, size))
        data = generator.randbytes(size)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
        contents[path] = data
    code, out, err = Run(paths)
    assert code == 0 and err == "", (code, err)
    blocks = ParseBlocks(out)
    assert list(blocks) == paths, "blocks not in argument order"
    for path in paths:
        for label, expected in PeerResults(path, contents[path]).items():
            got = blocks[path][label]
            assert got == expected, "%s of %s: mhcalc %s, peer %s" % (label, path, got, expected)


def TestStandardInputEqualsFile(work):
    data = random.Random(5).randbytes(300001)
    path = os.path.join(work, "stdin.bin")
    with open(path, "wb") as f:
        f.write(data)
    _, fromFile, _ = Run([path])
    code, fromStdin, err = Run(["-"], stdin=data)
    assert code == 0 and err == ""
    assert ParseBlocks(fromStdin)["-"] == ParseBlocks(fromFile)[path]


def ExpectOneError(args, path, reason, user=None):
    code, out, err = Run(args, user=user)
    assert code == 1, "exit code %d for %s" % (code, reason)
    assert out == "", out
    assert err == "mhcalc: %s: %s\n" % (path, reason), err


def TestMissingFile(work):
    path = os.path.join(work, "no-such-file")
    ExpectOneError([path], path, "No such file or directory")


def TestDirectory(work):
    ExpectOneError([work], work, "Is a directory")


def TestPermissionDenied(work):
    folder = os.path.join(work, "locked")
    os.mkdir(folder)
    os.chmod(folder, 0o755)
    os.chmod(work, 0o755)
    path = os.path.join(folder, "secret")
    with open(path, "wb") as f:
        f.write(b"secret")
    os.chmod(path, 0)
    # root reads anything: run as an unprivileged user then
    user = "nobody" if os.geteuid() == 0 else None
    ExpectOneError([path], path, "Permission denied", user=user)


def SparseAdler32(size, marks):
    """Adler-32 of `size` bytes, zero but for `marks` {offset: bytes}: A is 1
    plus the byte sum, and a byte at offset p adds to B the n - p sums after it."""
    a, b = 1, size
    for offset, mark in marks.items():
        for i, byte in enumerate(mark):
            a += byte
            b += byte * (size - offset - i)
    return ((b % 65521) << 16) | (a % 65521)


def TestBeyondFourGibibytes(work):
    """A sparse file of 4 GiB + 5 bytes with marks on both sides of the 4 GiB
    line: every byte counts, wherever it lies."""
    small = {0: b"first", 700: b"across", 1021: b"ND"}
    assert SparseAdler32(1023, small) == zlib.adler32(b"first" + bytes(695) + b"across" + bytes(315) + b"ND")
    size = (1 << 32) + 5
    marks = {0: b"first", (1 << 32) - 3: b"across", size - 2: b"ND"}
    path = os.path.join(work, "huge")
    with open(path, "wb") as f:
        f.truncate(size)
        for offset, mark in marks.items():
            f.seek(offset)
            f.write(mark)
    code, out, err = Run(["-a", "adler32", path])
    assert (code, err) == (0, ""), (code, err)
    assert out == "%08x  %s\n" % (SparseAdler32(size, marks), path), out


def TestBadInputDoesNotStopTheOthers(work):
    good = []
    for name, data in [("first", b"first"), ("second", b"second")]:
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        good.append(path)
    missing = os.path.join(work, "missing")
    code, out, err = Run([good[0], missing, work, good[1]])
    assert code == 1, code
    blocks = ParseBlocks(out)
    assert list(blocks) == good, list(blocks)
    assert blocks[good[1]]["MD5"] == hashlib.md5(b"second").hexdigest().upper()
    assert err == "mhcalc: %s: No such file or directory\nmhcalc: %s: Is a directory\n" % (missing, work), err


TRICKY_NAMES = ["plain.bin", "with space.bin", "back\\slash.bin", "new\nline.bin", "carriage\rreturn.bin",
                "-dash.bin", "caf\u00e9.bin"]


def MakeFiles(work, names, seed):
    generator = random.Random(seed)
    for i, name in enumerate(names):
        data = generator.randbytes(generator.choice([0, 1, 63, 64, 65, 4099, 100000, 1 << 20]) + i)
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)


# (our options, the peer that prints the same lines, whether its complaints
# are coreutils' too: b3sum words its own)
LINE_PEERS = [
    (["-a", "md5"], ["md5sum"], True),
    (["-a", "sha1"], ["sha1sum"], True),
    (["-a", "sha256"], ["sha256sum"], True),
    (["-a", "sha224"], ["sha224sum"], True),
    (["-a", "sha384"], ["sha384sum"], True),
    (["-a", "sha512"], ["sha512sum"], True),
    (["-a", "blake2b"], ["b2sum"], True),
    (["-a", "blake3"], ["b3sum"], False),
    (["--tag", "-a", "md5"], ["md5sum", "--tag"], True),
    (["--tag", "-a", "SHA-1"], ["sha1sum", "--tag"], True),
    (["--algorithm=sha256", "--tag"], ["sha256sum", "--tag"], True),
    (["--tag", "-a", "SHA-512"], ["sha512sum", "--tag"], True),
    (["--tag", "-a", "sha384"], ["sha384sum", "--tag"], True),
    (["--tag", "-a", "BLAKE2b"], ["b2sum", "--tag"], True),
]


def TestLinesEqualThePeers(work):
    """Byte for byte what md5sum, sha1sum, sha256sum, sha224sum, sha384sum,
    sha512sum, b2sum and b3sum print for the same arguments: escaped names,
    standard input, many files at once in order, a missing file in the middle."""
    names = TRICKY_NAMES + ["many-%02d" % i for i in range(24)]
    MakeFiles(work, names, 11)
    stdin = random.Random(3).randbytes(200003)
    missing = ["missing", "missing one", "it's gone", "gone\nfor good"]
    args = ["--"] + names[:3] + missing[:2] + ["-"] + names[3:] + missing[2:]
    for ours, peer, sameComplaints in LINE_PEERS:
        mine = Run(ours + args, stdin=stdin, cwd=work)
        theirs = RunCommand(peer + args, stdin=stdin, cwd=work)
        theirs = (theirs[0], theirs[1], theirs[2].replace(peer[0] + ":", "mhcalc:") if sameComplaints else mine[2])
        assert mine == theirs, "%r\nmhcalc: %r\npeer:   %r" % (ours, mine, theirs)
        assert mine[0] == 1 and mine[2] == ("mhcalc: missing: No such file or directory\n"
                                            "mhcalc: 'missing one': No such file or directory\n"
                                            "mhcalc: \"it's gone\": No such file or directory\n"
                                            "mhcalc: 'gone'$'\\n''for good': No such file or directory\n"), mine


def TestAllAlgorithmsOfAbc(work):
    """-a all in DigestTable order, the main window's eleven and then the five
    further ones, each algorithm once however often it is named; the values of
    "abc" as the saved report's example shows them and as the standards give them."""
    code, out, err = Run(["-a", "all", "--uppercase", "--string", "abc"])
    assert (code, err) == (0, "") and out == "".join("%s  abc\n" % h for h in ABC + ABC_FURTHER), out
    tags = ["ADLER32", "CRC16", "CRC16CCITT", "CRC32", "CRC32B", "MD2", "MD4", "MD5", "SHA0", "SHA1", "SHA256",
            "SHA224", "SHA384", "SHA512", "BLAKE2b", "BLAKE3"]
    code, out, _ = Run(["--tag"], stdin="abc")
    assert out == "".join("%s (-) = %s\n" % (t, h.lower()) for t, h in zip(tags, ABC + ABC_FURTHER)), out
    # Without -a, the block of the eleven, as the saved report has them.
    code, out, _ = Run(["--string", "abc"])
    assert out == "Input: abc\n" + "".join("%-10s: %s\n" % (l, h) for l, h in zip(LABELS, ABC)), out
    code, out, _ = Run(["-a", "sha256", "-a", "MD5", "-a", "sha-256", "--string", "abc"])
    assert out == "%s  abc\n%s  abc\n" % (ABC[10].lower(), ABC[7].lower()), out


def TestPeersCheckOurLines(work):
    """What -a and --tag print, md5sum, sha1sum, sha256sum, sha224sum,
    sha384sum, sha512sum, b2sum, b3sum and rhash verify."""
    names = [n for n in TRICKY_NAMES if n != "-dash.bin"]
    MakeFiles(work, names, 12)
    checks = [
        (["-a", "md5"], ["md5sum", "-c"]),
        (["-a", "sha1", "--uppercase"], ["sha1sum", "-c"]),
        (["-a", "sha256"], ["sha256sum", "-c"]),
        (["--tag", "-a", "sha256"], ["sha256sum", "-c"]),
        (["--tag", "-a", "md5"], ["md5sum", "-c"]),
        (["-a", "sha224"], ["sha224sum", "-c"]),
        (["--tag", "-a", "sha384"], ["sha384sum", "-c"]),
        (["-a", "sha512", "--uppercase"], ["sha512sum", "-c"]),
        (["--tag", "-a", "sha512"], ["sha512sum", "-c"]),
        (["-a", "blake2b"], ["b2sum", "-c"]),
        (["--tag", "-a", "blake2b"], ["b2sum", "-c"]),
        (["-a", "blake3"], ["b3sum", "-c"]),
    ]
    for ours, peer in checks:
        code, out, _ = Run(ours + names, cwd=work)
        assert code == 0
        WriteFile(os.path.join(work, "list"), out)
        code, out, err = RunCommand(peer + ["list"], cwd=work)
        assert code == 0 and err == "" and out.count(": OK\n") == len(names), (ours, out, err)
    # rhash reads the BSD tags of CRC32, MD4, MD5, SHA1 and SHA256; names without backslashes.
    simple = [n for n in names if "\\" not in n and "\n" not in n and "\r" not in n]
    code, out, _ = Run(["--tag", "-a", "crc32", "-a", "md4", "-a", "md5", "-a", "sha1", "-a", "sha256"] + simple,
                       cwd=work)
    WriteFile(os.path.join(work, "list.bsd"), out)
    code, out, err = RunCommand(["rhash", "-c", "list.bsd"], cwd=work)
    assert code == 0 and "Everything OK" in out and out.count(" OK") == 5 * len(simple) + 1, (out, err)


def RunOnTerminal(command, stdin=None):
    """(stdout, what the terminal on stderr received) of a command."""
    master, slave = pty.openpty()
    process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    received = b""
    while True:
        try:
            piece = os.read(master, 4096)
        except OSError:  # the terminal closes with the last writer
            break
        if not piece:
            break
        received += piece
    os.close(master)
    out = process.stdout.read().decode("latin-1")
    assert process.wait() == 0
    return out, received.decode("latin-1")


def ExpectProgress(terminal, prefix, amount):
    """Lines "\rPREFIX AMOUNT" redrawn in place, then wiped with blanks."""
    assert terminal.startswith("\r" + prefix), repr(terminal[:80])
    draws = terminal.split("\r")[1:-2]
    assert draws and all(re.fullmatch(re.escape(prefix) + amount + " *", d) for d in draws), draws[:3]
    assert re.fullmatch(" +", terminal.split("\r")[-2]) and terminal.endswith("\r"), repr(terminal[-80:])
    return draws


def TestProgressLineOnATerminal(work):
    """MD2 over 32 MiB takes seconds on any processor: its progress shows on a
    terminal, as a percentage for a file and in MiB for a pipe that trickles."""
    data = random.Random(9).randbytes(32 << 20)
    path = os.path.join(work, "big.bin")
    WriteFile(path, data)
    md5 = hashlib.md5(data).hexdigest()
    out, terminal = RunOnTerminal([MHCALC, "-a", "md2", "-a", "md5", path])
    assert out.split("\n")[1] == "%s  %s" % (md5, path), out
    draws = ExpectProgress(terminal, "mhcalc: %s: " % path, r"(\d+)% of 32 MiB")
    percents = [int(d.split(": ")[-1].split("%")[0]) for d in draws]
    assert percents == sorted(percents) and percents[-1] < 100, percents
    # Standard input from a pipe that takes two seconds, whatever the processor.
    feeder = subprocess.Popen([sys.executable, "-c", "import sys, time\n"
                               "for i in range(20):\n"
                               "    sys.stdout.buffer.write(bytes(1 << 20)); sys.stdout.flush(); time.sleep(0.1)\n"],
                              stdout=subprocess.PIPE)
    out, terminal = RunOnTerminal([MHCALC, "-a", "md5"], stdin=feeder.stdout)
    feeder.wait()
    assert out == "%s  -\n" % hashlib.md5(bytes(20 << 20)).hexdigest(), out
    ExpectProgress(terminal, "mhcalc: -: ", r"\d+ MiB")
    # Not on a pipe.
    code, out, err = Run(["-a", "md2", path])
    assert code == 0 and err == "", err


def TestHelpAndManPageNameEveryOption(work):
    options = ["-a", "--algorithm", "--tag", "--uppercase", "--string", "-r", "--recursive", "-b", "--binary", "-t",
               "--text", "-c", "--check", "--ignore-missing", "--quiet", "--status", "--strict", "-w", "--warn",
               "-h", "--help", "--version"]
    code, help, err = Run(["--help"])
    assert code == 0 and err == ""
    manPage = open(os.path.join(os.path.dirname(__file__), "..", "..", "tools", "mhcalc", "mhcalc.1")).read()
    manPage = manPage.replace("\\-", "-").replace("\\fB", "").replace("\\fR", "")
    for option in options:
        assert option in help, "--help does not name " + option
        assert option in manPage, "mhcalc.1 does not name " + option
    for algorithm in LABELS + ["sha224", "sha384", "sha512", "blake2b", "blake3"]:
        assert algorithm.lower() in help and algorithm.lower() in manPage.lower(), algorithm


def TestUsageErrors(work):
    cases = [["--string"], ["--bogus"], ["-a"], ["-a", "sha3-256"], ["--strict", "x"], ["-w"], ["--quiet"],
             ["--status"], ["--ignore-missing"], ["-c", "--tag"], ["-c", "--uppercase"], ["-c", "-a", "md5", "-a", "sha1"],
             ["-c", "-a", "all"], ["-c", "--string", "abc"], ["--tag=x"], ["--text=x"], ["-b", "-c", "x"],
             ["-c", "--text", "x"], ["-c", "-r", "x"], ["--tag", "-t", "x"], ["--recursive=x"]]
    for args in cases:
        code, out, err = Run(args)
        assert code == 2, "exit code %d for %r" % (code, args)
        assert out == "" and err.startswith("mhcalc: "), (args, err)


def TestTextAndBinaryModesAsCoreutils(work):
    """-t/--text and -b/--binary take no value and read the bytes as they are,
    so a script moved from sha256sum prints what it printed: "--text FILE" is
    the file's hash, -b marks the name with '*', the last of the two counts."""
    names = TRICKY_NAMES + ["--text"]
    MakeFiles(work, names, 14)
    for modes in (["-t"], ["--text"], ["-b"], ["--binary"], ["-b", "-t"], ["-t", "--binary"], ["--tag", "-b"]):
        for algorithm, peer in (("sha256", "sha256sum"), ("md5", "md5sum")):
            args = modes + ["--", *names]
            mine = Run(["-a", algorithm] + args, cwd=work)
            theirs = RunCommand([peer] + args, cwd=work)
            assert mine == theirs and mine[0] == 0, "%r\nmhcalc: %r\npeer:   %r" % (modes, mine, theirs)


# A tree whose walk order a reader can check by eye: letters in either case
# together, a subfolder's files where its name stands, '/' before any other
# character, then bytes (so code points) for the rest.
WALKED_TREE = ["top/a/Y/q", "top/a/y1", "top/a/z", "top/a b/x", "top/A.txt", "top/a.txt", "top/b.txt",
               "top/back\\slash", "top/c.txt", "top/new\nline", "top/Z", "top/\u00e9t\u00e9",
               "top/\u65e5\u672c/\u30c7\u30fc\u30bf.txt"]


def MakeTree(work, paths, seed):
    generator = random.Random(seed)
    for path in paths:
        os.makedirs(os.path.join(work, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(work, path), "wb") as f:
            f.write(generator.randbytes(generator.choice([0, 5, 70000])))


def TestRecursiveWalksInTheOrderOfNames(work):
    """-r hashes every file under a folder, in the order above, named from the
    folder as given: byte for byte what the peer prints when given the files
    in that order, in each output form; an empty folder adds nothing."""
    MakeTree(work, WALKED_TREE, 15)
    os.makedirs(os.path.join(work, "top", "C", "empty"))
    for ours, peer in ((["-a", "sha256"], ["sha256sum"]), (["--tag", "-a", "md5"], ["md5sum", "--tag"]),
                       (["-a", "sha1", "-b"], ["sha1sum", "-b"])):
        for given, shown in (("top", WALKED_TREE), ("top/", WALKED_TREE), ("./top", ["./" + p for p in WALKED_TREE])):
            mine = Run(ours + ["-r", given], cwd=work)
            theirs = RunCommand(peer + ["--"] + shown, cwd=work)
            assert mine == theirs and mine[0] == 0, "%r %s\nmhcalc: %r\npeer:   %r" % (ours, given, mine, theirs)
    # The eleven results in blocks, inputs in the same order.
    code, out, err = Run(["-r", "top"], cwd=work)
    assert (code, err) == (0, ""), err
    assert [line[7:] for line in out.split("\n") if line.startswith("Input: ")] == [
        p.split("\n")[0].encode().decode("latin-1") for p in WALKED_TREE], out
    # Files and folders mixed on the command line keep its order; a file is a file with -r too.
    code, out, err = Run(["-r", "-a", "sha256", "top/b.txt", "top/a", "top/A.txt"], cwd=work)
    peer = RunCommand(["sha256sum", "top/b.txt", "top/a/Y/q", "top/a/y1", "top/a/z", "top/A.txt"], cwd=work)
    assert (code, out, err) == peer, (out, peer)


def TestRecursiveLeavesLinksPipesAndLoops(work):
    """Links found in a walk are not followed (one that loops back to its own
    folder, one to a file outside), a pipe is not opened: each is said on
    stderr where the walk meets it, and the run goes on and succeeds. A link
    named on the command line is the user's own: it is followed."""
    MakeTree(work, ["top/a.txt", "top/sub/b.txt", "outside/secret"], 16)
    os.symlink("..", os.path.join(work, "top/sub/loop"))
    os.symlink("../outside/secret", os.path.join(work, "top/c-link"))
    os.mkfifo(os.path.join(work, "top/pipe"))
    code, out, err = Run(["-r", "-a", "sha256", "top"], cwd=work)
    assert code == 0, (code, err)
    assert out == RunCommand(["sha256sum", "top/a.txt", "top/sub/b.txt"], cwd=work)[1], out
    assert err == ("mhcalc: top/c-link: symbolic link, not followed\n"
                   "mhcalc: top/pipe: not a regular file, not opened\n"
                   "mhcalc: top/sub/loop: symbolic link, not followed\n"), err
    os.symlink("top/sub", os.path.join(work, "given"))
    code, out, err = Run(["-r", "-a", "sha256", "given"], cwd=work)
    assert (code, out) == (0, RunCommand(["sha256sum", "given/b.txt"], cwd=work)[1]), (code, out)
    assert err == "mhcalc: given/loop: symbolic link, not followed\n", err


def TestRecursiveGoesOnPastAFolderItCannotRead(work):
    """A folder that cannot be listed is named with the system's reason, the
    rest of the walk is hashed, and the run fails; without -r a folder is an
    error as in coreutils."""
    MakeTree(work, ["top/a.txt", "top/locked/hidden", "top/z.txt"], 17)
    os.chmod(work, 0o755)
    for folder in ("top", "top/locked"):
        os.chmod(os.path.join(work, folder), 0o755)
    os.chmod(os.path.join(work, "top/locked"), 0)
    user = "nobody" if os.geteuid() == 0 else None
    code, out, err = Run(["-r", "-a", "md5", "top"], cwd=work, user=user)
    assert code == 1, code
    assert out == RunCommand(["md5sum", "top/a.txt", "top/z.txt"], cwd=work)[1], out
    assert err == "mhcalc: top/locked: Permission denied\n", err
    code, out, err = Run(["-a", "md5", "top"], cwd=work)
    assert (code, out, err) == (1, "", "mhcalc: top: Is a directory\n"), (code, out, err)


if __name__ == "__main__":
    sys.exit(RunTests(globals(), "Mhcalc"))
