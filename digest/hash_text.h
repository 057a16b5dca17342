// A hash as people copy it from a web page, a terminal or a checksum file, and
// how it compares with the eleven results.
#pragma once
#include <stddef.h>
#include "checksum_list.h"
#include "digest.h"

// Longer texts are not looked at: no hash or checksum line is that long.
enum { LongestPastedText = 4096 };

// The most digits a copied hash may have: 512 bits, as SHA-512 writes them.
// A longer run of digits is no hash at all.
enum { LongestPastedHex = 128 };

// Shorter runs of hex digits are too common in ordinary text to call a result
// wrong: they can mark a match, never a mismatch, unless the text names their
// algorithm.
enum { ShortestAccusingHash = 8 };

// An algorithm's name as the text spells it ("SHA-256", "sha512"), at most.
enum { LongestAlgorithmName = 15 };

struct PastedHash {
    char hex[LongestPastedHex + 1];   // the digits in upper case, NUL-terminated
    size_t length;                    // 0: the text holds no hash
    // The algorithm the text names, as it spells it; "" when it names none.
    char name[LongestAlgorithmName + 1];
    // Its entry of the library's ChecksumAlgorithms; NoAlgorithm when the text
    // names none, or one the library does not know (where a tool's output
    // puts its algorithm).
    int algorithm;
};

// Reads the hash that all of `text` (`length` bytes; a NUL ends it sooner) is,
// in any of the forms people copy:
// - the digits alone, in either case, with or without 0x, grouped with spaces
//   into equal groups, with colons or dashes between pairs ("90:01:50:98"), or
//   wrapped over lines;
// - behind a label: "sha256:HASH", "SHA-256: HASH", "MD5 hash: HASH",
//   "Checksum = HASH", or a label on one line and the hash on the next;
// - in quotes, or followed by a full stop, a comma or a semicolon;
// - one checksum line: "HASH  name", "HASH *name", "HASH<tab>name",
//   "ALGO (name) = HASH", "ALGO HASH name";
// - CertUtil's -hashfile output and PowerShell's Get-FileHash output, as a
//   list or as a table.
// Dates, times, UUIDs, MAC and IPv6 addresses and sentences are no hash: their
// groupings are none of the above. Returns false, with an empty hash, for a
// text that is not one hash.
bool ReadPastedHash(const char* text, size_t length, PastedHash* hash);

enum ResultMark { ResultUnmarked, ResultMatches, ResultDiffers };

// Marks the eleven result texts, in DigestTable order, against a pasted hash,
// each result as soon as it is shown whole (not empty, not progress: MD2's
// comes long after the others'). A hash that names its algorithm is compared
// with that result alone: equal or not, whatever its length; it marks nothing
// when the window lacks that algorithm or the hash has the wrong length for
// it. Otherwise the equal ones match and, when none does, the results of the
// hash's length differ if it has at least ShortestAccusingHash digits and all
// of them are shown whole (one still running may yet match). No hash marks nothing.
void MarkResults(const PastedHash& hash, const char* const results[DigestCount], ResultMark marks[DigestCount]);

// The marks in words, for a balloon a screen reader reads out: "Clipboard hash
// matches SHA-256", "Clipboard hash matches none of the 64-digit results", or
// why a hash marks nothing when it plainly is one (its algorithm is not
// computed here, it is too long). `names` are the window's labels of the rows.
// Writes at most `capacity` bytes with the NUL and returns the text's length:
// 0, and "", when there is nothing to say.
size_t DescribeMarks(const PastedHash& hash, const ResultMark marks[DigestCount], const char* const names[DigestCount],
                     char* text, size_t capacity);
