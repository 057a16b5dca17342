#!/usr/bin/env python3
"""Black-box checks of the ways the window helps to check a download: result
boxes marked against a hash on the X clipboard (set with xclip, as another
program would), and typed text hashed as UTF-8 chosen in the system menu. The
real program under Wine, driven with xdotool; the marks are read from
screenshots.

usage: check_gui_test.py PROGRAM.exe ARTIFACT_FOLDER RESULT.xml
"""
import hashlib
import os
import subprocess
import sys
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../support"))
sys.path.insert(0, os.path.join(here, "../gui"))
from wine_gui import EndProgram, PrepareWine, Results, ScratchFolder, Screenshot, WaitFor, Xdotool
from program_test import INPUT_BOX, SAVE, Expect, Program

GREEN = (144, 238, 144)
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


def main(exe, artifacts, result_path):
    os.makedirs(artifacts, exist_ok=True)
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
            program.Click(INPUT_BOX)
            program.Keys("ctrl+a", "BackSpace")
            environment = dict(os.environ, LANG="C.UTF-8")
            subprocess.run(["xdotool", "type", "--delay", "100", "\u65e5\u672c"], env=environment, check=True)
            saved = os.path.join(folder, "saved.txt")
            program.Click(SAVE)
            Expect(WaitFor(lambda: os.path.exists(saved) and os.path.getsize(saved) == 764 + 6, 10),
                   "no saved.txt of 770 bytes (%s)" % (os.path.getsize(saved) if os.path.exists(saved) else "none"))
            with open(saved, "rb") as report:
                lines = report.read().split(b"\r\n")
            data = "\u65e5\u672c".encode("utf-8")
            Expect(lines[1] == b"Input: " + data, "the Input line is %r" % lines[1])
            expected = [b"Adler32   : %08X" % zlib.adler32(data), b"CRC32     : %08X" % zlib.crc32(data),
                        b"MD5       : " + hashlib.md5(data).hexdigest().upper().encode(),
                        b"SHA1      : " + hashlib.sha1(data).hexdigest().upper().encode(),
                        b"SHA256    : " + hashlib.sha256(data).hexdigest().upper().encode()]
            for line in expected:
                Expect(line in lines[3:14], "no line %r in %r" % (line, lines[3:14]))
            Screenshot(os.path.join(artifacts, "typed-utf8.png"), program.window)
        checks.Run("TypedJapaneseInUtf8HashesItsUtf8Bytes", TypedUtf8)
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
