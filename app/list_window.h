// The list window: more than one file, or a folder, given at once (dropped,
// chosen together in "...", named on the command line). One row per file,
// named relative to the files' common folder, with its size, its progress and
// then the results of the chosen algorithms (SHA-256 unless the user chose
// others, a choice the session keeps); "Save checksum file..." writes the
// list in a form checksum tools read, and the rows copy as the same lines.
#pragma once
#include <windows.h>
#include <stdint.h>

// Shows the list window of these files and folders, owned by `owner`, until
// the user closes it; 0, or why it could not show (a path too long, memory).
DWORD ShowListWindow(HWND owner, const wchar_t* const* paths, uint32_t count);
