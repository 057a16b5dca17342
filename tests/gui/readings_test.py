#!/usr/bin/env python3
"""Black-box checks under Wine of a large file read twice by the real program:
the ten fast results come, right, while MD2's box still shows progress, and a
copied SHA-256 turns its box green meanwhile; typing then stops both readings;
a file changed on the disk while MD2 reads it again gives MD2 no result and a
balloon that says why. And files named on the program's command line: a path
with spaces in Cyrillic and Japanese, a relative path with another after it,
a missing path, and a large file whose MD2 is cut short by Exit.

usage: readings_test.py PROGRAM.exe PROBE.exe ARTIFACT_FOLDER RESULT.xml

window_probe.exe reads the window's texts, places and balloon, and puts texts
on the clipboard. The results are checked against coreutils' md5sum, sha1sum
and sha256sum and Python's zlib; the green is read from a screenshot.
"""
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import wine_gui
from wine_gui import EndProgram, ExitCode, FindWindow, PrepareWine, Results, ScratchFolder, StartProgram, WaitFor
from file_test import (EXIT, INPUT, MD2, SHA256, AllResults, Choose, IsResult, MakeFile, Mismatches, Peers, Probe,
                       TypeAfterPath)
from program_test import WindowsPath
import clipboard_test

LARGE_MIB = 400    # MD2 takes some 20 s over it, the others a few
CHANGED_MIB = 150  # long enough for MD2 that the change comes while it reads
SMALL_MIB = 3      # hashed in the background, briefly
SHA256_BOX = 1033
GREEN = (144, 238, 144)
MD2_PROGRESS = re.compile(r"\d+%(, about \d+ (s|min) left)?")
IDLE_CPU_S = 0.5   # of CPU time over the two seconds after typing: a reading still running takes nearly all of them


class ReadingsProbe(Probe, clipboard_test.Probe):
    """The texts as the file checks read them, the clipboard and places as the clipboard checks do."""


def FastDoneMd2Running(texts, peers):
    """The ten beside MD2 hold results, those with peers the right ones, while
    MD2's box shows progress."""
    fast = [text for box, text in enumerate(texts[1:], 1) if box != MD2]
    return (all(IsResult(text) for text in fast) and not Mismatches(texts, peers) and
            MD2_PROGRESS.fullmatch(texts[MD2]) is not None)


def GreenShare(shot, rect):
    """The share of a box's inside (its frame left out) that is the match's green."""
    left, top, right, bottom = rect[0] + 2, rect[1] + 2, rect[2] - 2, rect[3] - 2
    raw = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                          "+repage", "-depth", "8", "rgb:-"], stdout=subprocess.PIPE, check=True).stdout
    pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    return sum(1 for pixel in pixels if pixel == GREEN) / max(len(pixels), 1)


