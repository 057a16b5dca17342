// A balloon tip below the Input box that says something without stopping the
// user: why a file was refused, where the report went. It is a tooltip of our
// own, since an edit box's own balloon (EM_SHOWBALLOONTIP) shows nothing on
// some systems. It hides itself after a while, and whenever the user moves on.
#pragma once
#include <windows.h>

// The timer that hides the balloon: its WM_TIMER goes to HideBalloon.
enum { BalloonTimer = 0xB100 };

// icon: TTI_INFO, TTI_WARNING or TTI_ERROR. Lines of text split at "\n".
void ShowBalloon(HWND window, int icon, const wchar_t* title, const wchar_t* text);

// The same with two lines: the name concerned and the system's own words for `error`.
void ShowBalloonWithReason(HWND window, int icon, const wchar_t* title, const wchar_t* name, DWORD error);

void HideBalloon(HWND window);
