// A hash as people copy it from a web page, a terminal or a checksum file, and
// how it compares with the eleven results.
#pragma once
#include <stddef.h>
#include "digest.h"

// Longer texts are not looked at: no hash or checksum line is that long.
enum { LongestPastedText = 4096 };

// Shorter runs of hex digits are too common in ordinary text to call a result
// wrong: they can mark a match, never a mismatch.
enum { ShortestAccusingHash = 8 };

// The hash that `text` (`length` bytes, any NULs inside end it) holds:
// - the whole text, once white space, colons and dashes are dropped and a
//   leading 0x is taken off, if only hex digits are left (either case);
// - else the hash of one checksum line: "HASH  name", "HASH *name" or
//   "ALGO (name) = HASH".
// Writes its digits in upper case and a NUL to `hex` (LongestDigestHex + 1
// bytes) and returns how many there are: 0 for no hash, or for one longer than
// any result.
size_t ReadPastedHash(const char* text, size_t length, char* hex);

enum ResultMark { ResultUnmarked, ResultMatches, ResultDiffers };

// Marks the eleven result texts, in DigestTable order, against a hash from
// ReadPastedHash: the equal ones match, each as soon as it is shown whole; when
// none does, the results of the hash's length differ, if it has at least
// ShortestAccusingHash digits and all of them are shown whole (one still
// running, MD2 say, may yet match). An empty hash marks nothing, nor does a
// result not shown whole (empty, or progress).
void MarkResults(const char* hash, const char* const results[DigestCount], ResultMark marks[DigestCount]);
