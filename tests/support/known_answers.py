"""The known answers of known_answers.inc, for the Python tests: each value is
written once, in that file, which the C++ tests include."""
import os
import re

_ROW = re.compile(r'\{"([^"\\]*)", (\d+), "(\w+)", "([0-9A-F]+)"\},$')


def _Read():
    rows = []
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "known_answers.inc")) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            match = _ROW.match(line)
            if match is None:
                raise ValueError("known_answers.inc line %d is not a row: %r" % (number, line))
            text, repeat, label, hex = match.groups()
            rows.append((text * int(repeat), label, hex))
    return rows


KNOWN_ANSWERS = _Read()  # (input, label, uppercase hex)


def KnownResults(text):
    """The eleven results of `text`, in report order, as the window shows them."""
    results = [hex for input, _, hex in KNOWN_ANSWERS if input == text]
    if len(results) != 11:
        raise ValueError("known_answers.inc has %d results of %r, not 11" % (len(results), text))
    return results


def KnownAnswer(text, label):
    """The one result of `label` ("MD4", "SHA256", ...) of `text` the table holds."""
    found = [hex for input, name, hex in KNOWN_ANSWERS if input == text and name == label]
    if len(found) != 1:
        raise ValueError("known_answers.inc has %d results %s of %r" % (len(found), label, text))
    return found[0]


# The eleven labels in report order, as the rows of empty input name them.
LABELS = [label for input, label, _ in KNOWN_ANSWERS if input == ""]
