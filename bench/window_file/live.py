#!/usr/bin/env python3
"""The real program hashing one large file chosen through "...": the slowest
answer of the window to a message sent every 0.1 s from another process (from
after the open-file dialog's own stall of the window), and the process's peak
resident memory while it hashes against the idle window. The idle figure is
taken after a small file has gone through the open-file dialog, which loads
the dialog's libraries for good.

usage: live.py PROGRAM.exe PROBE.exe LARGE_FILE
"""
import os
import sys
import threading
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/support"))
sys.path.insert(0, os.path.join(HERE, "../../tests/gui"))
from wine_gui import EndProgram, FindWindow, PrepareWine, ScratchFolder, StartProgram, WaitFor
from file_test import AllResults, Choose, Hashing, Probe, WatchFields


def ResidentKiB(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main(exe, probePath, large):
    PrepareWine()
    scratch = ScratchFolder()
    small = os.path.join(scratch.name, "small.bin")
    with open(small, "wb") as out:
        out.write(b"small")
    probe = Probe(probePath)
    program = StartProgram(exe, scratch.name)
    try:
        if not (WaitFor(lambda: probe.Texts() != [""], 60) and FindWindow("Morvane's Hash Calculator")):
            raise SystemExit("the window did not show up")
        Choose(program, probe, small)
        if not WaitFor(lambda: AllResults(probe.Texts()), 30):
            raise SystemExit("the small file was not hashed")
        time.sleep(3)  # settled: nothing left to wait for
        idle = ResidentKiB(program.pid)

        peak = [idle]
        done = threading.Event()

        def Sample():
            while not done.is_set():
                peak[0] = max(peak[0], ResidentKiB(program.pid))
                time.sleep(0.1)
        sampler = threading.Thread(target=Sample)
        sampler.start()
        start = time.time()
        Choose(program, probe, large)
        if not WaitFor(lambda: Hashing(probe.Texts()), 60):
            raise SystemExit("no progress shown")
        watcher = Probe(probePath)
        worst, answers, unanswered, progress, last, slow, unansweredAt, worstAt = WatchFields(
            watcher.Ask("watch 1200"))
        watcher.Close()
        texts = WaitFor(lambda: (lambda t: AllResults(t) and t)(probe.Texts()), 60)
        took = time.time() - start
        done.set()
        sampler.join()
        print("%s: all eleven results after %.1f s (MD2 %s)" % (os.path.basename(large), took,
                                                                 texts[6] if texts else "missing"))
        print("responsiveness: slowest answer %s ms (begun at %s ms of the watch) of %s asks every 0.1 s, %s slower "
              "than 50 ms, %s unanswered within 2 s (begun at %s ms of the watch)" %
              (worst, worstAt, answers, slow, unanswered, unansweredAt))
        print("memory: idle %.1f MiB, peak while hashing %.1f MiB, %.1f MiB above idle" %
              (idle / 1024, peak[0] / 1024, (peak[0] - idle) / 1024))
    finally:
        EndProgram(program)
        probe.Close()
        scratch.cleanup()


if __name__ == "__main__":
    main(*sys.argv[1:])
