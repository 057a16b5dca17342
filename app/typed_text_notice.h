// What the boxes hash can differ from what the Input box shows, or showed a
// moment ago: an edit turned a file's results into those of the path's text,
// the box cut a paste at its 511 characters, the ANSI code page turned
// characters into "?". Each is said once, when it happens, in one balloon at
// the Input box that further typing does not hide.
#pragma once
#include <windows.h>

// Posted to the main window: the edit that gave rise to a notice has been
// handled, the notices can be said.
enum { TypedTextNoticeMessage = WM_APP + 0x61 };

// WM_INITDIALOG: nothing noted yet.
void StartTypedTextNotices();

// An edit of the Input text replaced a file's results.
void NoteFileResultsReplaced(HWND window);

// EN_MAXTEXT: the Input box left out what went beyond its limit.
void NoteInputFull(HWND window);

// After each hashing of typed text: whether its bytes say something other
// than the box shows. Said when a text starts to lose characters, not again
// while it goes on losing them.
void NoteTypedTextChanged(HWND window, bool changed);

// TypedTextNoticeMessage: says what was noted.
void ShowTypedTextNotices(HWND window);
