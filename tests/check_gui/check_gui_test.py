#!/usr/bin/env python3
"""Black-box checks of the ways the window helps to check a download: result
boxes marked against a hash on the X clipboard (set with xclip, as another
program would), typed text hashed as UTF-8 chosen in the system menu, and the
verify window over checksum files that the peers wrote (sha256sum, md5sum,
rhash's SFV, sha512sum, b2sum, b3sum, sha384sum --tag). The real program under
Wine, driven with xdotool; the marks are read from screenshots, the verify
window's list by check_probe.exe from another process, which also puts the
Japanese text into the Input box (xdotool loses such characters now and then).
The reports the window saves are checked by the window and by mhcalc -c (the
native tree's, MHCALC), and a long list by a probe that asks the window for its
summary throughout.

usage: check_gui_test.py PROGRAM.exe CHECK_PROBE.exe MHCALC ARTIFACT_FOLDER RESULT.xml
"""
import hashlib
import os
import shutil
import subprocess
import sys
import time
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../support"))
sys.path.insert(0, os.path.join(here, "../gui"))
import check_lists
from wine_gui import (EndProgram, FindWindow, PrepareWine, Results, ScratchFolder, Screenshot, WaitFor, WindowSize,
                      Xdotool)
from program_test import (FRAME, INPUT_BOX, SAVE, ChooseInOpenDialog, Expect, ExpectReportResults, Program,
                          WindowsPath)

GREEN = (144, 238, 144)
LABELS = ["Adler32", "CRC16", "CRC16CCITT", "CRC32", "CRC32b", "MD2", "MD4", "MD5", "SHA0", "SHA1", "SHA256"]
WINE_DIALOG_STALL_S = 2.5  # Wine's windows answer nothing for about 2 s after its open-file dialog closes
RED = (255, 150, 150)

# Result boxes in dialog units: left, top, width, height.
BOXES = {"Adler32": (50, 22, 177, 10), "CRC32": (50, 58, 177, 10), "MD2": (50, 86, 177, 10),
         "MD4": (50, 98, 177, 10), "MD5": (50, 111, 177, 10), "SHA-0": (50, 126, 177, 10),
         "SHA-1": (50, 138, 177, 10), "SHA-256": (50, 151, 177, 22)}

MD5_ABC = "900150983cd24fb0d6963f7d28e17f72"


class Clipboard:
    """The X clipboard, owned by one xclip at a time: a new owner ends the old one."""

    def __init__(self):
        self.owner = None

    def Set(self, text):
        owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode("utf-8"))
        owner.stdin.close()
        if self.owner is not None:
            try:
                self.owner.wait(5)
            except subprocess.TimeoutExpired:
                self.owner.kill()
                self.owner.wait()
        self.owner = owner

    def Close(self):
        if self.owner is not None:
            self.owner.kill()
            self.owner.wait()


def BoxColours(program, artifacts, name):
    """The commonest colour of each box's inside, from one screenshot of the window."""
    shot = os.path.join(artifacts, name + ".png")
    Expect(Screenshot(shot, program.window), "import took no screenshot")
    colours = {}
    for box, (x, y, width, height) in BOXES.items():
        # Two dialog units in from each edge: inside the client edge, around the text.
        left, top = program.Point((x + 2, y + 2))
        right, bottom = program.Point((x + width - 2, y + height - 2))
        histogram = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                                    "+repage", "-format", "%c", "histogram:info:-"],
                                   capture_output=True, text=True, check=True).stdout
        counts = []
        for line in histogram.splitlines():
            count, rest = line.split(":", 1)
            rgb = rest.split("(", 1)[1].split(")", 1)[0].split(",")[:3]
            counts.append((int(count), tuple(int(float(v)) for v in rgb)))
        colours[box] = max(counts)[1]
    return colours


def VerifyWindow(probe):
    """The verify window's rows as (name, algorithm, result) and its summary;
    None while no verify window is shown, "hidden" for one that has ended but
    is not destroyed yet."""
    answer = subprocess.run(["wine", probe, "verify"], capture_output=True, timeout=60).stdout.decode("utf-8")
    lines = answer.splitlines()
    if not lines or lines[0] == "none":
        return None
    if lines[0] == "hidden":
        return "hidden"
    rows = [tuple(line.split("\t")) for line in lines if not line.startswith("summary\t")]
    summaries = [line.split("\t", 1)[1] for line in lines if line.startswith("summary\t")]
    return rows, summaries[0] if summaries else None


