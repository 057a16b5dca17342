#!/usr/bin/env python3
"""Black-box checks of files in the real program under Wine: a large file chosen
with "..." shows progress while the window keeps answering and the About box
opens while MD2 still runs, then the right results; typing and Exit drop a running file at once;
refusals say why in a balloon and change nothing; a path in Cyrillic and
Japanese is hashed and saved.

usage: file_test.py PROGRAM.exe PROBE.exe RESULT.xml

window_probe.exe, beside the program in the same Wine prefix, reads the
window's texts, finds the balloon and the About box, answers the open-file
dialog and holds a file open for writing; a second one asks the window for a
text every 0.1 s while a file hashes. The results are checked against
coreutils' md5sum, sha1sum and sha256sum and Python's zlib.
"""
import os
import re
import subprocess
import sys
import time
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import wine_gui
from wine_gui import ExitCode, PrepareWine, RunWithProgram, WaitFor, Xdotool
from program_test import WindowsPath

LARGE_MIB = 400      # MD2 alone needs far longer than the checks that end it early
UNICODE_MIB = 3      # above what is hashed before the open-file dialog's return is handled
WINE_DIALOG_STALL_S = 2.5  # Wine's windows answer nothing for about 2 s after its open-file dialog closes
INPUT, ADLER32, CRC32, MD2, MD5, SHA1, SHA256 = 0, 1, 4, 6, 8, 10, 11
BROWSE, ABOUT, INPUT_BOX, SAVE, EXIT = 1213, 1215, 1001, 1216, 1220


class Probe(wine_gui.Probe):
    def Texts(self):
        """[Input, Adler32, CRC16, ..., SHA-256] as the window shows them."""
        return self.Ask("texts").split("\t")

    def Balloon(self):
        answer = self.Ask("balloon")
        return answer[2:] if answer.startswith("1 ") else None

    def Click(self, control):
        x, y = self.Ask("centre %d" % control).split()
        Xdotool("mousemove", x, y, "click", 1)


def Peers(path=None, data=None):
    """The results that tools of their own give for a file or for bytes, by box."""
    adler, crc = 1, 0
    if data is None:
        with open(path, "rb") as source:
            for piece in iter(lambda: source.read(1 << 20), b""):
                adler, crc = zlib.adler32(piece, adler), zlib.crc32(piece, crc)
    else:
        adler, crc = zlib.adler32(data), zlib.crc32(data)
    expected = {ADLER32: "%08X" % adler, CRC32: "%08X" % crc}
    for box, tool in ((MD5, "md5sum"), (SHA1, "sha1sum"), (SHA256, "sha256sum")):
        run = subprocess.run([tool] + ([path] if data is None else []), input=data, stdout=subprocess.PIPE,
                             check=True)
        expected[box] = run.stdout.split()[0].decode().upper()
    return expected


def Hashing(texts):
    """Some box shows progress: "37%", or MD2's "37%, about 40 s left"."""
    return any(re.fullmatch(r"\d+%(, about \d+ (s|min) left)?", text) for text in texts[1:])


def IsResult(text):
    return bool(text) and all(c in "0123456789ABCDEF" for c in text)


def AllResults(texts):
    return all(map(IsResult, texts[1:]))


def Mismatches(texts, expected):
    return {box: (texts[box], value) for box, value in expected.items() if texts[box] != value}


def MakeFile(path, mebibytes, seed):
    """Noise in 1 MiB blocks that differ, and a tail that is no whole block."""
    block = bytes((i * 2654435761 + seed) >> 11 & 0xFF for i in range(1 << 16)) * 16
    with open(path, "wb") as out:
        for index in range(mebibytes):
            out.write(index.to_bytes(4, "little") + block[4:])
        out.write(block[:12345])


def Choose(program, probe, path):
    """Chooses a file through "..." and the open-file dialog; returns when the dialog closed."""
    # A click that reaches the window before it takes input is lost: click again then.
    for attempt in range(3):
        probe.Click(BROWSE)
        if WaitFor(lambda: probe.Ask("dialog") == "1", 20):
            break
    # Wine may keep the last dialog, closed, until the next input event: the
    # probe can fill that one, and the new dialog then stays open. Fill again.
    for attempt in range(3):
        if probe.Ask("open " + WindowsPath(path)) != "ok":
            raise AssertionError("no open-file dialog")
        if WaitFor(lambda: probe.Ask("dialog") == "0", 10):
            return time.monotonic()
    raise AssertionError("the open-file dialog stayed open with %s" % path)


