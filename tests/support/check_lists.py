"""The table of checksum lists that every checker must read alike: mhcalc -c,
the verify window and, where they can read the list, coreutils' md5sum,
sha256sum and cksum. Each case is a list of lines with the verdict each line
must get; the hashes come from Python's hashlib, never from the program.

Write(folder) writes the files the lists name, then the lists, then spoils one
file and removes another, and returns the cases."""
import hashlib
import os

# Files the lists name. After the lists are written, "corrupt.bin" changes and
# "gone.txt" is removed.
FILES = {
    "a.txt": b"abc\n",
    "b.bin": bytes(range(256)) * 16,
    "c d.txt": b"a name with a blank\n",
    "corrupt.bin": b"will change\n" * 100,
    "gone.txt": b"will be removed\n",
    "\u65e5\u672c.txt": b"a name beyond ASCII\n",
}

OK, FAILED, MISSING, UNREADABLE = "OK", "FAILED", "missing", "FAILED open or read"
IMPROPER = None  # a line that is no checksum line


def Hex(algorithm, data):
    return hashlib.new(algorithm, data).hexdigest()


def Wrong(hash):
    return ("1" if hash[0] != "1" else "2") + hash[1:]


def Plain(name, wrong=False, algorithm="sha256"):
    hash = Hex(algorithm, FILES[name])
    return "%s  %s" % (Wrong(hash) if wrong else hash, name)


def Tagged(name, algorithm, wrong=False):
    hash = Hex(algorithm, FILES[name])
    return "%s (%s) = %s" % (algorithm.upper(), name, Wrong(hash) if wrong else hash)


class Case:
    """A checksum list: its file name, its lines with their verdicts, its
    encoding and line end, and the coreutils command that reads it (None when
    coreutils cannot read it: it then reads `plain`, the same lines in UTF-8
    without a byte-order mark)."""

    def __init__(self, name, lines, encoding="utf-8", line_end="\n", peer=("sha256sum", "-c")):
        self.name = name
        self.lines = lines  # [(text, verdict)]
        self.encoding = encoding
        self.line_end = line_end
        self.peer = list(peer) if peer else None
        self.plain = None

    def Text(self):
        return "".join(text + self.line_end for text, _ in self.lines)

    def Bytes(self):
        text = self.Text()
        if self.encoding == "utf-8-bom":
            return b"\xef\xbb\xbf" + text.encode("utf-8")
        if self.encoding == "utf-16le":
            return b"\xff\xfe" + text.encode("utf-16-le")
        if self.encoding == "utf-16be":
            return b"\xfe\xff" + text.encode("utf-16-be")
        return text.encode("utf-8")

    def Rows(self):
        """(name, algorithm, verdict) of each line that holds an entry, in order;
        the algorithm as the window names it."""
        rows = []
        for text, verdict in self.lines:
            if verdict is IMPROPER:
                continue
            if ") = " in text:
                tag, rest = text.split(" (", 1)
                rows.append((rest.split(") = ")[0], tag, verdict))
            else:
                rows.append((text.split("  ", 1)[1], "SHA256", verdict))
        return rows

    def Verdicts(self):
        """(name, verdict) of each line that holds an entry, in order."""
        return [(name, verdict) for name, _, verdict in self.Rows()]

    def Summary(self):
        """The verify window's summary line for the finished list."""
        verdicts = [verdict for _, verdict in self.Verdicts()]
        text = "%d listed: %d OK, %d FAILED, %d missing" % (
            len(verdicts), verdicts.count(OK), verdicts.count(FAILED), verdicts.count(MISSING))
        if verdicts.count(UNREADABLE):
            text += ", %d could not be read" % verdicts.count(UNREADABLE)
        if self.Improper():
            text += "; %d %s improperly formatted" % (self.Improper(), "line is" if self.Improper() == 1 else "lines are")
        return text

    def Improper(self):
        return sum(1 for _, verdict in self.lines if verdict is IMPROPER)


JAPANESE = "\u65e5\u672c.txt"
ENCODED_LINES = [(Plain("a.txt"), OK), (Plain(JAPANESE), OK), (Plain("corrupt.bin"), FAILED),
                 (Plain("gone.txt"), MISSING)]


def Cases():
    cases = [
        # A file listed several times with one algorithm, the wrong line in each place.
        Case("duplicates.sha256", [
            (Plain("a.txt", wrong=True), FAILED), (Plain("a.txt"), OK), (Plain("a.txt"), OK),
            (Plain("b.bin"), OK), (Plain("b.bin", wrong=True), FAILED), (Plain("b.bin"), OK),
            (Plain("c d.txt"), OK), (Plain("c d.txt"), OK), (Plain("c d.txt", wrong=True), FAILED)]),
        # One file under two algorithms, and one line of each wrong.
        Case("two-algorithms.txt", [
            (Tagged("a.txt", "md5"), OK), (Tagged("a.txt", "sha256", wrong=True), FAILED),
            (Tagged("b.bin", "sha256"), OK), (Tagged("a.txt", "sha256"), OK),
            (Tagged("a.txt", "md5", wrong=True), FAILED)], peer=("cksum", "--check")),
        # A missing file, a corrupted one, a folder and a malformed line.
        Case("problems.sha256", [
            (Plain("a.txt"), OK), (Plain("corrupt.bin"), FAILED), (Plain("gone.txt"), MISSING),
            ("this is no checksum line", IMPROPER), ("%s  folder" % ("0" * 64), UNREADABLE), (Plain("b.bin"), OK),
            ("%s  nowhere/a.txt" % Hex("sha256", b"a"), MISSING), ("%s  nowhere/b.txt" % Hex("sha256", b"b"), MISSING)]),
    ]
    for encoding in ["utf-8-bom", "utf-16le", "utf-16be"]:
        for line_end, end_name in [("\n", "lf"), ("\r\n", "crlf")]:
            case = Case("%s-%s.sha256" % (encoding, end_name), ENCODED_LINES, encoding, line_end, peer=None)
            case.plain = "plain-%s.sha256" % end_name
            cases.append(case)
    return cases


def Write(folder):
    for name, content in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(content)
    os.makedirs(os.path.join(folder, "folder"), exist_ok=True)
    cases = Cases()
    for case in cases:
        with open(os.path.join(folder, case.name), "wb") as out:
            out.write(case.Bytes())
        if case.plain:
            with open(os.path.join(folder, case.plain), "wb") as out:
                out.write(case.Text().encode("utf-8"))
    with open(os.path.join(folder, "corrupt.bin"), "r+b") as out:
        out.write(b"X")
    os.remove(os.path.join(folder, "gone.txt"))
    return cases
