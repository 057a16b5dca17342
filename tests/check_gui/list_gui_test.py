#!/usr/bin/env python3
"""Black-box checks of the list window in the real program under Wine: files
and folders named on the command line and chosen together in "...", each
file's SHA-256 checked against Python's hashlib, a folder's files in the walk's
order, the checksum file it saves checked by sha256sum -c, mhcalc -c (the
native tree's) and the program's own verify window, and closing while a large
file is hashed. The rows are read by check_probe.exe from another process.

usage: list_gui_test.py PROGRAM.exe CHECK_PROBE.exe MHCALC ARTIFACT_FOLDER RESULT.xml
"""
import hashlib
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "../support"))
sys.path.insert(0, os.path.join(here, "../gui"))
from wine_gui import (EndProgram, FindWindow, PrepareWine, Results, ScratchFolder, Screenshot, StartProgram, WaitFor,
                      Xdotool)
from program_test import BROWSE, ChooseInOpenDialog, Expect, Program, WindowsPath

# The window's commands, as resource_ids.h numbers them.
SAVE, CLOSE, MD2_ITEM = 1405, 2, 1420 + 5

# A tree whose order a reader can check by eye: letters in either case
# together, a subfolder's files where its name stands, then code points.
TREE = ["a/Y/q.txt", "a/y1.txt", "a b/x.txt", "A.txt", "b.txt", "\u00e9t\u00e9.txt", "\u65e5\u672c/\u30c7\u30fc\u30bf.txt"]


def Content(name):
    return ("the file %s\n" % name).encode("utf-8") * (1 + len(name))


def MakeFiles(folder, names):
    for name in names:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(Content(name))


def SizeText(base, names):
    """The files' total size as the windows write sizes: bytes, then KiB with one decimal below 10."""
    total = sum(os.path.getsize(os.path.join(base, name)) for name in names)
    if total < 1024:
        return "%d bytes" % total
    return "%.1f KiB" % (total / 1024) if total < 10 * 1024 else "%d KiB" % round(total / 1024)


def Rows(probe, command="list"):
    """The window's rows as tuples of cells and its summary; None while it is not shown."""
    answer = subprocess.run(["wine", probe, command], capture_output=True, timeout=60).stdout.decode("utf-8")
    lines = answer.splitlines()
    if not lines or lines[0] in ("none", "hidden"):
        return None
    rows = [tuple(line.split("\t")) for line in lines if not line.startswith("summary\t")]
    summaries = [line.split("\t", 1)[1] for line in lines if line.startswith("summary\t")]
    return rows, summaries[0] if summaries else ""


def Finished(probe, command="list", seconds=60):
    """The rows once the summary no longer says it is still at work."""
    done = WaitFor(lambda: (lambda shown: shown if shown and shown[1] and not shown[1].startswith(("Hashing", "Checking"))
                            else None)(Rows(probe, command)), seconds)
    Expect(done, "the window did not finish: %r" % (Rows(probe, command),))
    return done


def Command(probe, number):
    answer = subprocess.run(["wine", probe, "command", str(number)], capture_output=True, timeout=60).stdout
    Expect(answer.split() == [b"posted"], "the probe answered %r" % answer)


def ExpectRows(rows, folder, names):
    """Each row names its file (backslashes between folders) and holds hashlib's SHA-256 of it."""
    Expect([row[0] for row in rows] == [name.replace("/", "\\") for name in names],
           "rows %s, expected %s" % ([row[0] for row in rows], names))
    for row, name in zip(rows, names):
        with open(os.path.join(folder, name), "rb") as data:
            expected = hashlib.sha256(data.read()).hexdigest().upper()
        Expect(row[2] == expected, "%s: shown %r, hashlib %s" % (name, row, expected))


