#!/usr/bin/env python3
"""Black-box test of the program at 96, 144 and 192 DPI under Wine: the main
window and the About box laid out in proportion to the DPI, each showing the
program's icon in its caption, the About picture covering its frame as at 96
DPI: the wave across its whole width, the lettering where it stands at 96 DPI;
and the verify window's columns wide enough for their longest texts.

usage: display_scale_test.py PROGRAM.exe PROBE.exe PREFIX SCREENSHOT_DIR RESULT.xml

The DPI is Wine's LogPixels, a setting of the whole prefix that takes effect
when the Wine server starts, so the test keeps a prefix of its own and ends its
server between scales. The sizes come from scale_probe.exe, a DPI-aware
program beside the real one; the pictures from screenshots, which stay in
SCREENSHOT_DIR.
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
import wine_gui
from wine_gui import EndProgram, Results, ScratchFolder, Screenshot, StartProgram, WaitFor
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../gui"))
from program_test import ChooseInOpenDialog

SCALES = (96, 144, 192)
# Dialog units follow the font, whose pixel size is rounded at each scale.
SIZE_TOLERANCE = 0.06
# The wave under the lettering runs across nearly the whole picture.
WAVE_SPAN = 0.9
# The icon's hash sign covers some fifteen hundredths of the caption's icon square.
ICON_GOLD_SHARE = 0.05
# What each column of the verify window may show at its widest, its heading
# first; a list view keeps 12 pixels at 96 DPI on the sides of a cell's text.
VERIFY_COLUMNS = (("Name",),
                  ("Algorithm", "CRC16CCITT", "RIPEMD-160", "SHA3-512"),
                  ("Result", "OK (the text, not the file)", "FAILED open or read", "not opened: network name",
                   "99%, about 999 min left"))
CELL_MARGINS = 12


def Run(*command):
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def RestartWine(dpi):
    """A fresh Wine server of the test's own prefix that reads the given DPI.
    The first program of a session starts Wine's services; started here
    without pipes, they hold none of the probe's."""
    Run("wineserver", "-k")
    Run("wineserver", "-w")
    Run("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
        "/d", str(dpi), "/f")
    Run("wineserver", "-k")
    Run("wineserver", "-w")
    Run("wine", "cmd", "/c", "exit")


class Probe(wine_gui.Probe):
    def Ask(self, command):
        """The answer's numbers; None for "none"."""
        answer = super().Ask(command).split()
        return None if answer == ["none"] else [int(word) for word in answer]


def Rects(numbers):
    return [tuple(numbers[i:i + 4]) for i in range(0, len(numbers) - 3, 4)]


