#!/usr/bin/env python3
"""Black-box tests of mhcalc: its output against coreutils and Python's zlib and
hashlib on random files, standard input, and its errors and exit codes.

Usage: mhcalc_test.py MHCALC RESULT_XML (writes GoogleTest-style XML)."""
import hashlib
import os
import pwd
import random
import shutil
import subprocess
import sys
import tempfile
import traceback
import zlib
from xml.sax.saxutils import quoteattr

MHCALC = sys.argv[1]
LABELS = ["Adler32", "CRC16", "CRC16CCITT", "CRC32", "CRC32b", "MD2", "MD4", "MD5", "SHA0", "SHA1", "SHA256"]


def Run(args, stdin=None, user=None):
    command = [MHCALC] + args
    if user is not None:
        entry = pwd.getpwnam(user)
        command = ["setpriv", "--reuid=%d" % entry.pw_uid, "--regid=%d" % entry.pw_gid, "--clear-groups"] + command
    result = subprocess.run(command, input=stdin, capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode("latin-1"), result.stderr.decode("latin-1")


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
    try:
        peers["MD4"] = hashlib.new("md4", data).hexdigest().upper()
    except ValueError:
        pass  # OpenSSL 3 keeps MD4 in its legacy provider
    return peers


def TestTextAbcIsTheReportExample(work):
    code, out, err = Run(["--text", "abc"])
    assert code == 0 and err == "", (code, err)
    assert out == (
        "Input: abc\n"
        "Adler32   : 024D0127\n"
        "CRC16     : 9738\n"
        "CRC16CCITT: 514A\n"
        "CRC32     : 352441C2\n"
        "CRC32b    : 648CBB73\n"
        "MD2       : DA853B0D3F88D99B30283A69E6DED6BB\n"
        "MD4       : A448017AAF21D8525FC10AE87AA6729D\n"
        "MD5       : 900150983CD24FB0D6963F7D28E17F72\n"
        "SHA0      : 0164B8A914CD2A5E74C4F7FF082C4D97F1EDF880\n"
        "SHA1      : A9993E364706816ABA3E25717850C26C9CD0D89D\n"
        "SHA256    : BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n"), out


def TestTextCheckValues(work):
    code, out, _ = Run(["--text", "123456789", "--text", ""])
    assert code == 0
    blocks = ParseBlocks(out)
    checks = blocks["123456789"]
    assert [checks[k] for k in LABELS[:5]] == ["091E01DE", "BB3D", "29B1", "CBF43926", "FC891918"], checks
    assert blocks[""]["SHA256"] == "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"


def TestTextIsHashedAsItsBytes(work):
    text = "caf\u00e9 \u00fcber"
    code, out, _ = Run(["--text", text])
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
    ExpectOneError([work], work, "is a directory")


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


def TestFourGibibytesOrMore(work):
    for size in [1 << 32, (1 << 32) + 5]:
        path = os.path.join(work, "huge-%d" % size)
        with open(path, "wb") as f:
            f.truncate(size)  # sparse: no disk space, and mhcalc must not read it
        code, out, err = Run([path])
        os.remove(path)
        assert code == 1 and out == "", code
        assert err.startswith("mhcalc: %s: 4 GiB or larger" % path) and err.count("\n") == 1, err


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
    assert err == "mhcalc: %s: No such file or directory\nmhcalc: %s: is a directory\n" % (missing, work), err


def TestUsageErrors(work):
    for args in [[], ["--text"], ["--bogus"]]:
        code, out, err = Run(args)
        assert code == 2, "exit code %d for %r" % (code, args)
        assert out == "" and (err.startswith("mhcalc: ") or err.startswith("usage: ")), (args, err)


TESTS = [value for name, value in sorted(globals().items()) if name.startswith("Test")]


def main():
    results = []
    for test in TESTS:
        work = tempfile.mkdtemp(prefix="mhcalc-test-")
        try:
            test(work)
            results.append((test.__name__[4:], None))
        except Exception:
            results.append((test.__name__[4:], traceback.format_exc()))
        finally:
            for root, folders, _ in os.walk(work):
                for folder in folders:
                    os.chmod(os.path.join(root, folder), 0o755)
            shutil.rmtree(work, ignore_errors=True)
    failures = [r for r in results if r[1]]
    with open(sys.argv[2], "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write('<testsuites tests="%d" failures="%d">\n' % (len(results), len(failures)))
        f.write('  <testsuite name="Mhcalc" tests="%d" failures="%d">\n' % (len(results), len(failures)))
        for name, failure in results:
            f.write('    <testcase name="%s" classname="Mhcalc">' % name)
            if failure:
                f.write("<failure message=%s/>" % quoteattr(failure))
            f.write("</testcase>\n")
        f.write("  </testsuite>\n</testsuites>\n")
    for name, failure in results:
        print("%s %s" % ("FAILED" if failure else "ok    ", name))
        if failure:
            print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