def CpuSeconds(pid):
    """User and system time of a process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def WaitForWindow(probe):
    return WaitFor(lambda: probe.Texts() != [""], 60) and FindWindow("Morvane's Hash Calculator")


def main(exe, probePath, artifacts, result_path):
    os.environ["LANG"] = "C.UTF-8"  # without it Wine garbles paths outside ASCII
    os.makedirs(artifacts, exist_ok=True)
    PrepareWine()
    scratch = ScratchFolder()
    folder = scratch.name
    checks = Results("Readings")
    large = os.path.join(folder, "large.bin")
    MakeFile(large, LARGE_MIB, 11)
    largePeers = Peers(large)
    probe = ReadingsProbe(probePath)
    program = StartProgram(exe, folder)
    try:
        checks.Case("WindowAppears")
        if not checks.Expect(WaitForWindow(probe), "the main window did not appear"):
            return 1

        def OthersAndTheirMarkWhileMd2Runs():
            # Copied before the file is chosen, in lower case as sha256sum prints it.
            probe.Clip(largePeers[SHA256].lower())
            try:
                SeenBeforeMd2Ends()
            finally:
                probe.Clip("no hash")  # the clipboard outlives the program in this Wine session

        def SeenBeforeMd2Ends():
            Choose(program, probe, large)
            # Each box as its algorithm ends: SHA-256's, the costliest, often first.
            seen = WaitFor(lambda: (lambda t: (FastDoneMd2Running(t, largePeers) or AllResults(t)) and t)(
                probe.Texts()), 120)
            if not seen or not FastDoneMd2Running(seen, largePeers):
                raise AssertionError("the ten beside MD2 while it runs: %s, peers %s" % (seen, largePeers))
            shot = os.path.join(artifacts, "readings-sha256-marked.png")
            share = [0.0]

            def Green():
                share[0] = wine_gui.Screenshot(shot) and GreenShare(shot, probe.Rect(SHA256_BOX))
                return share[0] > 0.5
            marked = WaitFor(Green, 10)
            after = probe.Texts()
            print("SHA-256 box %.0f %% green, MD2 then at %r" % (100 * share[0], after[MD2]))
            if not marked:
                raise AssertionError("the SHA-256 box is %.0f %% green" % (100 * share[0]))
            if not FastDoneMd2Running(after, largePeers):
                raise AssertionError("MD2 had ended when the green was seen: %s" % after)
        checks.Run("OthersRightAndSha256GreenWhileMd2StillRuns", OthersAndTheirMarkWhileMd2Runs)

        def TypingStopsBothReadings():
            if not FastDoneMd2Running(probe.Texts(), largePeers):
                Choose(program, probe, large)
                if not WaitFor(lambda: FastDoneMd2Running(probe.Texts(), largePeers), 120):
                    raise AssertionError("MD2 not running alone: %s" % probe.Texts())
            texts = TypeAfterPath(probe, large, AllResults)
            # MD2's reading and hashing stop: the process goes idle, and nothing comes late.
            before = CpuSeconds(program.pid)
            time.sleep(2)
            spent = CpuSeconds(program.pid) - before
            print("CPU time in the 2 s after typing: %.2f s" % spent)
            if spent > IDLE_CPU_S:
                raise AssertionError("%.2f s of CPU in the 2 s after typing" % spent)
            if probe.Texts() != texts:
                raise AssertionError("changed after typing: %s" % probe.Texts())
        checks.Run("TypingWhileMd2ReadsAloneStopsBothReadings", TypingStopsBothReadings)

        def ChangedWhileMd2Reads():
            changed = os.path.join(folder, "changed.bin")
            MakeFile(changed, CHANGED_MIB, 12)
            peers = Peers(changed)
            Choose(program, probe, changed)
            if not WaitFor(lambda: FastDoneMd2Running(probe.Texts(), peers), 120):
                raise AssertionError("MD2 not running alone: %s" % probe.Texts())
            # Written from outside Wine, which no sharing mode stops.
            with open(changed, "r+b") as out:
                out.seek(5 << 20)
                out.write(b"changed")
            balloon = WaitFor(lambda: (lambda b: b and "changed" in b and b)(probe.Balloon()), 120)
            texts = probe.Texts()
            if not balloon:
                raise AssertionError("no balloon; shown: %s" % texts)
            if balloon != WindowsPath(changed) + " | The file changed before MD2 had read it again.":
                raise AssertionError("balloon %r" % balloon)
            if texts[MD2] != "":
                raise AssertionError("MD2's box shows %r" % texts[MD2])
            fast = [text for box, text in enumerate(texts[1:], 1) if box != MD2]
            if not all(IsResult(text) for text in fast) or Mismatches(texts, peers):
                raise AssertionError("the others' results: %s vs %s" % (texts, peers))
        checks.Run("FileChangedWhileMd2ReadsGivesNoMd2Result", ChangedWhileMd2Reads)
    finally:
        EndProgram(program)

    def Started(arguments, condition, what, seconds=60):
        """Starts the program with these arguments and waits for what it shows."""
        started = StartProgram(exe, folder, arguments)
        if not WaitForWindow(probe):
            EndProgram(started)
            raise AssertionError("no window with %s" % arguments)
        shown = WaitFor(condition, seconds)
        return started, shown

    try:
        def SpacesAndScripts():
            named = os.path.join(folder, "Привет 日本語")
            os.mkdir(named)
            path = os.path.join(named, "файл с пробелами.bin")
            MakeFile(path, SMALL_MIB, 13)
            peers = Peers(path)
            started, texts = Started([WindowsPath(path)], lambda: (lambda t: AllResults(t) and t)(probe.Texts()),
                                     "results")
            try:
                if not texts:
                    raise AssertionError("shown: %s" % probe.Texts())
                if texts[INPUT] != WindowsPath(path) or Mismatches(texts, peers):
                    raise AssertionError("shown %s, peers %s" % (texts, peers))
            finally:
                EndProgram(started)
        checks.Run("StartedWithAPathWithSpacesInCyrillicAndJapanese", SpacesAndScripts)

        def Relative():
            MakeFile(os.path.join(folder, "relative.bin"), SMALL_MIB, 14)
            peers = Peers(os.path.join(folder, "relative.bin"))
            started, texts = Started(["relative.bin"],
                                     lambda: (lambda t: AllResults(t) and t)(probe.Texts()), "results")
            try:
                if not texts:
                    raise AssertionError("shown: %s" % probe.Texts())
                if texts[INPUT] != WindowsPath(os.path.join(folder, "relative.bin")) or Mismatches(texts, peers):
                    raise AssertionError("shown %s, peers %s" % (texts, peers))
            finally:
                EndProgram(started)
        # Several paths open the list window (tests/check_gui/list_gui_test.py).
        checks.Run("StartedWithARelativePath", Relative)

        def Missing():
            missing = WindowsPath(os.path.join(folder, "missing.bin"))
            started, balloon = Started([missing], probe.Balloon, "a balloon", 20)
            try:
                texts = probe.Texts()
                if not balloon or not balloon.startswith(missing + " | ") or "not found" not in balloon.lower():
                    raise AssertionError("balloon %r" % balloon)
                if texts != [""] * 12:
                    raise AssertionError("the window shows %s" % texts)
            finally:
                EndProgram(started)
        checks.Run("StartedWithAMissingPathShowsWhyAndNothingElse", Missing)

        def ExitDuringMd2():
            started, texts = Started([WindowsPath(large)], lambda: (lambda t: FastDoneMd2Running(t, largePeers) and t)(
                probe.Texts()), "the others' results", 120)
            try:
                if not texts:
                    raise AssertionError("MD2 not running alone: %s" % probe.Texts())
                if texts[INPUT] != WindowsPath(large):
                    raise AssertionError("Input %r" % texts[INPUT])
                start = time.time()
                probe.Click(EXIT)
                code = ExitCode(started, 10)
                print("exit %.1f s after Exit, MD2 at %r" % (time.time() - start, texts[MD2]))
                if code != 0:
                    raise AssertionError("exit code %r" % code)
            finally:
                EndProgram(started)
        checks.Run("StartedWithALargeFileExitDuringMd2EndsWithCode0", ExitDuringMd2)
    finally:
        probe.Close()
        scratch.cleanup()
    return 1 if checks.Write(result_path) else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
