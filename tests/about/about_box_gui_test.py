#!/usr/bin/env python3
"""Black-box test of the About box in the real program, under Wine on the test
display, with the audio device captured by ALSA into MHC_CAPTURE_FILE.

usage: about_box_gui_test.py PROGRAM.exe PROBE.exe SCREENSHOT_DIR REFERENCE.wav RESULT.xml

REFERENCE.wav is what the native xm2wav renders of the module: the program's
first ring of output must be its first 16 blocks, byte for byte.

The mouse and keyboard go through xdotool; what the windows look like comes
from about_probe.exe, which runs beside the program in the same Wine prefix.
Each check is a case of the GoogleTest-style result file. The player heap is
not visible from another process; tests/playback counts it in-process over
the same twenty starts and stops.
"""
import os
import sys
import time
import traceback
import wave

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import wine_gui
from known_answers import KnownAnswer
from wine_gui import EndProgram, PrepareWine, Results, ScratchFolder, Screenshot, StartProgram, WaitFor

WS_EX_TOPMOST = 0x8
WS_EX_LAYERED = 0x80000
ROUNDS = 20
# The first ring the player renders before the device starts: 16 blocks of 4096
# bytes. The null device runs faster than real time, so later blocks depend on
# the thread's timing.
FIRST_RING_BYTES = 65536


class Probe(wine_gui.Probe):
    def Ask(self, command):
        """The answer's words."""
        return super().Ask(command).split()


def CaptureSize():
    try:
        return os.path.getsize(os.environ["MHC_CAPTURE_FILE"])
    except OSError:
        return -1


def Xdotool(*arguments):
    """The mouse and keyboard of this test: a failed xdotool stops the run."""
    return wine_gui.Xdotool(*arguments, check=True)


def AboutBox(probe):
    """The About box while it is shown; None once it is closed (an ended dialog
    is hidden at once, destroyed a little later)."""
    answer = probe.Ask("about")
    if answer == ["none"]:
        return None
    left, top, right, bottom, exstyle, alpha, owned, visible = map(int, answer)
    if not visible:
        return None
    return {"rect": (left, top, right, bottom), "exstyle": exstyle, "alpha": alpha, "owned": owned}


def MainWindow(probe):
    answer = probe.Ask("main")
    if answer == ["none"]:
        return None
    x, y, enabled, left, top, right, bottom = map(int, answer)
    return {"about": (x, y), "enabled": enabled, "rect": (left, top, right, bottom)}


def OpenAboutBox(probe):
    """Clicks "About" once the main window takes clicks again: a box that has
    just closed is hidden before its modal loop gives the main window back."""
    main = WaitFor(lambda: (MainWindow(probe) or {}).get("enabled") and MainWindow(probe), 10)
    if main is None:
        return None
    Xdotool("mousemove", *main["about"])
    Xdotool("click", 1)
    return WaitFor(lambda: AboutBox(probe), 10)


def EnsureOpen(probe):
    """The open About box; opened anew when an earlier step closed it."""
    return AboutBox(probe) or OpenAboutBox(probe)


def Focus(probe, box):
    """Gives the box the keyboard with a left click on its picture, which moves
    nothing; True once it is the foreground window."""
    left, top, right, bottom = box["rect"]
    Xdotool("mousemove", left + 40, top + 60)
    Xdotool("click", 1)
    return WaitFor(lambda: probe.Ask("foreground") == ["1"], 5) is not None


def CloseWithRightButton(probe, box):
    left, top, right, bottom = box["rect"]
    Xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
    Xdotool("click", 3)
    return WaitFor(lambda: AboutBox(probe) is None, 10)


def MusicGoesOn():
    before = CaptureSize()
    return WaitFor(lambda: CaptureSize() > before + 65536, 3) is not None