def Listing(folder):
    """Files to check, some in a folder with a Japanese name; which of them a
    test corrupts or removes after listing is up to it."""
    files = {"ok.txt": b"hello\n", "bad.bin": bytes(range(256)) * 4, "gone.txt": b"soon missing\n",
             "\u65e5\u672c/\u30c7\u30fc\u30bf.txt": b"data in a Japanese folder\n"}
    for name, content in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)
    return list(files)


def main(exe, probe, mhcalc, artifacts, result_path):
    os.makedirs(artifacts, exist_ok=True)
    if not os.access(mhcalc, os.X_OK):
        print("no native mhcalc at %s: build the native tree first (scripts/test does)" % mhcalc)
        return 1
    # Wine turns non-ASCII Unix paths into names only in a UTF-8 locale.
    os.environ["LANG"] = "C.UTF-8"
    PrepareWine()
    scratch = ScratchFolder()
    folder = scratch.name
    checks = Results("CheckDownload")
    clipboard = Clipboard()
    program = None
    try:
        # Whatever an earlier program left on the clipboard would mark the boxes from the start.
        clipboard.Set("not a hash")
        program = Program(exe, folder)
        program.Click(INPUT_BOX)
        program.Type("abc")
        plain = BoxColours(program, artifacts, "marks-none")
        grey = plain["MD5"]

        def Marks(text, shot, expected):
            """Sets the clipboard and waits until each box has its expected colour (None: unmarked)."""
            clipboard.Set(text)
            want = {box: expected.get(box, grey) for box in BOXES}
            seen = WaitFor(lambda: (lambda c: c if c == want else None)(BoxColours(program, artifacts, shot)), 10)
            if seen is None:
                seen = BoxColours(program, artifacts, shot)
                wrong = {box: seen[box] for box in BOXES if seen[box] != want[box]}
                raise AssertionError("for %r the boxes %s are coloured %s (screenshot %s.png)"
                                     % (text, sorted(wrong), wrong, shot))

        def Unmarked():
            Expect(grey not in (GREEN, RED), "an unmarked box is coloured %s" % (grey,))
            Expect(all(colour == grey for colour in plain.values()), "boxes differ before any hash: %s" % plain)
        checks.Run("BoxesStartUnmarked", Unmarked)

        cases = [
            ("MatchInUpperCase", MD5_ABC.upper(), {"MD5": GREEN}),
            ("NoHashUnmarks", "not a hash", {}),
            ("MatchInLowerCase", MD5_ABC, {"MD5": GREEN}),
            ("MismatchOfAnMd5Length", MD5_ABC[:-1] + "3", {"MD2": RED, "MD4": RED, "MD5": RED}),
            ("MatchWithSpaces", " ".join(MD5_ABC[i:i + 4] for i in range(0, 32, 4)), {"MD5": GREEN}),
            ("MatchAsAChecksumLine", "a9993e364706816aba3e25717850c26c9cd0d89d  abc.txt\n", {"SHA-1": GREEN}),
            ("MatchOfTheWrappedSha256",
             "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", {"SHA-256": GREEN}),
        ]
        for name, text, expected in cases:
            checks.Run("Clipboard" + name, lambda: Marks(text, "marks-" + name, expected))

        def TypedUtf8():
            clipboard.Set("not a hash")
            # The system menu's item "Typed text as &UTF-8".
            program.Keys("alt+space", "u")
            answer = subprocess.run(["wine", probe, "input", "65E5", "672C"], capture_output=True, timeout=60).stdout
            Expect(answer.split() == [b"set"], "the probe answered %r" % answer)
            saved = os.path.join(folder, "saved.txt")
            program.Click(SAVE)
            if not WaitFor(lambda: os.path.exists(saved) and os.path.getsize(saved) == 764 + 6, 10):
                Screenshot(os.path.join(artifacts, "typed-utf8.png"), program.window)
                with open(saved, "rb") as report:
                    raise AssertionError("no saved.txt of 770 bytes: %r" % report.read()[:120])
            with open(saved, "rb") as report:
                lines = report.read().split(b"\r\n")
            data = "\u65e5\u672c".encode("utf-8")
            Expect(lines[1] == b"Input: " + data, "the Input line is %r" % lines[1])
            ExpectReportResults(lines, data)
            Screenshot(os.path.join(artifacts, "typed-utf8.png"), program.window)
        checks.Run("TypedJapaneseInUtf8HashesItsUtf8Bytes", TypedUtf8)

        def Verify(checksum_name, expected_rows, expected_summary):
            """Opens the checksum file through the system menu and waits for the finished list."""
            program.Keys("alt+space", "v")
            ChooseInOpenDialog("Open checksum file", os.path.join(folder, checksum_name))
            finished = WaitFor(lambda: (lambda shown: shown if isinstance(shown, tuple) and shown[1] and not
                                        shown[1].startswith("Checking") else None)(VerifyWindow(probe)), 60)
            shown = finished or VerifyWindow(probe)
            window = FindWindow("Verify checksum file", 5)
            if window:
                Screenshot(os.path.join(artifacts, "verify-" + checksum_name.replace(".", "-").replace("/", "-") + ".png"),
                           window)
            Expect(finished is not None, "the verify window shows %r" % (shown,))
            rows, summary = finished
            Expect(rows == expected_rows, "rows %r, expected %r" % (rows, expected_rows))
            Expect(summary == expected_summary, "summary %r, expected %r" % (summary, expected_summary))
            Xdotool("windowfocus", "--sync", window)
            Xdotool("key", "Escape")
            Expect(WaitFor(lambda: VerifyWindow(probe) in (None, "hidden"), 20), "the verify window stayed open")
            # Without a window manager the hidden window's modal loop may wait for one more
            # input event before it gives the main window back: a click on its caption.
            if VerifyWindow(probe) is not None:
                width = WindowSize(program.window)[0]
                Xdotool("mousemove", "--window", program.window, width // 2, FRAME + 8, "click", 1)
                Expect(WaitFor(lambda: VerifyWindow(probe) is None, 10), "the ended verify window is never destroyed")

        names = Listing(folder)
        japanese = names[3]
        # The peers write the lists, before one file is corrupted and one removed.
        sha256 = subprocess.run(["sha256sum"] + names, cwd=folder, capture_output=True, check=True).stdout
        bsd = subprocess.run(["md5sum", "--tag"] + names, cwd=folder, capture_output=True, check=True).stdout
        sfv = b"".join(b"%s %08X\r\n" % (name.encode(), zlib.crc32(open(os.path.join(folder, name), "rb").read()))
                       for name in names)
        with open(os.path.join(folder, "files.sha256"), "wb") as out:
            # A folder listed as if it were a file cannot be read.
            folder_line = b"%s  %s\n" % (b"0" * 64, os.path.dirname(japanese).encode())
            out.write(sha256 + folder_line + b"this line is no checksum line\n")
        with open(os.path.join(folder, "tagged.md5"), "wb") as out:
            out.write(bsd.replace(japanese.encode(), japanese.replace("/", "\\").encode()))
        with open(os.path.join(folder, "files.sfv"), "wb") as out:
            out.write(b"; written by hand\r\n" + sfv)
        # Lists of the algorithms past the main window's eleven, under the names
        # download pages give them, or tagged in a file whose name says nothing.
        further = [("SHA512SUMS", ["sha512sum"], "SHA-512"), ("b2sums", ["b2sum"], "BLAKE2b"),
                   ("files.blake3", ["b3sum"], "BLAKE3"), ("tagged.txt", ["sha384sum", "--tag"], "SHA-384")]
        for list_name, peer, _ in further:
            with open(os.path.join(folder, list_name), "wb") as out:
                out.write(subprocess.run(peer + names, cwd=folder, capture_output=True, check=True).stdout)
        with open(os.path.join(folder, "bad.bin"), "r+b") as out:
            out.write(b"X")
        os.remove(os.path.join(folder, "gone.txt"))

        def Rows(algorithm, names_shown):
            return [(name, algorithm, result) for name, result in zip(names_shown, ["OK", "FAILED", "missing", "OK"])]

        checks.Run("VerifyCoreutilsSha256", lambda: Verify(
            "files.sha256", Rows("SHA256", names) + [(os.path.dirname(japanese), "SHA256", "FAILED open or read")],
            "5 listed: 2 OK, 1 FAILED, 1 missing, 1 could not be read; 1 line is improperly formatted"))
        checks.Run("VerifyBsdMd5WithABackslash", lambda: Verify(
            "tagged.md5", Rows("MD5", names[:3] + [japanese.replace("/", "\\")]), "4 listed: 2 OK, 1 FAILED, 1 missing"))
        checks.Run("VerifySfv", lambda: Verify("files.sfv", Rows("CRC32", names), "4 listed: 2 OK, 1 FAILED, 1 missing"))
        for list_name, peer, algorithm in further:
            checks.Run("Verify" + peer[0].capitalize() + ("Tagged" if "--tag" in peer else "") + "List",
                       lambda list_name=list_name, algorithm=algorithm: Verify(
                           list_name, Rows(algorithm, names), "4 listed: 2 OK, 1 FAILED, 1 missing"))

        def VerifyReports():
            labels = ["Adler32", "CRC16", "CRC16CCITT", "CRC32", "CRC32b", "MD2", "MD4", "MD5", "SHA0", "SHA1",
                      "SHA256"]
            saved = os.path.join(folder, "saved.txt")
            program.Click(INPUT_BOX)
            program.Keys("ctrl+a", "BackSpace")
            program.Type("abc")
            program.Click(SAVE)
            if not WaitFor(lambda: os.path.exists(saved) and os.path.getsize(saved) == 767, 10):
                Screenshot(os.path.join(artifacts, "report-of-abc.png"), program.window)
                with open(saved, "rb") as report:
                    raise AssertionError("no report of abc: %r" % report.read()[:120])
            shutil.copy(saved, os.path.join(folder, "text-report.txt"))
            with open(saved, "rb") as report:
                content = report.read()
            # A report whose Input names a file checks that file: abc.txt holds "abc",
            # and one changed digit of the MD5 line fails that row only.
            with open(os.path.join(folder, "abc.txt"), "wb") as out:
                out.write(b"abc")
            path = WindowsPath(os.path.join(folder, "abc.txt")).encode()
            changed = content.replace(b"Input: abc", b"Input: " + path).replace(b"900150983CD2", b"900150983CD3")
            with open(os.path.join(folder, "file-report.txt"), "wb") as out:
                out.write(changed)
            Verify("text-report.txt", [("abc", label, "OK") for label in labels], "11 listed: 11 OK, 0 FAILED, 0 missing")
            rows = [(path.decode(), label, "FAILED" if label == "MD5" else "OK") for label in labels]
            Verify("file-report.txt", rows, "11 listed: 10 OK, 1 FAILED, 0 missing")
        checks.Run("VerifySavedReportsOfTextAndOfAFile", VerifyReports)

        def VerifyShowsProgressAndStopsOnClose():
            # MD2 takes seconds over a sparse 256 MiB file; the listed hash is wrong anyway.
            with open(os.path.join(folder, "big.bin"), "wb") as out:
                out.truncate(256 << 20)
            with open(os.path.join(folder, "big.md2"), "w") as out:
                out.write("MD2 (big.bin) = %s\n" % ("0" * 32))
            program.Keys("alt+space", "v")
            ChooseInOpenDialog("Open checksum file", os.path.join(folder, "big.md2"))

            def Progress():
                shown = VerifyWindow(probe)
                if not isinstance(shown, tuple) or len(shown[0]) != 1:
                    return None
                (name, algorithm, result), = shown[0]
                return shown if result.endswith("%") and result != "0%" else None
            shown = WaitFor(Progress, 30)
            Expect(shown is not None, "no progress: %r" % (VerifyWindow(probe),))
            Expect(shown[0][0][:2] == ("big.bin", "MD2") and shown[1] == "Checking 1 of 1...", "shows %r" % (shown,))
            window = FindWindow("Verify checksum file", 5)
            Screenshot(os.path.join(artifacts, "verify-progress.png"), window)
            Xdotool("windowfocus", "--sync", window)
            started = time.time()
            Xdotool("key", "Escape")
            Expect(WaitFor(lambda: VerifyWindow(probe) in (None, "hidden"), 20), "the verify window stayed open")
            # The probe itself takes a good part of a second under Wine.
            Expect(time.time() - started < 5, "closing took %.1f s" % (time.time() - started))
        checks.Run("VerifyShowsProgressAndStopsOnClose", VerifyShowsProgressAndStopsOnClose)

        # The lists every checker must read alike, each through the window.
        table = os.path.join(folder, "table")
        os.makedirs(table)
        for case in check_lists.Write(table):
            checks.Run("TableOfLists " + case.name, lambda: Verify(os.path.join("table", case.name), case.Rows(),
                                                                   case.Summary()))

        def RefusedNames():
            names = ["\\\\host\\share\\x.iso", "//host/share/x.iso", "\\\\.\\pipe\\x", "\\\\?\\C:\\x.iso",
                     "NUL", "con.txt", "sub\\COM1"]
            reasons = ["network name", "network name", "device path", "device path", "device name", "device name",
                       "device name"]
            sha = hashlib.sha256(b"hello\n").hexdigest()
            with open(os.path.join(folder, "refused.sha256"), "w") as out:
                out.write("".join("%s  %s\n" % (sha, name) for name in ["ok.txt"] + names))
            rows = [("ok.txt", "SHA256", "OK")] + [(name, "SHA256", "not opened: " + reason)
                                                   for name, reason in zip(names, reasons)]
            Verify("refused.sha256", rows, "8 listed: 1 OK, 0 FAILED, 0 missing, 7 not opened (network or device names)")
        checks.Run("NamesBeyondTheLocalFilesAreNotOpened", RefusedNames)

        def ReportsOfEveryEncoding():
            """Reports the window saves of typed text in each encoding, awkward
            bytes and a typed path: the window and mhcalc -c find every result OK."""
            with open(os.path.join(folder, "abc.txt"), "wb") as out:
                out.write(b"abc")
            path = WindowsPath(os.path.join(folder, "abc.txt"))
            # The system menu's keys for an encoding: under Wine its own "About Wine" takes
            # the "a" of "Typed text as ANSI", which is reached from the last item instead.
            ansi, utf8, utf16 = ("Up", "Up", "Return"), ("u",), ("l",)
            # (keys, typed UTF-16 units, the encoding, the name the window shows or None)
            texts = [(ansi, "A\u00e9", "cp1252", "A\u00e9"), (utf8, "\u65e5\u672c", "utf-8", "\u65e5\u672c"),
                     (utf16, "caf\u00e9", "utf-16-le", "caf\u00e9"),
                     (utf16, "\u010a\u0a0a", "utf-16-le", "\u010a\u0a0a"),
                     (utf16, "\u0d0a\u0a0dA", "utf-16-le", "\u0d0a\u0a0dA"), (ansi, path, "cp1252", path)]
            saved = os.path.join(folder, "saved.txt")
            for number, (keys, text, encoding, shown) in enumerate(texts):
                program.Keys("alt+space", "End", *keys)
                units = ["%04X" % ord(c) for c in text]
                answer = subprocess.run(["wine", probe, "input"] + units, capture_output=True, timeout=60).stdout
                Expect(answer.split() == [b"set"], "the probe answered %r" % answer)
                data = text.encode(encoding)
                if os.path.exists(saved):
                    os.remove(saved)
                program.Click(SAVE)
                if not WaitFor(lambda: os.path.exists(saved) and os.path.getsize(saved) == 764 + len(data), 10):
                    Screenshot(os.path.join(artifacts, "report-%d.png" % number))
                    print("windows: %r, verify window: %r" % ([(w, Xdotool("getwindowname", w)) for w in Xdotool(
                        "search", "--onlyvisible", "--name", ".")], VerifyWindow(probe)))
                    with open(saved, "rb") if os.path.exists(saved) else open(os.devnull, "rb") as report:
                        raise AssertionError("no report of %r in %s: %r" % (text, encoding, report.read()[:140]))
                with open(saved, "rb") as report:
                    content = report.read()
                Expect(content[104:104 + len(data)] == data, "the report's Input is %r" % content[:140])
                ExpectReportResults([None] * 3 + content.split(b"\r\n")[-13:-2], data)
                name = "report-%d.txt" % number
                shutil.copy(saved, os.path.join(folder, name))
                verdict = "OK (the text, not the file)" if text == path else "OK"
                program.Keys("alt+space", "v")
                ChooseInOpenDialog("Open checksum file", os.path.join(folder, name))
                finished = WaitFor(lambda: (lambda shown_: shown_ if isinstance(shown_, tuple) and shown_[1] and not
                                            shown_[1].startswith("Checking") else None)(VerifyWindow(probe)), 60)
                Expect(finished is not None, "the verify window shows %r" % (VerifyWindow(probe),))
                rows, summary = finished
                window = FindWindow("Verify checksum file", 5)
                Xdotool("windowfocus", "--sync", window)
                Xdotool("key", "Escape")
                Expect(WaitFor(lambda: VerifyWindow(probe) in (None, "hidden"), 20), "the verify window stayed open")
                Expect([(label, verdict) for label in LABELS] == [row[1:] for row in rows], "rows %r" % rows)
                Expect(shown is None or all(row[0] == shown for row in rows), "names %r, not %r" % (rows, shown))
                Expect(summary == "11 listed: 11 OK, 0 FAILED, 0 missing", "summary %r" % summary)
                # A Windows path names no file natively: mhcalc checks the text alone.
                result = subprocess.run([mhcalc, "-c", name], cwd=folder, capture_output=True, timeout=60)
                Expect(result.returncode == 0 and result.stdout.count(b": OK\n") == 11,
                       "mhcalc -c %s: %r" % (name, result))
        checks.Run("ReportsOfEveryEncodingVerifyInTheWindowAndMhcalc", ReportsOfEveryEncoding)

        def LargeListAnswersThroughout():
            """A list of 40,000 lines: the window shows at once, fills in, and
            answers another process all the while."""
            big = os.path.join(folder, "big.bin")
            with open(big, "wb") as out:
                out.truncate(64 << 20)
            lines = ["MD2 (big.bin) = %s\n" % ("0" * 32)]
            lines += ["%s  missing-%d.bin\n" % (hashlib.sha256(b"%d" % n).hexdigest(), n) for n in range(40000)]
            with open(os.path.join(folder, "large.sha256"), "w") as out:
                out.write("".join(lines))
            program.Keys("alt+space", "v")
            dialog = FindWindow("Open checksum file", 30)
            Expect(dialog is not None, "no open-file dialog")
            time.sleep(1)
            Xdotool("windowfocus", "--sync", dialog)
            Xdotool("key", "ctrl+a")
            Xdotool("type", "--delay", 30, WindowsPath(os.path.join(folder, "large.sha256")))
            watcher = subprocess.Popen(["wine", probe, "watch", "300"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            time.sleep(1)
            Xdotool("key", "Return")
            # Keys pressed while it works go to the list: none of them closes the window.
            shown = FindWindow("Verify checksum file", 30)
            Expect(shown is not None, "no verify window")
            Xdotool("windowfocus", "--sync", shown)
            Xdotool("key", "--delay", 100, "Return", "space", "Return", "a")
            line = watcher.communicate(timeout=400)[0].decode("utf-8")
            numbers, summary = line.rstrip("\r\n").split("\t", 1)
            appeared, worst, answers, unanswered, slow, rows, checking, unansweredAt, slowAt = numbers.split()
            print("large list: window after %s ms, worst answer %s ms of %s asks, %s slower than 50 ms (asked at %s ms),"
                  " %s unanswered (at %s ms), %s asks while checking, up to %s rows seen then; %s" %
                  (appeared, worst, answers, slow, slowAt, unanswered, unansweredAt, checking, rows, summary))
            # Its 40,001 rows are not read back: the summary says what they hold.
            visible = lambda: Xdotool("search", "--onlyvisible", "--name", "^Verify checksum file$")
            still = visible()
            if still:
                Screenshot(os.path.join(artifacts, "verify-large.png"), still[0])
                Xdotool("windowfocus", "--sync", still[0])
                Xdotool("key", "Escape")
            Expect(WaitFor(lambda: not visible(), 20), "the verify window stayed open")
            if VerifyWindow(probe) is not None:
                width = WindowSize(program.window)[0]
                Xdotool("mousemove", "--window", program.window, width // 2, FRAME + 8, "click", 1)
                Expect(WaitFor(lambda: VerifyWindow(probe) is None, 10), "the ended verify window is never destroyed")
            Expect(float(appeared) >= 0, "no verify window")
            Expect(int(checking) >= 2 and int(rows) > 0, "the window was seen checking %s times, with %s rows" %
                   (checking, rows))
            # Asks that began in Wine's own stall after the dialog closed say nothing of ours.
            late = [ms for ms in unansweredAt.split(",") if ms != "-" and int(ms) / 1000 > WINE_DIALOG_STALL_S + 1]
            Expect(not late, "%d asks unanswered within 2 s (of %s), begun %s ms after Return" %
                   (len(late), answers, ",".join(late)))
            Expect(summary == "40001 listed: 0 OK, 1 FAILED, 40000 missing", "summary %r" % summary)
            Expect(still, "the verify window was gone after the keys")
        checks.Run("LargeListShowsAtOnceKeepsKeysAndAnswersThroughout", LargeListAnswersThroughout)
    except RuntimeError as error:
        checks.Run("ProgramStarts", lambda: Expect(False, str(error)))
    finally:
        clipboard.Close()
        if program is not None:
            EndProgram(program.process)
        scratch.cleanup()
    return 1 if checks.Write(result_path) else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
