// How file names appear in mhcalc's output, the way coreutils shows them.
#pragma once
#include <string>

// True when a checksum line must escape `name`: it holds a backslash, a line
// feed or a carriage return. The line then starts with a backslash.
bool NameNeedsEscape(const std::string& name);

// `name` with "\\", "\n" and "\r" for those three characters.
std::string EscapeName(const std::string& name);

// `name` as error messages show it: unchanged when it holds only characters
// that are plain to a shell, else quoted ('a b', "it's", 'a'$'\n''b').
std::string QuoteName(const std::string& name);