def FirstRingDiffers(reference_path):
    """None when the capture begins with the reference's first ring, else what differs."""
    with wave.open(reference_path, "rb") as reference:
        expected = reference.readframes(FIRST_RING_BYTES // (reference.getnchannels() * reference.getsampwidth()))
    with open(os.environ["MHC_CAPTURE_FILE"], "rb") as capture:
        captured = capture.read(FIRST_RING_BYTES)
    if len(expected) < FIRST_RING_BYTES or len(captured) < FIRST_RING_BYTES:
        return "%d bytes captured, %d in %s" % (len(captured), len(expected), reference_path)
    first = next((i for i in range(FIRST_RING_BYTES) if captured[i] != expected[i]), None)
    return None if first is None else "the capture differs from %s first at byte %d" % (reference_path, first)


def HoldsStill(probe, box, seconds=0.8):
    """None when the box stays open, in place and at its alpha for `seconds`,
    longer than a whole fade; else what the probe saw change. A close request
    shows in the alpha at once: the fade begins at 250."""
    end = time.time() + seconds
    while True:
        now = AboutBox(probe)
        if now is None:
            return "the box closed"
        if (now["alpha"], now["rect"]) != (box["alpha"], box["rect"]):
            return "alpha %d at %s, was %d at %s" % (now["alpha"], now["rect"], box["alpha"], box["rect"])
        if time.time() > end:
            return None


def CaptureIsQuiet():
    before = CaptureSize()
    time.sleep(0.4)
    return CaptureSize() == before


def FollowFade(probe, check, closeRequest):
    """Makes the close request while the probe watches the box's alpha, then
    checks the fade it saw, the music during it and the silence after it."""
    probe.process.stdin.write("fade\n")
    probe.process.stdin.flush()
    closeRequest()
    elapsed, captured, alphas = probe.process.stdout.readline().split()
    seen = [int(a) for a in alphas.split(",")] if alphas != "-" else []
    check.Expect(len(seen) >= 10, "saw the alphas %s" % alphas)
    check.Expect(seen and seen[0] >= 240 and seen[-1] <= 20, "fade from %s" % alphas)
    check.Expect(all(a > b for a, b in zip(seen, seen[1:])), "alphas not falling: %s" % alphas)
    check.Expect(all(a % 5 == 0 for a in seen), "alphas not in steps of 5: %s" % alphas)
    check.Expect(300 <= int(elapsed) <= 3000, "the fade took %s ms" % elapsed)
    check.Expect(int(captured) > 0, "no audio captured during the fade")
    check.Expect(WaitFor(lambda: AboutBox(probe) is None, 5), "the box did not close")
    check.Expect(CaptureIsQuiet(), "audio goes on after the box closed")


def Run(program, probePath, screenshots, reference, check):
    # The first opening's capture is checked from its first byte.
    if os.path.exists(os.environ["MHC_CAPTURE_FILE"]):
        os.remove(os.environ["MHC_CAPTURE_FILE"])
    probe = Probe(probePath)
    scratch = ScratchFolder()
    app = StartProgram(program, scratch.name)
    try:
        check.Case("MainWindowAppears")
        main = WaitFor(lambda: MainWindow(probe), 60)
        if not check.Expect(main is not None, "the main window did not appear"):
            return
        time.sleep(1.5)  # until the caption has been drawn
        Screenshot(os.path.join(screenshots, "main_window.png"), rect=main["rect"])

        check.Case("AboutOpensTopmostTranslucentAndOwned")
        box = OpenAboutBox(probe)
        if not check.Expect(box is not None, "the About box did not open"):
            return
        check.Expect(box["exstyle"] & WS_EX_TOPMOST, "not topmost: extended style %#x" % box["exstyle"])
        check.Expect(box["exstyle"] & WS_EX_LAYERED, "not layered: extended style %#x" % box["exstyle"])
        check.Expect(box["alpha"] == 230, "alpha %d, not 230" % box["alpha"])
        check.Expect(box["owned"] == 1, "not owned by the main window")
        width, height = map(int, Xdotool("getdisplaygeometry"))
        left, top, right, bottom = box["rect"]
        check.Expect(abs(left + right - width) <= 2 and abs(top + bottom - height) <= 2,
                     "not centred on the %dx%d screen: %s" % (width, height, box["rect"]))
        check.Expect(MainWindow(probe)["enabled"] == 0, "the main window stays enabled under the box")
        time.sleep(0.5)
        Screenshot(os.path.join(screenshots, "about_box.png"), rect=box["rect"])

        check.Case("MusicPlaysWhileOpen")
        check.Expect(MusicGoesOn(), "no audio captured while the box is open")

        check.Case("MusicStartsAsTheEngineRendersIt")
        differs = FirstRingDiffers(reference)
        check.Expect(differs is None, differs)

        check.Case("EscAndEnterDoNothing")
        box = AboutBox(probe)
        check.Expect(Focus(probe, box), "the box did not come to the foreground")
        for key in ("Escape", "Return"):
            Xdotool("key", key)
            changed = HoldsStill(probe, box)
            check.Expect(changed is None, "after %s: %s" % (key, changed))

        check.Case("LeftClickWithoutMovingLeavesItThere")
        box = EnsureOpen(probe)
        left, top, right, bottom = box["rect"]
        grip = (left + 40, top + 60)  # on the picture: the statics let the mouse through
        Xdotool("mousemove", *grip)
        Xdotool("click", 1)
        changed = HoldsStill(probe, box)
        check.Expect(changed is None, "after the click: %s" % changed)

        check.Case("LeftDragMovesIt")
        # There and back: under Wine a closed box can linger unseen a moment
        # where it was, and must not stand over the "About" button then.
        for dx, dy in ((60, 40), (-60, -40)):
            before = AboutBox(probe)
            left, top, right, bottom = before["rect"]
            start = (left + 40, top + 60)
            Xdotool("mousemove", *start)
            Xdotool("mousedown", 1)
            for step in range(1, 11):
                Xdotool("mousemove", start[0] + dx * step // 10, start[1] + dy * step // 10)
                time.sleep(0.03)
            Xdotool("mouseup", 1)
            moved = WaitFor(lambda: AboutBox(probe)["rect"] != before["rect"] and AboutBox(probe), 3)
            expected = (left + dx, top + dy, right + dx, bottom + dy)
            check.Expect(moved is not None and moved["rect"] == expected,
                         "after a drag by (%d, %d) from %s: %s" % (dx, dy, before["rect"], moved and moved["rect"]))

        check.Case("RightPressDoesNothingReleaseFadesAndCloses")
        box = EnsureOpen(probe)
        left, top, right, bottom = box["rect"]
        Xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
        Xdotool("mousedown", 3)
        changed = HoldsStill(probe, box)
        check.Expect(changed is None and box["alpha"] == 230, "after pressing the right button: %s" % changed)
        FollowFade(probe, check, lambda: Xdotool("mouseup", 3))

        check.Case("AltF4AlsoFadesAndCloses")
        box = EnsureOpen(probe)
        check.Expect(Focus(probe, box), "the box did not come to the foreground")
        FollowFade(probe, check, lambda: Xdotool("key", "alt+F4"))

        check.Case("MainWindowUsableAgain")
        main = MainWindow(probe)
        check.Expect(main["enabled"] == 1, "the main window stays disabled")
        # Under Wine without a window manager the hidden box may wait for one
        # more input event before its modal loop ends, and that first click is
        # spent on it; a click on the main window's caption gives it that event.
        if not WaitFor(lambda: probe.Ask("boxes") == ["0"], 2):
            left, top, right, bottom = main["rect"]
            Xdotool("mousemove", (left + right) // 2, top + 8)
            Xdotool("click", 1)
            check.Expect(WaitFor(lambda: probe.Ask("boxes") == ["0"], 3), "the closed box is never destroyed")
        Xdotool("mousemove", *map(int, probe.Ask("input")))
        Xdotool("click", 1)
        Xdotool("type", "abc")
        check.Expect(WaitFor(lambda: probe.Ask("adler") == [KnownAnswer("abc", "Adler32")], 3), "typing did not reach the Input box")

        check.Case("TwentyOpeningsPlayEachTimeAndLeaveNothing")
        threads = int(probe.Ask("threads")[0])
        for round in range(ROUNDS):
            box = OpenAboutBox(probe)
            if not check.Expect(box is not None, "round %d: the box did not open" % round):
                break
            check.Expect(MusicGoesOn(), "round %d: no music" % round)
            check.Expect(CloseWithRightButton(probe, box), "round %d: the box did not close" % round)
            check.Expect(CaptureIsQuiet(), "round %d: a device still plays" % round)
            check.Expect(WaitFor(lambda: int(probe.Ask("threads")[0]) <= threads, 2),
                         "round %d: %s threads, %d before" % (round, probe.Ask("threads")[0], threads))
    finally:
        EndProgram(app)
        probe.Close()
        scratch.cleanup()


def main(arguments):
    program, probePath, screenshots, reference, results = arguments
    os.makedirs(screenshots, exist_ok=True)
    PrepareWine()
    check = Results("AboutBox")
    try:
        Run(program, probePath, screenshots, reference, check)
    except Exception as error:  # a broken step fails the case it was in
        check.Case("Run")
        check.Fail("stopped: %r" % error)
        traceback.print_exc()
    return 1 if check.Write(results) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
