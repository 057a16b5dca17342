"""What the mhcalc black-box scripts share: the eleven labels and the results of
"abc" from the known answers (and those of the five further algorithms),
running the tool and the peers, and running a script's Test* functions, each in
a scratch folder, into a GoogleTest-style result file."""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import traceback
from xml.sax.saxutils import quoteattr

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from known_answers import LABELS, KnownAnswer, KnownResults  # noqa: E402
from nettle_peer import Nettle  # noqa: E402

MHCALC = os.path.abspath(sys.argv[1])

# The eleven results of the three bytes "abc", from the known answers.
ABC = KnownResults("abc")
# SHA-224, SHA-384, SHA-512, BLAKE2b-512 and BLAKE3 of "abc": FIPS 180-4's and
# RFC 7693's examples, and what b3sum prints.
ABC_FURTHER = ["23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7",
               "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7",
               "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
               "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F",
               "BA80A53F981C4D0D6A2797B69F12F6E94C212F14685AC4B74B12BB6FDBFFA2D1"
               "7D87C5392AAB792DC252D5DE4533CC9518D38AA8DBF1925AB92386EDD4009923",
               "6437B3AC38465133FFB63B75273A8DB548C558465D79DB03FD359C6CD5BD9D85"]


def RunCommand(command, stdin=None, cwd=None, user=None):
    """(exit code, stdout, stderr) as text; bytes pass through as Latin-1."""
    if user is not None:
        entry = pwd.getpwnam(user)
        command = ["setpriv", "--reuid=%d" % entry.pw_uid, "--regid=%d" % entry.pw_gid, "--clear-groups"] + command
    if isinstance(stdin, str):
        stdin = stdin.encode("latin-1")
    result = subprocess.run(command, input=stdin, capture_output=True, timeout=120, cwd=cwd)
    return result.returncode, result.stdout.decode("latin-1"), result.stderr.decode("latin-1")


def Run(args, stdin=None, cwd=None, user=None):
    return RunCommand([MHCALC] + args, stdin=stdin, cwd=cwd, user=user)


def WriteFile(path, data):
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(path, "wb") as f:
        f.write(data)


def RunTests(scope, suite):
    """Runs the Test* functions of `scope` (a module's globals) and writes sys.argv[2]."""
    tests = [value for name, value in sorted(scope.items()) if name.startswith("Test")]
    results = []
    for test in tests:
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
        f.write('  <testsuite name="%s" tests="%d" failures="%d">\n' % (suite, len(results), len(failures)))
        for name, failure in results:
            f.write('    <testcase name="%s" classname="%s">' % (name, suite))
            if failure:
                f.write("<failure message=%s/>" % quoteattr(failure))
            f.write("</testcase>\n")
        f.write("  </testsuite>\n</testsuites>\n")
    for name, failure in results:
        print("%s %s" % ("FAILED" if failure else "ok    ", name))
        if failure:
            print(failure)
    return 1 if failures else 0