def StartLarge(program, probe, path):
    """Chooses a large file and waits for its progress; returns when the open-file dialog closed."""
    closed = Choose(program, probe, path)
    texts = WaitFor(lambda: (lambda t: Hashing(t) and t[INPUT].lower() == WindowsPath(path).lower() and t)(
        probe.Texts()), 30)
    if not texts:
        raise AssertionError("no progress shown for %s: %s" % (path, probe.Texts()))
    return closed


def WatchFields(line):
    """The probe's answer to watch: the slowest answer, the counts of answers and
    unanswered asks, of progress texts, the last text (which may hold spaces), the
    count of slow answers, when the unanswered asks began and when the slowest did."""
    fields = line.split()
    return fields[:4] + [" ".join(fields[4:-3])] + fields[-3:]


def TypeAfterPath(probe, path, shown):
    """Types "x" after the file's path in the Input box; returns the texts once
    that text is in it and `shown(texts)`, its results equal to the peers'."""
    probe.Click(INPUT_BOX)
    Xdotool("key", "End")
    Xdotool("type", "x")
    text = (WindowsPath(path) + "x").encode("cp1252")
    texts = WaitFor(lambda: (lambda t: t[INPUT].encode("cp1252") == text and shown(t) and t)(probe.Texts()), 10)
    if not texts:
        raise AssertionError("after typing: %s" % probe.Texts())
    wrong = Mismatches(texts, Peers(data=text))
    if wrong:
        raise AssertionError("the typed text's results vs peers: %s" % wrong)
    return texts