def main(exe, probe, mhcalc, artifacts, result_path):
    os.makedirs(artifacts, exist_ok=True)
    # Wine turns non-ASCII Unix paths into names only in a UTF-8 locale.
    os.environ["LANG"] = "C.UTF-8"
    PrepareWine()
    scratch = ScratchFolder()
    folder = scratch.name
    checks = Results("ListWindow")
    top = os.path.join(folder, "top")
    MakeFiles(top, TREE)
    os.makedirs(os.path.join(top, "C", "empty"))

    def Started(arguments):
        program = StartProgram(exe, folder, arguments)
        Expect(FindWindow("Hash files", 60), "no list window")
        return program

    def ThreeFiles():
        names = ["A.txt", "b.txt", "\u65e5\u672c/\u30c7\u30fc\u30bf.txt"]
        # Given in another order than the list's.
        program = Started([WindowsPath(os.path.join(top, name)) for name in reversed(names)])
        try:
            rows, summary = Finished(probe)
            ExpectRows(rows, top, names)
            Expect(summary == "3 files, %s: 3 hashed" % SizeText(top, names), "summary %r" % summary)
        finally:
            EndProgram(program)
    checks.Run("ThreeFilesOneWithAJapaneseNameOnTheCommandLine", ThreeFiles)

    def ChosenTogether():
        # Three files in a folder of their own, the first and the last clicked with Shift in the
        # dialog's list of files (Wine's list takes no Ctrl+A).
        three = os.path.join(folder, "three")
        names = ["A.txt", "b.txt", "\u30c7\u30fc\u30bf.txt"]
        MakeFiles(three, names)
        program = Program(exe, folder)
        try:
            program.Click(BROWSE)
            ChooseInOpenDialog("Open", three)  # a folder's name opens the folder
            time.sleep(1.5)
            dialog = FindWindow("Open", 10)
            Xdotool("windowfocus", "--sync", dialog)
            # The list's rows, in pixels from the dialog's corner, at Wine's metrics.
            Xdotool("mousemove", "--window", dialog, 40, 62, "click", 1)
            time.sleep(0.7)
            Xdotool("keydown", "shift", "mousemove", "--window", dialog, 40, 97, "click", 1, "keyup", "shift")
            time.sleep(0.7)
            Xdotool("key", "Return")
            Expect(FindWindow("Hash files", 30), "no list window: %s" % Screenshot(
                os.path.join(artifacts, "chosen-together.png")))
            rows, summary = Finished(probe)
            ExpectRows(rows, three, names)
        finally:
            EndProgram(program.process)
    checks.Run("ThreeFilesChosenTogetherInTheOpenDialog", ChosenTogether)

    def FolderInOrder():
        program = Started([WindowsPath(top)])
        try:
            rows, summary = Finished(probe)
            ExpectRows(rows, folder, ["top/" + name for name in TREE])
            Screenshot(os.path.join(artifacts, "list-folder.png"), FindWindow("Hash files", 5))
            # Saved beside the files: names relative to the folder it is in.
            Command(probe, SAVE)
            saved = os.path.join(folder, "top.sha256")
            ChooseInOpenDialog("Save checksum file", saved)
            Expect(WaitFor(lambda: os.path.exists(saved), 20), "no checksum file saved")
            time.sleep(0.5)
            with open(saved, "rb") as written:
                content = written.read()
            Expect(not content.startswith(b"\xef\xbb\xbf"), "a byte-order mark")
            peer = subprocess.run(["sha256sum", "-c", "top.sha256"], cwd=folder, capture_output=True)
            Expect(peer.returncode == 0 and peer.stdout.decode("utf-8").count(": OK\n") == len(TREE),
                   "sha256sum -c: %r %r over %r" % (peer.stdout, peer.stderr, content))
            ours = subprocess.run([mhcalc, "-c", "top.sha256"], cwd=folder, capture_output=True)
            Expect(ours.returncode == 0, "mhcalc -c: %r %r" % (ours.stdout, ours.stderr))
            Command(probe, CLOSE)
            Expect(WaitFor(lambda: Rows(probe) is None, 10), "the list window did not close")
            # The program's own verify window over the same file.
            window = FindWindow("Morvane's Hash Calculator", 10)
            main = Program.__new__(Program)
            main.process, main.window = program, window
            time.sleep(2.5)  # Wine's windows answer nothing for about 2 s after its file dialog closes
            main.Keys("alt+space", "v")
            ChooseInOpenDialog("Open checksum file", saved)
            rows, summary = Finished(probe, "verify")
            Expect(len(rows) == len(TREE) and all(row[2] == "OK" for row in rows), "verify window: %r" % (rows,))
            Expect(summary.startswith("%d listed: %d OK" % (len(TREE), len(TREE))), "verify summary %r" % summary)
        finally:
            EndProgram(program)
    checks.Run("FolderInTheWalksOrderSavedAndVerified", FolderInOrder)

    def ClosingWhileHashing():
        large = os.path.join(folder, "large.bin")
        with open(large, "wb") as out:
            out.truncate(1 << 30)
        program = Started([WindowsPath(large), WindowsPath(os.path.join(top, "b.txt"))])
        try:
            # With MD2 chosen too, 1 GiB takes far longer than the time allowed for closing.
            Command(probe, MD2_ITEM)
            hashing = lambda: (lambda shown: shown and len(shown[0]) == 2 and len(shown[0][0]) == 4 and
                               shown[1].startswith("Hashing") and shown[0][0][2].endswith("%"))(Rows(probe))
            Expect(WaitFor(hashing, 30), "the large file's progress never showed: %r" % (Rows(probe),))
            started = time.time()
            Command(probe, CLOSE)
            gone = WaitFor(lambda: Rows(probe) is None, 5)
            Expect(gone, "the list window was still there 5 s after Close: %r" % (Rows(probe),))
            print("closed in %.2f s" % (time.time() - started))
            Expect(FindWindow("Morvane's Hash Calculator", 5), "the main window is gone")
        finally:
            EndProgram(program)
    checks.Run("ClosingWhileHashingEndsAtOnce", ClosingWhileHashing)

    scratch.cleanup()
    return 1 if checks.Write(result_path) else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
