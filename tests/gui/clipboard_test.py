#!/usr/bin/env python3
"""Black-box checks of what the real program says about a copied hash, under
Wine: the marks drawn on the result boxes, read from a screenshot turned into
grey-scale (a check for a match, a cross for a mismatch, whatever the colours),
the words of the balloon, and balloons kept inside the window's width.

usage: clipboard_test.py PROGRAM.exe PROBE.exe ARTIFACT_FOLDER RESULT.xml

window_probe.exe, beside the program in the same Wine prefix, puts texts on the
clipboard and reads the window's texts, its controls' places and the balloon.
The expected digests are Python's hashlib and zlib; the expected marks and
words are written out per case.
"""
import hashlib
import os
import subprocess
import sys
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import wine_gui
from wine_gui import PrepareWine, RunWithProgram, WaitFor, Xdotool
from file_test import Choose, MakeFile

INPUT, SAVE = 1001, 1216
# The result boxes in the window's order, top to bottom.
BOXES = [1002, 1003, 1004, 1005, 1006, 1023, 1024, 1025, 1031, 1032, 1033]
# Wine's Tahoma is wider than Windows': the 40 digits of SHA-0 and SHA-1 reach
# the end of their boxes, where the mark is drawn, so a screenshot cannot tell
# their marks from their last digits. Their marks are read for the other boxes
# only; the words of the balloon name them.
FORTY_DIGIT_BOXES = {1031, 1032}
LARGE_MIB = 300  # long enough hashing to press Save meanwhile
DARK = 110       # grey levels below this are ink: the marks' strokes, not the boxes' colours
WORDS_SECONDS = 10  # a clipboard change reaches the window within about a second
REPORT_BALLOON_SECONDS = 6  # a confirmation is short-lived: a few seconds, whatever the load


class Probe(wine_gui.Probe):
    def Clip(self, text):
        if self.Ask("clip " + text.encode("utf-8").hex()) != "ok":
            raise AssertionError("the clipboard was busy")

    def Rect(self, control):
        return [int(v) for v in self.Ask("rect %d" % control).split()]

    def Balloon(self):
        answer = self.Ask("balloon")
        return answer[2:] if answer.startswith("1 ") else None

    def BalloonRect(self):
        shown, *rect = [int(v) for v in self.Ask("balloonrect").split()]
        return rect if shown else None

    def Click(self, control):
        x, y = self.Ask("centre %d" % control).split()
        Xdotool("mousemove", x, y, "click", 1)


def GreyPixels(shot, rect):
    """The (left, top, right, bottom) part of a screenshot in grey-scale, as rows of levels 0..255."""
    left, top, right, bottom = rect
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                          "+repage", "-colorspace", "Gray", "-depth", "8", "gray:-"],
                         stdout=subprocess.PIPE, check=True).stdout
    width = right - left
    return [raw[y * width:(y + 1) * width] for y in range(bottom - top)]


def MarkShape(grey):
    """'check', 'cross' or 'none' for the strokes in a picture: a check leaves
    the upper left and lower right of its square empty, a cross fills all four
    corners; '?' for anything else."""
    ink = [(x, y) for y, row in enumerate(grey) for x, level in enumerate(row) if level < DARK]
    if len(ink) < 6:
        return "none"
    xs, ys = [x for x, _ in ink], [y for _, y in ink]
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    third_x, third_y = (right - left + 1) / 3, (bottom - top + 1) / 3

    def Inked(column, row):
        return any(left + column * third_x <= x < left + (column + 1) * third_x and
                   top + row * third_y <= y < top + (row + 1) * third_y for x, y in ink)
    corners = Inked(0, 0), Inked(2, 0), Inked(0, 2), Inked(2, 2)
    if all(corners):
        return "cross"
    if corners == (False, True, True, False):
        return "check"
    return "?"


def MarkArea(box):
    """Where a box's mark is drawn: the right end of its inside, a square as
    high as its text and a little more."""
    left, top, right, bottom = box
    inside = (left + 2, top + 2, right - 2, bottom - 2)
    line = min(inside[3] - inside[1], 14)
    return (inside[2] - line - 6, inside[1], inside[2], inside[3])


