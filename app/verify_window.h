// "Verify checksum file...": a checksum file (coreutils, BSD, SFV lines, or
// our saved report) chosen with the open-file dialog, every file it lists
// hashed in the background, and a window of its own that lists each hash as
// OK, FAILED or missing, with a summary line.
#pragma once
#include <windows.h>

// Asks for the checksum file, then shows the verify window, owned by `owner`,
// until the user closes it.
void VerifyChecksumFile(HWND owner);

// The verify window for one checksum file; for a caller that has the path.
void ShowVerifyWindow(HWND owner, const wchar_t* checksumPath);
