#include "hash_text.h"
#include <string.h>
#include "checksum_list.h"

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
static char UpperHex(char c) { return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c; }
// Separators that groupings of hex digits use: "DE:AD:BE:EF", "dead-beef".
static bool IsGrouping(char c) { return IsSpace(c) || c == ':' || c == '-'; }

// Copies `count` hex digits in upper case; 0 when they are too many to be a result.
static size_t CopyHex(const char* digits, size_t count, char* hex)
{
    if (count > LongestDigestHex)
        count = 0;
    for (size_t i = 0; i < count; i++)
        hex[i] = UpperHex(digits[i]);
    hex[count] = '\0';
    return count;
}

// The text with every grouping character dropped and a leading 0x taken off.
static size_t ReadBareHash(const char* text, size_t length, char* hex)
{
    char digits[LongestDigestHex + 2];
    size_t count = 0;
    bool prefixAllowed = true;
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (IsGrouping(c))
            continue;
        if (prefixAllowed && c == '0' && i + 1 < length && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            prefixAllowed = false;
            i++;
            continue;
        }
        prefixAllowed = false;
        if (!IsHexDigit(c) || count > LongestDigestHex)
            return CopyHex(digits, 0, hex);
        digits[count++] = c;
    }
    return CopyHex(digits, count, hex);
}

// "HASH  name" or "HASH *name"; a leading backslash marks a name with escapes.
static size_t ReadCoreutilsLine(const char* line, size_t length, char* hex)
{
    if (length > 0 && line[0] == '\\') {
        line++;
        length--;
    }
    size_t run = HexRunLength(line, length);
    bool separated = run + 2 < length && line[run] == ' ' && (line[run + 1] == ' ' || line[run + 1] == '*');
    return CopyHex(line, separated ? run : 0, hex);
}

// "ALGO (name) = HASH": a tag without spaces, the name in parentheses, the hash last.
static size_t ReadTaggedLine(const char* line, size_t length, char* hex)
{
    static const char Equals[] = ") = ";
    const size_t equalsLength = sizeof Equals - 1;
    size_t tag = 0;
    while (tag < length && line[tag] != ' ')
        tag++;
    if (tag == 0 || tag + 2 >= length || line[tag + 1] != '(')
        return CopyHex(line, 0, hex);
    for (size_t at = length - equalsLength; at > tag + 1 && at <= length; at--) {
        if (memcmp(line + at, Equals, equalsLength) != 0)
            continue;
        const char* digits = line + at + equalsLength;
        size_t count = length - at - equalsLength;
        return CopyHex(digits, HexRunLength(digits, count) == count ? count : 0, hex);
    }
    return CopyHex(line, 0, hex);
}

// One line, without the white space around it.
static size_t ReadChecksumLine(const char* text, size_t length, char* hex)
{
    while (length > 0 && IsSpace(text[0])) {
        text++;
        length--;
    }
    while (length > 0 && IsSpace(text[length - 1]))
        length--;
    for (size_t i = 0; i < length; i++)
        if (IsLineEnd(text[i]))
            return CopyHex(text, 0, hex);
    size_t count = ReadCoreutilsLine(text, length, hex);
    return count > 0 ? count : ReadTaggedLine(text, length, hex);
}

size_t ReadPastedHash(const char* text, size_t length, char* hex)
{
    const char* end = static_cast<const char*>(memchr(text, '\0', length));
    if (end != NULL)
        length = end - text;
    if (length > LongestPastedText)
        return CopyHex(text, 0, hex);
    size_t count = ReadBareHash(text, length, hex);
    return count > 0 ? count : ReadChecksumLine(text, length, hex);
}

static bool IsShownWhole(const char* result, int row)
{
    size_t length = strlen(result);
    return length == DigestHexLength(row) && HexRunLength(result, length) == length;
}

void MarkResults(const char* hash, const char* const results[DigestCount], ResultMark marks[DigestCount])
{
    size_t digits = strlen(hash);
    bool matched = false;
    bool allOfLengthShown = true;
    for (int row = 0; row < DigestCount; row++) {
        marks[row] = ResultUnmarked;
        if (digits == 0 || DigestHexLength(row) != digits)
            continue;
        if (!IsShownWhole(results[row], row))
            allOfLengthShown = false;
        else if (SameHexDigits(hash, results[row], digits)) {
            marks[row] = ResultMatches;
            matched = true;
        }
    }
    if (matched || digits < ShortestAccusingHash || !allOfLengthShown)
        return;
    for (int row = 0; row < DigestCount; row++)
        if (DigestHexLength(row) == digits)
            marks[row] = ResultDiffers;
}
