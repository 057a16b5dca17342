// A balloon tip that says something without stopping the user: why a file was
// refused, where the report went, what the clipboard's hash matches. It is a
// tooltip of our own, since an edit box's own balloon (EM_SHOWBALLOONTIP)
// shows nothing on some systems. It points at the control it concerns, keeps
// within the window's width, and hides itself after a while that depends on
// its kind, and whenever the user moves on.
#pragma once
#include <windows.h>

// The timer that hides the balloon: its WM_TIMER goes to HideBalloon.
enum { BalloonTimer = 0xB100 };

enum BalloonKind {
    BalloonBrief,    // a confirmation or a verdict: gone after a few seconds
    BalloonNotice,   // what the typed text turned into: further typing does not hide it
    BalloonProblem,  // why something was not done: stays longest
};

// Below `control` (a control of the window), its stem near the control's left
// end. icon: TTI_INFO, TTI_WARNING or TTI_ERROR. Lines of text split at "\n".
void ShowBalloon(HWND window, int control, BalloonKind kind, int icon, const wchar_t* title, const wchar_t* text);

// A problem with a name (a file's path) at `control`: two lines, the name and
// the system's own words for `error`.
void ShowBalloonWithReason(HWND window, int control, int icon, const wchar_t* title, const wchar_t* name,
                           DWORD error);

// Whether a balloon with this text shows: it may have given way to another.
bool BalloonShowsText(HWND window, const wchar_t* text);

void HideBalloon(HWND window);

// The Input text was edited: every balloon but a notice goes.
void HideBalloonOnEdit(HWND window);
