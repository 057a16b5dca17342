#!/usr/bin/env python3
"""Sums up the test results of the given result folders.

Each folder holds ctest.xml (one entry per test program) and, for programs that
report their own cases, NAME.xml in GoogleTest's format. A program's own cases
are counted where it wrote them; a program that failed without saying which case
failed (a crash, a non-zero exit) counts as one more failure. Prints the names of
the failures and ends with "N passed, N failed, N skipped", followed, when
anything was skipped, by ": " and the skipped tests' names (TREE PROGRAM:
Suite.Case, or TREE PROGRAM alone for a program that did not run; TREE is the
build tree the results folder lies in); exits 1 on any failure.
"""
import os
import sys
import xml.etree.ElementTree as ET


def CountCases(path):
    passed, failed, names, skips = 0, 0, [], []
    for case in ET.parse(path).iter("testcase"):
        label = "%s.%s" % (case.get("classname", ""), case.get("name", ""))
        if case.find("failure") is not None or case.find("error") is not None:
            failed += 1
            names.append(label)
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            skips.append(label)
        else:
            passed += 1
    return passed, failed, names, skips


def main(folders):
    passed = failed = 0
    failures, skips = [], []
    for folder in folders:
        tree = os.path.basename(os.path.dirname(os.path.abspath(folder)))
        summary = os.path.join(folder, "ctest.xml")
        if not os.path.exists(summary):
            failed += 1
            failures.append("%s: no tests ran" % folder)
            continue
        for program in ET.parse(summary).iter("testcase"):
            name = program.get("name")
            label = "%s %s" % (tree, name)
            status = program.get("status")
            broke = status == "fail" or program.find("failure") is not None
            own = os.path.join(folder, name + ".xml")
            if os.path.exists(own):
                p, f, names, skipped = CountCases(own)
                passed += p
                failed += f
                failures += ["%s: %s" % (label, n) for n in names]
                skips += ["%s: %s" % (label, n) for n in skipped]
                if broke and f == 0:
                    failed += 1
                    failures.append("%s: exited with failure" % label)
            elif status in ("notrun", "disabled"):
                skips.append(label)
            elif broke:
                failed += 1
                failures.append("%s: failed" % label)
            else:
                passed += 1
    for line in failures:
        print("FAILED", line)
    summary = "%d passed, %d failed, %d skipped" % (passed, failed, len(skips))
    print(summary + (": " + ", ".join(skips) if skips else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