def Size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def Pixels(path, rect):
    """The (r, g, b) rows of a part of a picture file, through ImageMagick."""
    width, height = Size(rect)
    data = subprocess.run(["convert", path, "+repage", "-crop", "%dx%d+%d+%d" % (width, height, rect[0], rect[1]),
                           "+repage", "-depth", "8", "rgb:-"], stdout=subprocess.PIPE, check=True).stdout
    return [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def Colours(path):
    return int(subprocess.run(["identify", "-format", "%k", path], stdout=subprocess.PIPE, text=True).stdout or 0)


def IsWave(pixel):
    r, g, b = pixel
    return b > 180 and g > 150 and r < 150


def IsLettering(pixel):
    """Cream to orange, against the dark violet ground and the cyan wave."""
    r, g, b = pixel
    return r > 200 and g > 150 and r - b > 50


def IsIconGold(pixel):
    """The icon's hash sign, against its teal tile and the caption's greys and blues."""
    r, g, b = pixel
    return r > 200 and g > 150 and b < 150


def CaptionIconGold(path, window, client):
    """The share of the icon's gold in the square at the caption's left end,
    as high as the frame above the client area."""
    side = client[1] - window[1]
    rows = Pixels(path, (0, 0, side, side))
    return sum(IsIconGold(pixel) for row in rows for pixel in row) / (side * side)


def Extent(rows, test):
    """(left, top, right, bottom) of the pixels that pass the test, or None."""
    xs = [x for row in rows for x, pixel in enumerate(row) if test(pixel)]
    ys = [y for y, row in enumerate(rows) if any(test(pixel) for pixel in row)]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def PictureLayout(path, frame):
    """Where the wave and the lettering stand inside the frame, as fractions of
    its width and height; None while the picture is not drawn yet."""
    rows = Pixels(path, frame)
    width, height = Size(frame)
    wave, lettering = Extent(rows, IsWave), Extent(rows, IsLettering)
    if wave is None or lettering is None:
        return None
    return {"wave": (wave[0] / width, wave[2] / width),
            "lettering": (lettering[0] / width, lettering[1] / height, lettering[2] / width,
                          lettering[3] / height),
            "freeColumns": (lettering[0], width - lettering[2])}


def MeasureVerify(probe, folder, dpi, screenshots):
    """Opens a checksum file in the verify window through the system menu: the
    widths of its columns and of the texts they must hold, in its own font."""
    with open(os.path.join(folder, "a.txt"), "wb") as out:
        out.write(b"abc")
    listed = os.path.join(folder, "a.md5")
    with open(listed, "wb") as out:
        out.write(b"900150983cd24fb0d6963f7d28e17f72  a.txt\n")
    main = wine_gui.FindWindow("Morvane's Hash Calculator")
    wine_gui.Xdotool("windowfocus", "--sync", main)
    wine_gui.Xdotool("key", "alt+space", "v")
    ChooseInOpenDialog("Open checksum file", listed)
    shown = WaitFor(lambda: probe.Ask("verify"), 20)
    if shown is None:
        raise AssertionError("no verify window at %d DPI" % dpi)
    verify = wine_gui.FindWindow("Verify checksum file", 5)
    if verify:
        Screenshot(os.path.join(screenshots, "verify-%d.png" % dpi), verify)
    widths = {text: probe.Ask("width " + text)[0] for texts in VERIFY_COLUMNS for text in texts}
    probe.Ask("closeverify")
    if not WaitFor(lambda: probe.Ask("verify") is None, 10):
        raise AssertionError("the verify window stayed open at %d DPI" % dpi)
    return {"columns": shown[:3], "inside": shown[3], "scrollBar": shown[4], "texts": widths}


def Measure(program, probe_path, dpi, screenshots):
    """Opens the program, its verify window and its About box at one scale and measures them."""
    RestartWine(dpi)
    seen = {"dpi": dpi}
    with ScratchFolder() as folder:
        process = StartProgram(program, folder)
        probe = None
        try:
            if wine_gui.FindWindow("Morvane's Hash Calculator") is None:
                raise AssertionError("no main window at %d DPI" % dpi)
            probe = Probe(probe_path)
            seen["probeDpi"] = probe.Ask("dpi")[0]
            main = WaitFor(lambda: probe.Ask("main"), 10)
            if main is None:
                raise AssertionError("the probe does not see the main window at %d DPI" % dpi)
            seen["main"], seen["mainClient"] = Rects(main[:8])
            shot = os.path.join(screenshots, "main-%d.png" % dpi)
            # Shown is not yet painted: a drawn window has its texts, edges and caption.
            if WaitFor(lambda: Screenshot(shot, rect=seen["main"]) and Colours(shot) > 8, 10) is None:
                raise AssertionError("the main window at %d DPI stays unpainted (%d colours)" % (dpi, Colours(shot)))
            seen["mainIcon"] = CaptionIconGold(shot, seen["main"], seen["mainClient"])
            seen["verify"] = MeasureVerify(probe, folder, dpi, screenshots)
            # The main window takes clicks again once the verify window has gone and it is in front.
            for attempt in range(3):
                wine_gui.Xdotool("mousemove", main[8], main[9], "click", "1", check=True)
                about = WaitFor(lambda: probe.Ask("about"), 10)
                if about is not None:
                    break
            if about is None:
                raise AssertionError("no About box at %d DPI after a click on (%d, %d)" % (dpi, main[8], main[9]))
            seen["about"], seen["aboutClient"], seen["frame"] = Rects(about)
            shot = os.path.join(screenshots, "about-%d.png" % dpi)

            def Drawn():
                return Screenshot(shot, rect=seen["about"]) and PictureLayout(shot, Relative(seen))
            seen["picture"] = WaitFor(Drawn, 10)
            seen["aboutIcon"] = CaptionIconGold(shot, seen["about"], seen["aboutClient"])
        finally:
            if probe is not None:
                probe.Close()
            EndProgram(process)
    return seen


def Relative(seen):
    """The picture frame's inside within the About box's screenshot."""
    left, top = seen["about"][:2]
    frame = seen["frame"]
    return (frame[0] - left, frame[1] - top, frame[2] - left, frame[3] - top)


def ExpectInProportion(results, seen, unscaled, key, what):
    scale = seen["dpi"] / unscaled["dpi"]
    for axis, name in ((0, "width"), (1, "height")):
        ratio = Size(seen[key])[axis] / Size(unscaled[key])[axis]
        results.Expect(abs(ratio / scale - 1) <= SIZE_TOLERANCE,
                       "%s %s at %d DPI is %d px, %.3f times its %d px at 96 DPI; expected %.2f within %d%%"
                       % (what, name, seen["dpi"], Size(seen[key])[axis], ratio, Size(unscaled[key])[axis], scale,
                          SIZE_TOLERANCE * 100))


def Check(results, seen, unscaled):
    dpi = seen["dpi"]
    results.Case("program_sees_%d_dpi" % dpi)
    results.Expect(seen["probeDpi"] == dpi, "LogPixels %d, but programs see %d DPI" % (dpi, seen["probeDpi"]))

    results.Case("main_window_in_proportion_at_%d_dpi" % dpi)
    ExpectInProportion(results, seen, unscaled, "mainClient", "the main window's client area")

    results.Case("about_box_in_proportion_at_%d_dpi" % dpi)
    ExpectInProportion(results, seen, unscaled, "aboutClient", "the About box's client area")
    ExpectInProportion(results, seen, unscaled, "frame", "the picture frame")

    results.Case("caption_icons_shown_at_%d_dpi" % dpi)
    for key, shot in (("mainIcon", "main"), ("aboutIcon", "about")):
        results.Expect(seen[key] >= ICON_GOLD_SHARE,
                       "the caption's icon square in %s-%d.png is %.3f gold; the icon's hash sign makes it %.2f or more"
                       % (shot, dpi, seen[key], ICON_GOLD_SHARE))

    results.Case("verify_columns_hold_their_longest_texts_at_%d_dpi" % dpi)
    verify = seen["verify"]
    margins = round(CELL_MARGINS * dpi / 96)
    for column, texts in enumerate(VERIFY_COLUMNS):
        for text in texts:
            results.Expect(verify["columns"][column] >= verify["texts"][text] + margins,
                           "column %d is %d px at %d DPI; \"%s\" takes %d px and the margins %d"
                           % (column, verify["columns"][column], dpi, text, verify["texts"][text], margins))
    results.Expect(sum(verify["columns"]) <= verify["inside"] - verify["scrollBar"],
                   "the columns take %d px of the list's %d at %d DPI, beside a %d px scroll bar"
                   % (sum(verify["columns"]), verify["inside"], dpi, verify["scrollBar"]))

    results.Case("about_picture_fills_its_frame_at_%d_dpi" % dpi)
    picture = seen["picture"]
    if not results.Expect(picture is not None, "no wave and lettering seen in the frame %s in about-%d.png"
                          % (seen["frame"], dpi)):
        return
    left, right = picture["wave"]
    results.Expect(right - left >= WAVE_SPAN,
                   "the wave spans %.2f to %.2f of the frame's width at %d DPI; a picture covering the frame"
                   " spans at least %.2f" % (left, right, dpi, WAVE_SPAN))
    results.Expect(min(picture["freeColumns"]) > 0,
                   "the lettering reaches the frame's side at %d DPI: %d columns free left, %d right"
                   % (dpi, picture["freeColumns"][0], picture["freeColumns"][1]))
    # Cropped no more than at 96 DPI: each edge of the lettering stands where it stands there.
    if unscaled["picture"] is not None:
        for index, name in enumerate(("left", "top", "right", "bottom")):
            here, there = picture["lettering"][index], unscaled["picture"]["lettering"][index]
            results.Expect(abs(here - there) <= SIZE_TOLERANCE,
                           "the lettering's %s edge stands at %.3f of the frame at %d DPI, at %.3f at 96 DPI"
                           % (name, here, dpi, there))


def main():
    program, probe, prefix, screenshots, result_path = sys.argv[1:6]
    os.environ["WINEPREFIX"] = os.path.abspath(prefix)
    os.environ["WINEDEBUG"] = "-all"
    os.makedirs(screenshots, exist_ok=True)
    if not os.path.isdir(os.path.join(os.environ["WINEPREFIX"], "drive_c")):
        Run("wineboot", "-i")
        Run("wineserver", "-w")
    wine_gui.PrepareWine()
    # The About box plays music; this prefix has no sound driver at all.
    Run("wine", "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio", "/d", "", "/f")

    results = Results("display_scale")
    measured = {}
    try:
        for dpi in SCALES:
            results.Run("opens_at_%d_dpi" % dpi, lambda: measured.__setitem__(dpi, Measure(program, probe, dpi,
                                                                                         screenshots)))
        for dpi in SCALES:
            if dpi in measured and SCALES[0] in measured:
                print("%d DPI: %s" % (dpi, measured[dpi]))
                Check(results, measured[dpi], measured[SCALES[0]])
    finally:
        Run("wineserver", "-k")
    sys.exit(1 if results.Write(result_path) else 0)


if __name__ == "__main__":
    main()