def ShownMarks(probe, shot, artifacts, name):
    """One letter per box from a grey-scale screenshot: M check, D cross, . none,
    - not read (a 40-digit box); the grey picture is kept."""
    subprocess.run(["convert", shot, "-colorspace", "Gray", os.path.join(artifacts, name + "-grey.png")], check=True)
    letters = ""
    for box in BOXES:
        if box in FORTY_DIGIT_BOXES:
            letters += "-"
            continue
        shape = MarkShape(GreyPixels(shot, MarkArea(probe.Rect(box))))
        letters += {"check": "M", "cross": "D", "none": "."}.get(shape, "?")
    return letters


def Readable(marks):
    return "".join("-" if box in FORTY_DIGIT_BOXES else mark for box, mark in zip(BOXES, marks))


def ExpectInsideWindow(probe, what):
    balloon = probe.BalloonRect()
    area = probe.Rect(0)
    if balloon is None:
        raise AssertionError("no balloon for %s" % what)
    if balloon[0] < area[0] or balloon[2] > area[2]:
        raise AssertionError("the balloon for %s spans x %d..%d, the window %d..%d" %
                             (what, balloon[0], balloon[2], area[0], area[2]))


ABC = b"abc"
MD5 = hashlib.md5(ABC).hexdigest()
SHA256 = hashlib.sha256(ABC).hexdigest()
SHA1 = hashlib.sha1(ABC).hexdigest()
CRC32 = "%08x" % zlib.crc32(ABC)


def Other(digits):
    """The same hash with its last digit changed."""
    return digits[:-1] + ("0" if digits[-1] != "0" else "1")


# Texts copied while the window shows the results of "abc": the marks, one
# letter per box (M check, D cross, . none), and the balloon's words.
CASES = [
    ("bare MD5", MD5, ".......M...", "Clipboard hash matches MD5"),
    ("CertUtil SHA256", "SHA256 hash of C:\\Users\\me\\abc.txt:\r\n%s\r\n"
     "CertUtil: -hashfile command completed successfully.\r\n" % SHA256, "..........M",
     "Clipboard hash matches SHA-256"),
    ("labelled SHA-256 that differs", "sha256:" + Other(SHA256), "..........D",
     "Clipboard hash does not match SHA-256"),
    ("a UUID", "123e4567-e89b-12d3-a456-426614174000", "...........", None),
    ("Get-FileHash list, MD5 that differs", "\r\nAlgorithm : MD5\r\nHash      : %s\r\nPath      : C:\\abc.txt\r\n"
     % Other(MD5).upper(), ".......D...", "Clipboard hash does not match MD5"),
    ("32 digits, none equal", Other(MD5), ".....DDD...", "Clipboard hash matches none of the 32-digit results"),
    ("a date", "2024-01-02", "...........", None),
    ("quoted CRC32 with a full stop", "\"%s\"." % CRC32, "...M.......", "Clipboard hash matches CRC32"),
    ("40 digits, none equal", Other(SHA1), "........DD.", "Clipboard hash matches none of the 40-digit results"),
]


