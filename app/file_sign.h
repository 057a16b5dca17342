// While the boxes show a file's results, the Input box shows more than the
// path: "file, 1.5 KiB" in grey at its right end, drawn by the window in a
// margin that the path keeps clear of, so that a file's results are not taken
// for those of the path's characters.
#pragma once
#include <windows.h>
#include <stdint.h>

// WM_INITDIALOG: takes over the painting of the Input box.
void StartFileSign(HWND window);

// The boxes show, or are hashing, a file of this size.
void ShowFileSign(HWND window, uint64_t size);

// The boxes show typed text's results.
void HideFileSign(HWND window);
