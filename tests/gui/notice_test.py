#!/usr/bin/env python3
"""Black-box checks, under Wine, that the real program tells when what it
hashes is not what the Input box shows: the sign drawn beside a file's path
(read from a screenshot), the notice when the path is edited and the boxes
become the typed text's, the notice when ANSI turns pasted characters into "?"
and when a paste is cut at 511 characters.

usage: notice_test.py PROGRAM.exe PROBE.exe ARTIFACT_FOLDER RESULT.xml

The expected digests are Python's hashlib and zlib over the bytes that must
be hashed; the notices' words are written out here.
"""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from wine_gui import PrepareWine, RunWithProgram, Screenshot, WaitFor, Xdotool
from clipboard_test import GreyPixels, Probe
from file_test import Choose, Mismatches, Peers
from program_test import WindowsPath

INPUT = 1001
SIGN_WIDTH = 50   # pixels at the Input box's right end where a file's sign is drawn
INK = 200         # grey levels below this are the sign's strokes and letters, not the box
FILE_REPLACED = "Input was edited. Choose or drop the file again for the file's digests."
ANSI_LOSS = "\"Typed text as UTF-8\" in the system menu can."
CUT = "The rest was left out"
# A notice comes within milliseconds of the key that calls for it; a key that
# calls for none is watched this long for a balloon that must not come.
QUIET_SECONDS = 2


def SignInk(probe, shot):
    """How many dark pixels the right end of the Input box holds in a screenshot."""
    left, top, right, bottom = probe.Rect(INPUT)
    grey = GreyPixels(shot, (right - 2 - SIGN_WIDTH, top + 2, right - 2, bottom - 2))
    return sum(1 for row in grey for level in row if level < INK)


def Checks(checks, probe, program, folder, artifacts):

    # A hash left on the clipboard would have its own balloon.
    probe.Clip("")

    def Texts():
        return probe.Ask("texts").split("\t")

    def WaitForBalloon(words, seconds=10):
        said = WaitFor(lambda: (lambda b: b and words in b and b)(probe.Balloon()), seconds)
        if not said:
            raise AssertionError("balloon %r, without %r" % (probe.Balloon(), words))
        return said

    def TakeBalloonAway():
        left, top, right, bottom = probe.BalloonRect()
        Xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
        if not WaitFor(lambda: probe.Balloon() is None, 5):
            raise AssertionError("the balloon stayed under the pointer: %r" % probe.Balloon())

    def TypeOnWithoutNotice(keys, shown, hashed):
        """Keys typed after a notice was told and taken away: the boxes follow, no notice again."""
        TakeBalloonAway()
        probe.Click(INPUT)
        Xdotool("key", *keys)
        texts = WaitFor(lambda: (lambda t: t[0] == shown and not Mismatches(t, Peers(data=hashed)) and t)(Texts()),
                        10)
        if not texts:
            raise AssertionError("after %s the boxes are not those of %r: %s" % (keys, hashed, Texts()))
        said = WaitFor(probe.Balloon, QUIET_SECONDS)
        if said:
            raise AssertionError("told again after %s: %r" % (keys, said))

    def SignOf(name):
        shot = os.path.join(artifacts, "notice-%s.png" % name)
        Screenshot(shot)
        return SignInk(probe, shot)

    def EditingAFilesPath():
        first = os.path.join(folder, "a.bin")
        with open(first, "wb") as out:
            out.write(b"first file" * 100)
        Choose(program, probe, first)
        texts = WaitFor(lambda: (lambda t: t[0] == WindowsPath(first) and t)(Texts()), 30)
        if not texts or Mismatches(texts, Peers(first)):
            raise AssertionError("after choosing %s: %s" % (first, Texts()))
        ink = WaitFor(lambda: SignOf("file"), 5)
        if not ink:
            raise AssertionError("no sign beside the file's path")
        if probe.Balloon() is not None:
            raise AssertionError("a balloon with the file: %r" % probe.Balloon())
        # A key typed and taken back: the Input looks as before, the boxes are the path's.
        probe.Click(INPUT)
        Xdotool("key", "End", "x", "BackSpace")
        WaitForBalloon(FILE_REPLACED)
        path = WindowsPath(first).encode("cp1252")
        texts = WaitFor(lambda: (lambda t: t[0].encode("cp1252") == path and not Mismatches(t, Peers(data=path))
                                 and t)(Texts()), 10)
        if not texts:
            raise AssertionError("the path's text is not what the boxes hold: %s" % Texts())
        if SignOf("typed"):
            raise AssertionError("the sign stayed with typed text: %d dark pixels" % SignOf("typed"))
        TypeOnWithoutNotice(["End", "y"], WindowsPath(first) + "y", path + b"y")
        # Another file: its sign again, no notice.
        second = os.path.join(folder, "b.bin")
        with open(second, "wb") as out:
            out.write(b"second")
        Choose(program, probe, second)
        if not WaitFor(lambda: Texts()[0] == WindowsPath(second), 30):
            raise AssertionError("after choosing %s: %s" % (second, Texts()))
        if not WaitFor(lambda: SignOf("file-again"), 5):
            raise AssertionError("no sign beside the second file's path")
    checks.Run("EditingAFilesPathSaysSoAndAFileShowsItsSignAgain", EditingAFilesPath)

    def Paste(text):
        probe.Clip(text)
        probe.Click(INPUT)
        Xdotool("key", "ctrl+a", "ctrl+v")

    def AnsiQuestionMarks():
        Paste("\u4e2d\u6587 test")
        WaitForBalloon(ANSI_LOSS)
        texts = WaitFor(lambda: (lambda t: t[0] == "\u4e2d\u6587 test" and not Mismatches(t, Peers(data=b"?? test"))
                                 and t)(Texts()), 10)
        if not texts:
            raise AssertionError("the boxes are not those of \"?? test\": %s" % Texts())
        # More typed while the text still loses characters: told once, not at every key.
        TypeOnWithoutNotice(["End", "x"], "\u4e2d\u6587 testx", b"?? testx")
    checks.Run("AnsiQuestionMarksAreTold", AnsiQuestionMarks)

    def CutPaste():
        text = "".join(chr(ord("a") + i % 26) for i in range(700))
        Paste(text)
        WaitForBalloon(CUT)
        shown = text[:511]
        texts = WaitFor(lambda: (lambda t: t[0] == shown and not Mismatches(t, Peers(data=shown.encode()))
                                 and t)(Texts()), 10)
        if not texts:
            raise AssertionError("Input %d characters, results %s" % (len(Texts()[0]), Texts()[1:]))
        # A key that fits once a character is taken back cuts nothing.
        TypeOnWithoutNotice(["End", "BackSpace", "z"], shown[:510] + "z", (shown[:510] + "z").encode())
    checks.Run("PasteCutAt511CharactersIsTold", CutPaste)


def main(exe, probePath, artifacts, result_path):
    os.environ["LANG"] = "C.UTF-8"
    os.makedirs(artifacts, exist_ok=True)
    PrepareWine()
    probe = Probe(probePath)
    return RunWithProgram("Notices", exe, probe, result_path,
                          lambda checks, program, folder: Checks(checks, probe, program, folder, artifacts))


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
