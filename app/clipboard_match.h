// The result boxes that equal a hash on the clipboard turn green; when none
// does, those of its length turn red. Marks only colour the boxes: their text,
// and so the saved report, never changes.
#pragma once
#include <windows.h>

// Posted to the main window to compare again once the handler that changed
// the result boxes has returned.
enum { MarkResultsMessage = WM_APP + 0x60 };

// WM_INITDIALOG: listens to clipboard changes and reads the clipboard once.
void StartClipboardMatch(HWND window);

// WM_DESTROY: stops listening and frees the brushes.
void StopClipboardMatch(HWND window);

// WM_CLIPBOARDUPDATE: reads the clipboard again and compares.
void OnClipboardUpdate(HWND window);

// A result box's text was set: compares at once, so a box that shows
// progress unmarks them all, and again once the handler that changed the boxes
// has returned, when all of them have their new text.
void OnResultBoxChanged(HWND window);

// MarkResultsMessage: compares the clipboard's hash with the boxes' texts now.
void UpdateResultMarks(HWND window);

// WM_CTLCOLORSTATIC: the brush of a marked result box, with its text cells
// set to the same colour; 0 for every other control.
INT_PTR ColorResultBox(HDC dc, HWND control);
