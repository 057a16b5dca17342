// "Verify checksum file...": a checksum file (coreutils, BSD, SFV lines, or
// our saved report) chosen with the open-file dialog, and a window of its own
// that shows at once and fills in while a worker thread reads the list and
// hashes every file it names (list_check.h): one row per listed hash, OK,
// FAILED, missing, unreadable or not opened, and a summary line.
#pragma once
#include <windows.h>

// Asks for the checksum file, then shows the verify window, owned by `owner`,
// until the user closes it.
void VerifyChecksumFile(HWND owner);

// The verify window for one checksum file; for a caller that has the path.
void ShowVerifyWindow(HWND owner, const wchar_t* checksumPath);
