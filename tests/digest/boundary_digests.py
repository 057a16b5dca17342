#!/usr/bin/env python3
"""Writes boundary_digests.inc and further_boundary_digests.inc, the expected
digests of the inputs around the block (and BLAKE3's chunk) boundaries, from
references independent of digest/:

- SHA-0 and SHA-1 written here from FIPS 180 (1993) and FIPS 180-1: the same
  compression function, SHA-1 rotating each expanded schedule word by one bit;
  the SHA-1 result is checked against Python's hashlib before anything is written;
- MD5, SHA-1, SHA-224, SHA-256, SHA-384, SHA-512 and BLAKE2b-512 from Python's
  hashlib (OpenSSL);
- MD2 and MD4 from the system's nettle library, through ctypes;
- BLAKE3 from the b3sum program.

usage: boundary_digests.py           (writes both .inc files beside this script)
       boundary_digests.py --check   (exit 1 when a committed .inc differs)
"""
import hashlib
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../support"))
from known_answers import KnownAnswer  # noqa: E402
from nettle_peer import Nettle  # noqa: E402

LENGTHS = [1, 15, 16, 17, 31, 32, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129]
# Either side of one and two 64-byte blocks, one to three 128-byte blocks (and
# where the 16-byte length no longer fits), one to four 1024-byte chunks, and
# the first subtrees of 64 chunks.
FURTHER_LENGTHS = [0, 1, 55, 56, 63, 64, 65, 111, 112, 113, 127, 128, 129, 239, 240, 255, 256, 257, 383, 384, 385,
                   1023, 1024, 1025, 2047, 2048, 2049, 3072, 3073, 4096, 4097, 65535, 65536, 65537, 66560]
MASK = 0xFFFFFFFF


def Rol(x, n):
    return ((x << n) | (x >> (32 - n))) & MASK


def Sha0Family(message, rotate):
    """FIPS 180 section 7 (method 1); rotate=1 is the FIPS 180-1 schedule."""
    h = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0]
    padded = message + b"\x80" + b"\x00" * ((55 - len(message)) % 64) + struct.pack(">Q", 8 * len(message))
    for start in range(0, len(padded), 64):
        w = list(struct.unpack(">16I", padded[start:start + 64]))
        for t in range(16, 80):
            x = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16]
            w.append(Rol(x, 1) if rotate else x)
        a, b, c, d, e = h
        for t in range(80):
            if t < 20:
                f, k = (b & c) | (~b & d), 0x5A827999
            elif t < 40:
                f, k = b ^ c ^ d, 0x6ED9EBA1
            elif t < 60:
                f, k = (b & c) | (b & d) | (c & d), 0x8F1BBCDC
            else:
                f, k = b ^ c ^ d, 0xCA62C1D6
            a, b, c, d, e = (Rol(a, 5) + (f & MASK) + e + w[t] + k) & MASK, a, Rol(b, 30), c, d
        h = [(x + y) & MASK for x, y in zip(h, [a, b, c, d, e])]
    return struct.pack(">5I", *h)


def Generate():
    md2, md4 = Nettle("md2", 16), Nettle("md4", 16)
    # RFC 1319, RFC 1320 and FIPS 180 (appendix A) examples: the references themselves.
    assert md2(b"abc").hex().upper() == KnownAnswer("abc", "MD2")
    assert md4(b"abc").hex().upper() == KnownAnswer("abc", "MD4")
    assert Sha0Family(b"abc", 0).hex().upper() == KnownAnswer("abc", "SHA0")
    lines = ["// Written by boundary_digests.py. {length, {MD2, MD4, MD5, SHA-0, SHA-1, SHA-256}} of the bytes 0, 1, 2, ... mod 256."]
    for length in LENGTHS:
        message = bytes(i % 256 for i in range(length))
        assert Sha0Family(message, 1) == hashlib.sha1(message).digest(), length
        digests = [md2(message), md4(message), hashlib.md5(message).digest(), Sha0Family(message, 0),
                   hashlib.sha1(message).digest(), hashlib.sha256(message).digest()]
        lines.append("{%d, {%s}}," % (length, ", ".join('"%s"' % d.hex().upper() for d in digests)))
    return "\n".join(lines) + "\n"


def Blake3(message):
    result = subprocess.run(["b3sum", "--no-names"], input=message, stdout=subprocess.PIPE, check=True)
    return bytes.fromhex(result.stdout.decode().strip())


def GenerateFurther():
    assert hashlib.sha512(b"abc").hexdigest().startswith("ddaf35a193617aba")
    assert hashlib.blake2b(b"abc").hexdigest().startswith("ba80a53f981c4d0d")
    assert Blake3(b"").hex().startswith("af1349b9f5f9a1a6")
    lines = ["// Written by boundary_digests.py. {length, {SHA-224, SHA-384, SHA-512, BLAKE2b, BLAKE3}}"
             " of the bytes 0, 1, 2, ... mod 256."]
    for length in FURTHER_LENGTHS:
        message = bytes(i % 256 for i in range(length))
        digests = [hashlib.sha224(message).digest(), hashlib.sha384(message).digest(),
                   hashlib.sha512(message).digest(), hashlib.blake2b(message).digest(), Blake3(message)]
        lines.append("{%d, {%s}}," % (length, ", ".join('"%s"' % d.hex().upper() for d in digests)))
    return "\n".join(lines) + "\n"


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    status = 0
    for name, generate in (("boundary_digests.inc", Generate), ("further_boundary_digests.inc", GenerateFurther)):
        committed = os.path.join(here, name)
        text = generate()
        if arguments[:1] == ["--check"]:
            with open(committed) as held:
                if held.read() != text:
                    print("%s differs from what boundary_digests.py writes" % committed)
                    status = 1
        else:
            with open(committed, "w") as out:
                out.write(text)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
