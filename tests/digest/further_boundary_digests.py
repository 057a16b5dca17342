#!/usr/bin/env python3
"""Writes further_boundary_digests.inc, the expected digests of the five
algorithms past the main window's eleven for inputs around their block and
chunk boundaries, from references independent of digest/: SHA-224, SHA-384,
SHA-512 and BLAKE2b-512 from Python's hashlib (OpenSSL), BLAKE3 from the b3sum
program.

usage: further_boundary_digests.py [OUT.inc]   (default: the .inc beside this script)
       further_boundary_digests.py --check       (exit 1 when the committed .inc differs)
"""
import hashlib
import os
import subprocess
import sys

# Either side of one and two 64-byte blocks, one to three 128-byte blocks (and
# where the 16-byte length no longer fits), one to four 1024-byte chunks, and
# the first subtrees of 64 chunks.
LENGTHS = [0, 1, 55, 56, 63, 64, 65, 111, 112, 113, 127, 128, 129, 239, 240, 255, 256, 257, 383, 384, 385,
           1023, 1024, 1025, 2047, 2048, 2049, 3072, 3073, 4096, 4097, 65535, 65536, 65537, 66560]


def Blake3(message):
    result = subprocess.run(["b3sum", "--no-names"], input=message, stdout=subprocess.PIPE, check=True)
    return bytes.fromhex(result.stdout.decode().strip())


def Generate():
    # The standards' own examples first: the references themselves.
    assert hashlib.sha512(b"abc").hexdigest().startswith("ddaf35a193617aba")
    assert hashlib.blake2b(b"abc").hexdigest().startswith("ba80a53f981c4d0d")
    assert Blake3(b"").hex().startswith("af1349b9f5f9a1a6")
    lines = ["// Written by further_boundary_digests.py. {length, {SHA-224, SHA-384, SHA-512, BLAKE2b, BLAKE3}}"
             " of the bytes 0, 1, 2, ... mod 256."]
    for length in LENGTHS:
        message = bytes(i % 256 for i in range(length))
        digests = [hashlib.sha224(message).digest(), hashlib.sha384(message).digest(),
                   hashlib.sha512(message).digest(), hashlib.blake2b(message).digest(), Blake3(message)]
        lines.append("{%d, {%s}}," % (length, ", ".join('"%s"' % d.hex().upper() for d in digests)))
    return "\n".join(lines) + "\n"


def main(arguments):
    committed = os.path.join(os.path.dirname(os.path.abspath(__file__)), "further_boundary_digests.inc")
    text = Generate()
    if arguments[:1] == ["--check"]:
        with open(committed) as held:
            if held.read() != text:
                print("%s differs from what further_boundary_digests.py writes" % committed)
                return 1
        return 0
    with open(arguments[0] if arguments else committed, "w") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
