// Files given to the window from outside: dropped on it, or named on the
// program's command line, which is how the shell hands over a file dragged
// onto the program's icon, chosen with "Open with" or sent with a shortcut in
// the Send To folder. One file is hashed as if it had been chosen with "...";
// several files, or a folder, open the list window (list_window.h).
#pragma once
#include <windows.h>
#include <stdint.h>

// The files named on the command line are the main dialog's creation
// parameter (DialogBoxParam's last argument), or it is 0 for none; the record
// lives as long as the dialog.
struct GivenFiles {
    const wchar_t* const* paths;   // as given: relative ones to the working folder
    uint32_t count;
};

// Posted by WM_INITDIALOG with lParam the GivenFiles, so the window shows
// before the first file is hashed, or refused in a balloon.
enum { HashGivenFilesMessage = WM_APP + 0x48 };

// The one way in for files from outside, from a drop, the command line or
// several chosen in "...": one file is hashed as a chosen one, or refused with
// the reason (a device's name, a path longer than the Input box, what the
// system says); several, or a folder, go to the list window.
void HashGivenFiles(HWND window, const GivenFiles* files);

// The files of a drop, in the shell's order; releases the drop.
void HashDroppedFiles(HWND window, HDROP drop);