def Checks(checks, probe, program, folder, artifacts):
    def TypingAbc():
        # Keys that reach the window before it takes input are lost: type again then.
        for attempt in range(3):
            probe.Click(INPUT)
            Xdotool("key", "ctrl+a")
            Xdotool("type", "--delay", 60, "abc")
            texts = WaitFor(lambda: (lambda t: t[0] == "abc" and t)(probe.Ask("texts").split("\t")), 5)
            if texts:
                break
        if not texts or texts[8].lower() != MD5 or texts[11].lower() != SHA256:
            raise AssertionError("typing abc shows %s" % probe.Ask("texts"))
    checks.Run("TypingAbcShowsItsResults", TypingAbc)

    for name, text, marks, words in CASES:
        def MarksAndWords():
            probe.Clip(text)
            if words is not None:
                said = WaitFor(lambda: (lambda b: b and b.endswith(words) and b)(probe.Balloon()), WORDS_SECONDS)
                if not said:
                    raise AssertionError("balloon %r, not %r" % (probe.Balloon(), words))
                ExpectInsideWindow(probe, name)
            else:
                # Nothing to say: the words of the case before are taken back.
                if not WaitFor(lambda: probe.Balloon() is None, WORDS_SECONDS):
                    raise AssertionError("balloon %r for %r" % (probe.Balloon(), text))
            shot = os.path.join(artifacts, "clipboard-%s.png" % name.replace(" ", "-"))
            expected = Readable(marks)
            # The boxes are painted once the window has compared: read until they agree, or the last reading.
            seen = WaitFor(lambda: wine_gui.Screenshot(shot) and
                           (lambda m: m == expected and m)(ShownMarks(probe, shot, artifacts, name)), 5)
            if not seen:
                raise AssertionError("marks %s in grey, not %s (%s)" %
                                     (ShownMarks(probe, shot, artifacts, name), expected, shot))
        checks.Run("MarksAndWords: " + name, MarksAndWords)

    def MovingOverABalloonTakesItAway():
        probe.Clip(MD5)
        if not WaitFor(lambda: (lambda b: b and "matches MD5" in b)(probe.Balloon()), WORDS_SECONDS):
            raise AssertionError("no balloon: %r" % probe.Balloon())
        left, top, right, bottom = probe.BalloonRect()
        Xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
        if not WaitFor(lambda: probe.Balloon() is None, 5):
            raise AssertionError("the balloon stayed under the pointer: %r" % probe.Balloon())
    checks.Run("MovingOverABalloonTakesItAway", MovingOverABalloonTakesItAway)

    # The report's balloon points at Save, off the results, and goes by itself.
    def ReportSavedBalloonOffTheResults():
        probe.Click(SAVE)
        said = WaitFor(lambda: (lambda b: b and b.endswith("saved.txt") and b)(probe.Balloon()), 10)
        if not said:
            raise AssertionError("balloon %r" % probe.Balloon())
        ExpectInsideWindow(probe, "Save")
        left, top, right, bottom = probe.BalloonRect()
        for box in BOXES:
            boxLeft, boxTop, boxRight, boxBottom = probe.Rect(box)
            if left < boxRight and boxLeft < right and top < boxBottom and boxTop < bottom:
                raise AssertionError("the report's balloon covers result box %d" % box)
        if not WaitFor(lambda: probe.Balloon() is None, REPORT_BALLOON_SECONDS):
            raise AssertionError("the report's balloon stayed: %r" % probe.Balloon())
    checks.Run("ReportSavedBalloonOffTheResults", ReportSavedBalloonOffTheResults)

    def StillHashingBalloonInsideTheWindow():
        large = os.path.join(folder, "large.bin")
        MakeFile(large, LARGE_MIB, 3)
        Choose(program, probe, large)
        if not WaitFor(lambda: any(t.endswith("%") for t in probe.Ask("texts").split("\t")[1:]), 30):
            raise AssertionError("no progress: %s" % probe.Ask("texts"))
        probe.Click(SAVE)
        said = WaitFor(lambda: (lambda b: b and b.startswith("The report is not written") and b)(probe.Balloon()),
                       10)
        if not said:
            raise AssertionError("balloon %r" % probe.Balloon())
        ExpectInsideWindow(probe, "Save while hashing")
        wine_gui.Screenshot(os.path.join(artifacts, "clipboard-still-hashing.png"))
    checks.Run("StillHashingBalloonInsideTheWindow", StillHashingBalloonInsideTheWindow)
    probe.Clip("")  # later programs in the same Wine session share the clipboard


def main(exe, probePath, artifacts, result_path):
    os.environ["LANG"] = "C.UTF-8"
    os.makedirs(artifacts, exist_ok=True)
    PrepareWine()
    probe = Probe(probePath)
    return RunWithProgram("Clipboard", exe, probe, result_path,
                          lambda checks, program, folder: Checks(checks, probe, program, folder, artifacts))


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
