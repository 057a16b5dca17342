// A name in a checksum list comes from whoever wrote the list. On Windows some
// names reach past the local files: a UNC name makes the system connect and
// sign in to a host (handing it the user's credentials), and device names open
// hardware, pipes or the console. Such names are told apart here, from the
// name alone, so the caller never opens them.
#pragma once
#include <stddef.h>

enum ListedNameKind {
    ListedNameLocal,         // a relative name or a local absolute path
    ListedNameNetwork,       // \\host\share\... (either slash): a UNC name
    ListedNameDevicePath,    // \\.\... or \\?\... (either slash), or \??\...
    ListedNameDevice,        // a part of the path is a reserved device name: CON, NUL, COM1 ...
    ListedNameUnusable,      // empty, or holding a NUL
};

// What `name` (`length` bytes of UTF-8) is, read the way Windows reads a
// path. Reserved device names count in any case, with or without an
// extension, with trailing blanks or a colon, in any part of the path: CON,
// PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9 and LPT0-LPT9 and their forms with
// the superscript digits 1, 2 and 3. Windows 11 no longer takes all of these
// for devices; earlier versions do.
ListedNameKind ClassifyListedName(const char* name, size_t length);
