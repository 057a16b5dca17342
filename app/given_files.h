// Files given to the window from outside: dropped on it, or named on the
// program's command line, which is how the shell hands over a file dragged
// onto the program's icon, chosen with "Open with" or sent with a shortcut in
// the Send To folder. The window hashes one file at a time: the first, as if
// it had been chosen with "...", and a balloon says how many were not hashed.
#pragma once
#include <windows.h>
#include <stdint.h>

struct GivenFiles {
    const wchar_t* const* paths;   // as given: relative ones to the working folder
    uint32_t count;
};

// The main dialog's creation parameter (DialogBoxParam's last argument): the
// files to hash once the window shows, or 0 for none. It lives as long as the dialog.
// Posted by WM_INITDIALOG with lParam the GivenFiles, so the window is shown
// before the first file is hashed, or refused in a balloon.
enum { HashGivenFilesMessage = WM_APP + 0x48 };

// Every path that may open a file goes through here, from any source.
void HashGivenFiles(HWND window, const GivenFiles* files);

// The files of a drop, in the shell's order; releases the drop.
void HashDroppedFiles(HWND window, HDROP drop);
