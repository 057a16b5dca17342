/*
 * Turns file names into the two forms mhcalc prints. The first is a checksum-line form, in which
 * backslash, line feed and, for coreutils, carriage return become two-character escapes. The
 * second is a shell-style quoted form for messages. NameNeedsEscape decides whether a checksum
 * line needs the escaped form and EscapeName produces it. QuoteName leaves plain names alone and
 * otherwise chooses between double quotes and single quotes with $'...' pieces for control
 * characters.
 */
#include "names.h"
#include <stdio.h>
#include <string.h>

const char CoreutilsEscapes[] = "\\\n\r";
const char B3sumEscapes[] = "\\\n";

bool NameNeedsEscape(const std::string& name, const char* escapes)
{
    return name.find_first_of(escapes) != std::string::npos;
}

std::string EscapeName(const std::string& name, const char* escapes)
{
    std::string escaped;
    for (char c : name) {
        // strchr matches the terminator when c is '\0', so without the second test a NUL byte
        // would fall through to the last branch and come out as \r.
        if (strchr(escapes, c) == NULL || c == '\0')
            escaped += c;
        else if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += "\\r";
    }
    return escaped;
}

// Characters a shell reads as something other than themselves; '#' and '~'
// only at the start.
static const char ShellSpecial[] = " \t!\"$&'()*;<=>?[\\^`|:";
static const char ShellSpecialFirst[] = "#~";

static bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

static bool NeedsQuotes(const std::string& name)
{
    // An empty name needs quoting so that it stays visible; it comes out as ''.
    if (name.empty() || strchr(ShellSpecialFirst, name[0]) != NULL)
        return true;
    for (char c : name)
        if (IsControl((unsigned char)c) || strchr(ShellSpecial, c) != NULL)
            return true;
    return false;
}

static std::string ControlEscape(unsigned char c)
{
    switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    default: break;
    }
    char octal[8];
    // An unsigned char is at most 0377, so the result is a backslash and three digits, for example
    // 0x7F gives \177, and it fits the eight bytes.
    snprintf(octal, sizeof octal, "\\%03o", c);
    return octal;
}

std::string QuoteName(const std::string& name)
{
    if (!NeedsQuotes(name))
        return name;
    // Double quotes cannot show a control character, so any control character forces the
    // single-quote form.
    bool controls = false;
    for (char c : name)
        controls |= IsControl((unsigned char)c);
    // A single quote alone reads best inside double quotes, as coreutils shows it.
    if (!controls && name.find('\'') != std::string::npos && name.find_first_of("\"$`\\") == std::string::npos)
        return "\"" + name + "\"";
    // Each quote or control character closes the quoted run, inserts its own piece and reopens the
    // run. For example, a, line feed, b is built as 'a, then '$'\n'', then b and the closing
    // quote, which gives 'a'$'\n''b'.
    std::string quoted = "'";
    for (char c : name) {
        if (c == '\'')
            quoted += "'\\''";
        else if (IsControl((unsigned char)c))
            quoted += "'$'" + ControlEscape((unsigned char)c) + "''";
        else
            quoted += c;
    }
    quoted += "'";
    return quoted;
}
