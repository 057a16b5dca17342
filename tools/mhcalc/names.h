// How file names appear in mhcalc's output, the way coreutils shows them.
#pragma once
#include <string>

// The characters a checksum line escapes: coreutils' three (a backslash, a
// line feed, a carriage return), or b3sum's two (it leaves a carriage return
// as it is, and reads it back so).
extern const char CoreutilsEscapes[];
extern const char B3sumEscapes[];

// True when a checksum line must escape `name`: it holds one of `escapes`. The
// line then starts with a backslash.
bool NameNeedsEscape(const std::string& name, const char* escapes = CoreutilsEscapes);

// `name` with "\\", "\n" and "\r" for those of the three characters in `escapes`.
std::string EscapeName(const std::string& name, const char* escapes = CoreutilsEscapes);

// `name` as error messages show it: unchanged when it holds only characters
// that are plain to a shell, else quoted ('a b', "it's", 'a'$'\n''b').
std::string QuoteName(const std::string& name);
