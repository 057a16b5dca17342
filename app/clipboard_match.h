// The result boxes compared with a hash on the clipboard. A result that equals
// it turns green and gets a check mark drawn at its end; when none does, those
// it was compared with turn red and get a cross, so that the marks survive
// grey-scale and colour blindness. A short balloon says the same in words
// ("Clipboard hash matches SHA-256"), again whenever a marked box takes the
// focus, for a screen reader. Marks change no text: Save writes what it always
// wrote.
#pragma once
#include <windows.h>

// Posted to the main window to compare again once the handler that changed
// the result boxes has returned.
enum { MarkResultsMessage = WM_APP + 0x60 };

// WM_INITDIALOG: listens to clipboard changes, reads the clipboard once and
// takes over the painting of the result boxes.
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

// WM_ACTIVATE: what the marks came to say while another program was in front
// (the user copying a hash there) is said now that the window is.
void OnWindowActivated(HWND window, WPARAM state);

// WM_CTLCOLORSTATIC: the brush of a marked result box, with its text cells
// set to the same colour; 0 for every other control.
INT_PTR ColorResultBox(HDC dc, HWND control);
