"""What the black-box GUI scripts share: the real program started under Wine on
the caller's X display (scripts/test starts a private Xvfb) in a scratch
folder, xdotool for windows, mouse and keyboard, screenshots, and the
GoogleTest-style result file that scripts/test counts.

The scripts import it through a sys.path entry relative to themselves.
"""
import os
import subprocess
import tempfile
import time
from xml.sax.saxutils import quoteattr

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))


def PrepareWine():
    """The project's prefix when run from ctest directly; scripts/test has set it already."""
    os.environ.setdefault("WINEPREFIX", os.path.join(ROOT, "build/wineprefix"))
    os.environ.setdefault("WINEDEBUG", "-all")
    # Without a window manager Wine draws the caption and its close button itself.
    # Set on every run, so no script depends on another having run before it in the prefix.
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated", "/d", "N",
                    "/f"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ScratchFolder():
    """A temporary working folder for the program, removed with everything in it."""
    return tempfile.TemporaryDirectory(prefix="morvane-gui-", ignore_cleanup_errors=True)


def StartProgram(exe, folder, arguments=()):
    """The program in `folder`, with these command-line arguments (Windows paths, say)."""
    # Wine's output goes nowhere: services it starts inherit the handles and
    # would keep a reader of a pipe waiting.
    return subprocess.Popen(["wine", os.path.abspath(exe)] + list(arguments), cwd=folder, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def ExitCode(process, seconds=10):
    """The program's exit code, or None while it still runs after the given time."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        return None


def EndProgram(process):
    if process.poll() is None:
        process.kill()
    process.wait()


def Xdotool(*arguments, check=False):
    """xdotool's output split into words; its complaints go to the test log.
    Without check a failure gives what was printed, which is nothing for a
    search that found no window."""
    return subprocess.run(["xdotool"] + [str(a) for a in arguments], stdout=subprocess.PIPE, text=True,
                          check=check).stdout.split()


def WaitFor(condition, seconds):
    """The condition's first true value within the given time, else None."""
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def FindWindow(title, seconds=20):
    """The X window id of the window with exactly this title, once it is there."""
    found = WaitFor(lambda: Xdotool("search", "--name", "^%s$" % title), seconds)
    return found[0] if found else None


def WindowSize(window):
    geometry = dict(word.split("=", 1) for word in Xdotool("getwindowgeometry", "--shell", window))
    return int(geometry["WIDTH"]), int(geometry["HEIGHT"])


def Screenshot(path, window="root", rect=None):
    """Saves a window, or a (left, top, right, bottom) part of the screen, as a
    picture; True when it was saved."""
    command = ["import", "-window", str(window)]
    if rect is not None:
        left, top, right, bottom = rect
        command += ["-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top)]
    return subprocess.run(command + [path]).returncode == 0


def ReadPicture(path):
    """(width, height, pixels) of a saved picture, pixels a list of (r, g, b) rows first."""
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields = ppm.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("%s did not convert to an 8-bit picture" % path)
    width, height, data = int(fields[1]), int(fields[2]), fields[4]
    return width, height, [tuple(data[i:i + 3]) for i in range(0, 3 * width * height, 3)]


class Probe:
    """A probe program beside the one under test, in the same Wine prefix: a
    command a line on its input, an answer a line on its output."""

    def __init__(self, path):
        self.process = subprocess.Popen(["wine", path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, encoding="utf-8")

    def Ask(self, command):
        """The answer, without its line end."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().rstrip("\n")

    def Close(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)


def RunWithProgram(suite, exe, probe, result_path, checks_of):
    """The program started in a scratch folder, with `probe` (a Probe that
    answers "texts") beside it; once its window is there, checks_of(checks,
    program, folder) adds the cases. Then the program and the probe end, the
    folder goes and the result file is written: returns 1 when a case failed."""
    scratch = ScratchFolder()
    checks = Results(suite)
    program = StartProgram(exe, scratch.name)
    try:
        checks.Case("WindowAppears")
        shown = WaitFor(lambda: probe.Ask("texts") != "", 60) and FindWindow("Morvane's Hash Calculator")
        if checks.Expect(shown, "the main window did not appear"):
            checks_of(checks, program, scratch.name)
    finally:
        EndProgram(program)
        probe.Close()
        scratch.cleanup()
    return 1 if checks.Write(result_path) else 0


class Results:
    """The cases of one run. A failure marks the current case and the run goes
    on; a case ends where the next one starts."""

    def __init__(self, suite):
        self.suite = suite
        self.cases = []  # [name, start time, seconds, failure messages]

    def Case(self, name):
        self._EndCase()
        self.cases.append([name, time.time(), None, []])

    def Fail(self, message):
        name, _, _, failures = self.cases[-1]
        failures.append(message)
        print("[FAILED] %s: %s" % (name, message))

    def Expect(self, condition, message):
        if not condition:
            self.Fail(message)
        return condition

    def Run(self, name, check):
        """A case that is one function: whatever it raises fails the case."""
        self.Case(name)
        try:
            check()
        except Exception as error:  # a failed check or a broken run both fail the case
            self.Fail("%s: %s" % (type(error).__name__, error))
        self._EndCase()

    def _EndCase(self):
        if self.cases and self.cases[-1][2] is None:
            case = self.cases[-1]
            case[2] = time.time() - case[1]
            if not case[3]:
                print("[  OK  ] %s" % case[0])

    def Write(self, path):
        """Writes the result file and returns the number of failed cases."""
        self._EndCase()
        failed = sum(1 for case in self.cases if case[3])
        suite = quoteattr(self.suite)
        with open(path, "w") as out:
            out.write('<?xml version="1.0" encoding="UTF-8"?>\n')
            out.write('<testsuites tests="%d" failures="%d">\n' % (len(self.cases), failed))
            out.write('  <testsuite name=%s tests="%d" failures="%d">\n' % (suite, len(self.cases), failed))
            for name, _, seconds, failures in self.cases:
                out.write('    <testcase name=%s classname=%s time="%.2f"' % (quoteattr(name), suite, seconds))
                if not failures:
                    out.write('/>\n')
                    continue
                out.write('>\n')
                for message in failures:
                    out.write('      <failure message=%s/>\n' % quoteattr(message))
                out.write('    </testcase>\n')
            out.write('  </testsuite>\n</testsuites>\n')
        return failed
