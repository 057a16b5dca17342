/*
 * Sorts a UTF-8 path from a checksum list before anything opens it. A doubled leading separator
 * makes it a device path or a UNC name; otherwise each part between separators is checked against
 * the reserved device names. Matching folds case for ASCII letters only, so every other UTF-8 byte
 * compares as it is.
 */
#include "listed_name.h"
#include <string.h>

static bool IsSeparator(char c) { return c == '\\' || c == '/'; }
static char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// The names themselves, then the endings COM and LPT take: a digit, or a
// superscript 1, 2 or 3 in UTF-8.
static const char* const DeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
static const char* const NumberedDevices[] = {"COM", "LPT"};
static const char* const SuperscriptDigits[] = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

static bool SameNoCase(const char* text, size_t length, const char* upper)
{
    if (length != strlen(upper))
        return false;
    for (size_t i = 0; i < length; i++)
        if (UpperAscii(text[i]) != upper[i])
            return false;
    return true;
}

// Only a stem of four bytes ending in a digit, or five ending in a two-byte superscript, counts:
// "com7" and LPT with superscript 1 match, "COM10" and "COM" do not.
static bool IsNumberedDevice(const char* stem, size_t length)
{
    for (const char* prefix : NumberedDevices) {
        if (length < 4 || !SameNoCase(stem, 3, prefix))
            continue;
        if (length == 4 && stem[3] >= '0' && stem[3] <= '9')
            return true;
        for (const char* digit : SuperscriptDigits)
            if (length == 3 + strlen(digit) && memcmp(stem + 3, digit, length - 3) == 0)
                return true;
    }
    return false;
}

// A path part whose stem (up to its first '.' or ':', trailing blanks dropped)
// is a device's name.
static bool IsDeviceComponent(const char* part, size_t length)
{
    // "nul .txt" and "aux:stream" both give a stem that matches once the blanks are dropped.
    size_t stem = 0;
    while (stem < length && part[stem] != '.' && part[stem] != ':')
        stem++;
    while (stem > 0 && part[stem - 1] == ' ')
        stem--;
    for (const char* device : DeviceNames)
        if (SameNoCase(part, stem, device))
            return true;
    return IsNumberedDevice(part, stem);
}

ListedNameKind ClassifyListedName(const char* name, size_t length)
{
    if (length == 0 || memchr(name, '\0', length) != NULL)
        return ListedNameUnusable;
    if (length >= 2 && IsSeparator(name[0]) && IsSeparator(name[1])) {
        // Three bytes such as "\\." or "\\?" count as a device path when the name ends there or a
        // separator follows; "\\server" is a network name.
        bool device = length >= 3 && (name[2] == '.' || name[2] == '?') && (length == 3 || IsSeparator(name[3]));
        return device ? ListedNameDevicePath : ListedNameNetwork;
    }
    if (length >= 4 && IsSeparator(name[0]) && name[1] == '?' && name[2] == '?' && IsSeparator(name[3]))
        return ListedNameDevicePath;
    // A drive letter and its colon are skipped. Empty parts, from doubled or trailing separators,
    // have an empty stem and match no device.
    size_t start = length >= 2 && name[1] == ':' ? 2 : 0;
    while (start < length) {
        size_t end = start;
        while (end < length && !IsSeparator(name[end]))
            end++;
        if (IsDeviceComponent(name + start, end - start))
            return ListedNameDevice;
        start = end + 1;
    }
    return ListedNameLocal;
}