def Checks(checks, probe, program, folder, probePath):
    large = os.path.join(folder, "large.bin")
    MakeFile(large, LARGE_MIB, 1)
    largePeers = Peers(large)

    def LargeFileWhileTheWindowAnswers():
        dialogClosed = StartLarge(program, probe, large)
        # A second probe asks the window every 0.1 s until MD2's result is there.
        watcher = Probe(probePath)
        watchStarted = time.monotonic()
        watcher.process.stdin.write("watch 600\n")
        watcher.process.stdin.flush()
        # The About box opens while MD2 reads on alone, once the ten beside it
        # are shown. Wine runs the job's threads at the window's priority (on
        # Windows they run below it), and the box's fade-out, fifty short
        # sleeps of the window's thread, stretches with each thread that the
        # ten keep busy on every core for their few seconds.
        if not WaitFor(lambda: (lambda t: Hashing(t) and sum(map(IsResult, t[1:])) == 10)(probe.Texts()), 120):
            raise AssertionError("the ten beside MD2 did not come while it ran: %s" % probe.Texts())
        probe.Click(ABOUT)
        about = WaitFor(lambda: (lambda a: a[0] == "1" and a)(probe.Ask("about").split()), 15)
        if not about:
            raise AssertionError("the About box did not open while the file was hashed")
        # A right click closes it, once it has faded out: the window's thread
        # fades it step by step and answers nothing meanwhile, by design.
        Xdotool("mousemove", about[1], about[2])
        fadeFrom = time.monotonic()
        Xdotool("click", 3)
        if not WaitFor(lambda: probe.Ask("about").startswith("0"), 15):
            raise AssertionError("the About box did not close")
        fadeTo = time.monotonic()
        worst, answers, unanswered, progress, last, slow, unansweredAt, worstAt = \
            WatchFields(watcher.process.stdout.readline())
        watcher.Close()
        # Asks that began in Wine's own stall after the dialog closed, or
        # during the fade, say nothing of the hashing.
        began = [watchStarted + int(ms) / 1000 for ms in unansweredAt.split(",") if ms != "-"]
        late = ["%.1f s" % (at - dialogClosed) for at in began
                if at - dialogClosed > WINE_DIALOG_STALL_S and not fadeFrom - 0.1 <= at <= fadeTo]
        print("responsiveness: worst answer %s ms of %s (begun %.1f s after the open-file dialog closed), %s "
              "progress texts, %s unanswered%s; the About box faded from %.1f s to %.1f s" % (
                  worst, answers, watchStarted + int(worstAt) / 1000 - dialogClosed, progress, unanswered, "".join(
                      ", one begun %.1f s after the open-file dialog closed" % (at - dialogClosed) for at in began),
                  fadeFrom - dialogClosed, fadeTo - dialogClosed))
        if late:
            raise AssertionError("%d asks unanswered within 2 s (of %s), begun %s after the open-file dialog "
                                 "closed" % (len(late), answers, ", ".join(late)))
        if int(progress) < 2:
            raise AssertionError("MD2's box showed %s progress texts, the last %r" % (progress, last))
        texts = WaitFor(lambda: (lambda t: AllResults(t) and t)(probe.Texts()), 60)
        if not texts:
            raise AssertionError("no results: %s" % probe.Texts())
        wrong = Mismatches(texts, largePeers)
        if wrong:
            raise AssertionError("shown vs peers: %s" % wrong)
    checks.Run("LargeFileShowsProgressAnswersAndOpensAboutThenItsResults", LargeFileWhileTheWindowAnswers)

    def TypingCancels():
        StartLarge(program, probe, large)
        texts = TypeAfterPath(probe, large, lambda t: not Hashing(t))
        # Nothing of the dropped file comes late: progress and a failed end
        # posted with the dropped job's generation (and every other old one)
        # are dropped. The Home key that follows reaches the window after them.
        balloon = probe.Balloon()
        if probe.Ask("late 256") != "ok":
            raise AssertionError("the probe could not post")
        Xdotool("key", "Home")
        if not WaitFor(lambda: probe.Ask("caret") == "0", 10):
            raise AssertionError("the Home key did not reach the Input box: caret at %s" % probe.Ask("caret"))
        # The balloon the edit brought may go away on its own; no other may come.
        if probe.Texts() != texts or probe.Balloon() not in (None, balloon):
            raise AssertionError("changed after typing: %s, balloon %r, was %r" % (probe.Texts(), probe.Balloon(), balloon))
    checks.Run("TypingDropsARunningFile", TypingCancels)

    def Refusals():
        held = os.path.join(folder, "held.txt")
        with open(held, "w") as out:
            out.write("held")
        if probe.Ask("hold " + WindowsPath(held)) != "ok":
            raise AssertionError("the probe could not hold the file")
        for path, reason in ((os.path.join(folder, "missing.bin"), "not found"), (held, "violation")):
            before = probe.Texts()
            Choose(program, probe, path)
            # The last file's balloon may still show until this one replaces it.
            balloon = WaitFor(lambda: (lambda b: b and b.partition(" | ")[0].lower() == WindowsPath(path).lower()
                                       and b)(probe.Balloon()), 15)
            if not balloon:
                raise AssertionError("no balloon for %s: %r" % (path, probe.Balloon()))
            name, _, why = balloon.partition(" | ")
            if reason not in why.lower():
                raise AssertionError("balloon %r for %s" % (balloon, path))
            if probe.Texts() != before:
                raise AssertionError("the window changed: %s" % probe.Texts())
        probe.Ask("release")
    checks.Run("RefusalsSayWhyAndChangeNothing", Refusals)

    def UnicodePath():
        named = os.path.join(folder, "Привет 日本語")
        os.mkdir(named)
        path = os.path.join(named, "файл.bin")
        MakeFile(path, UNICODE_MIB, 7)
        Choose(program, probe, path)
        texts = WaitFor(lambda: (lambda t: AllResults(t) and t[INPUT] == WindowsPath(path) and t)(
            probe.Texts()), 60)
        if not texts:
            raise AssertionError("shown: %s" % probe.Texts())
        wrong = Mismatches(texts, Peers(path))
        if wrong:
            raise AssertionError("shown vs peers: %s" % wrong)
        # The balloon names where the report went (the current folder, which
        # the open-file dialog may have changed); it holds the path in UTF-8.
        probe.Click(SAVE)
        balloon = WaitFor(probe.Balloon, 10)
        if not balloon or not balloon.startswith("Z:\\") or not balloon.endswith("\\saved.txt"):
            raise AssertionError("Save's balloon: %r" % balloon)
        saved = balloon[2:].replace("\\", "/")
        if not os.path.exists(saved):
            raise AssertionError("no %s" % saved)
        with open(saved, "rb") as report:
            line = report.read().split(b"\r\n")[1]
        if line != b"Input: " + WindowsPath(path).encode("utf-8"):
            raise AssertionError("Input line %r" % line)
    checks.Run("PathInCyrillicAndJapaneseIsHashedAndSaved", UnicodePath)

    def ExitWhileHashing():
        StartLarge(program, probe, large)
        start = time.time()
        probe.Click(EXIT)
        code = ExitCode(program, 10)
        print("exit %.1f s after Exit" % (time.time() - start))
        if code != 0:
            raise AssertionError("exit code %r" % code)
    checks.Run("ExitDuringALargeFileEndsWithCode0", ExitWhileHashing)


def main(exe, probePath, result_path):
    os.environ["LANG"] = "C.UTF-8"  # without it Wine garbles paths outside ASCII
    PrepareWine()
    probe = Probe(probePath)
    return RunWithProgram("Files", exe, probe, result_path,
                          lambda checks, program, folder: Checks(checks, probe, program, folder, probePath))


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
