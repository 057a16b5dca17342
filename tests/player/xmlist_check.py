#!/usr/bin/env python3
"""Black-box checks of the xmlist tool.
usage: xmlist_check.py XMLIST SOURCE_ROOT SHARED_MODULES_DIR RESULT.xml

Lists real modules and our own, and expects a clear refusal, with exit code 1,
for a missing file and for a file the loader refuses. The shared real modules
are checked only where their folder exists; otherwise those cases are reported
as skipped. Writes GoogleTest-style XML."""
import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr


def Run(xmlist, path):
    done = subprocess.run([xmlist, path], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def ExpectListing(xmlist, path, lines):
    code, out, err = Run(xmlist, path)
    if code != 0:
        return "exit code %d: %s" % (code, err.strip())
    missing = [line for line in lines + ["loaded: yes"] if line not in out]
    return "missing %s in:\n%s" % (missing, out) if missing else None


def ExpectRefusal(xmlist, path, message):
    code, out, err = Run(xmlist, path)
    if code != 1 or message not in err:
        return "exit code %d, stderr %r" % (code, err)
    return None


def ExpectAllListed(xmlist, folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".xm"))
    if not names:
        return "no .xm files in %s" % folder
    refused = [n for n in names if Run(xmlist, os.path.join(folder, n))[0] != 0]
    return "refused: %s" % refused if refused else None


def main(xmlist, root, shared, result):
    own = os.path.join(root, "resources", "module.xm")
    cases = []
    if os.path.isdir(shared):
        cases.append(("SharedVibrato", lambda: ExpectListing(xmlist, os.path.join(shared, "vibrato.xm"), [
            "channels: 2", "song length: 6, restart position 0", "patterns: 6", "  pattern 5: 18 rows",
            "instruments: 1", "    sample 1: 8-bit, length 64, forward loop 0+64"])))
        # Values read from the file's headers by hand, not through the loader.
        cases.append(("SharedDreamCandy", lambda: ExpectListing(
            xmlist, os.path.join(shared, "dream-candy.xm"), [
                "channels: 24", "song length: 86, restart position 0",
                "default tempo 2, BPM 118, linear frequency table", "order: 8 2 3 4 5 6 7 9 10 11 0 1 15",
                "patterns: 51", "  pattern 50: 64 rows", "instruments: 8", "  instrument 5: 0 samples",
                "    sample 1: 8-bit, length 14988, forward loop 63+14925",
                "    sample 1: 8-bit, length 1023, ping-pong loop 0+1023",
                "loaded: yes, 143634 of 143634 bytes read"])))
        cases.append(("SharedModulesAllList", lambda: ExpectAllListed(xmlist, shared)))
    else:
        cases.append(("SharedModules", "%s is absent" % shared))
    cases.append(("OwnModule", lambda: ExpectListing(xmlist, own, [
        "channels: 10", "song length: 8, restart position 1", "linear frequency table",
        "patterns: 7", "instruments: 12", "16-bit", "8-bit", "4-bit delta codes", "forward loop",
        "ping-pong loop", ": 0 samples"])))
    cases.append(("MissingFile", lambda: ExpectRefusal(xmlist, os.path.join(root, "no-such.xm"), "cannot read")))
    with tempfile.NamedTemporaryFile(suffix=".xm", delete=False) as zeros:
        zeros.write(bytes(400))   # song length 0: refused
    cases.append(("RefusedFile", lambda: ExpectRefusal(xmlist, zeros.name, "the loader refuses")))

    body, failures, skipped = [], 0, 0
    for name, check in cases:
        if isinstance(check, str):
            skipped += 1
            body.append('    <testcase classname="Xmlist" name="%s"><skipped message=%s/></testcase>'
                        % (name, quoteattr(check)))
            continue
        fault = check()
        if fault:
            failures += 1
            print("FAILED %s: %s" % (name, fault))
            body.append('    <testcase classname="Xmlist" name="%s"><failure message=%s/></testcase>'
                        % (name, quoteattr(fault)))
        else:
            body.append('    <testcase classname="Xmlist" name="%s"/>' % name)
    os.unlink(zeros.name)
    with open(result, "w") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="%d" failures="%d">\n'
                  % (len(cases), failures))
        out.write('  <testsuite name="Xmlist" tests="%d" failures="%d" skipped="%d">\n%s\n  </testsuite>\n'
                  '</testsuites>\n' % (len(cases), failures, skipped, "\n".join(body)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
