#include "balloon.h"
#include <commctrl.h>

enum {
    BalloonTool = 1,
    BalloonInset = 12,      // pixels from the control's left edge to the stem
    BalloonMargin = 4,      // pixels kept between the balloon and the window's sides
    BalloonFrame = 24,      // pixels the balloon adds around its lines, about
    BalloonTextCapacity = 1024,
};

// Indexed by BalloonKind: a confirmation is read at a glance and should not
// cover the results for long; a notice or a problem needs reading.
static const UINT BalloonMilliseconds[] = {3500, 8000, 8000};

// One tooltip per main window, created on first use and destroyed with its owner.
static HWND Tip;
static wchar_t BalloonText[BalloonTextCapacity];
static BalloonKind ShownKind;

// The one tool of the tooltip: its text is BalloonText.
static TOOLINFOW Tool;

// Where the pointer was when the balloon came: a balloon that comes up under
// a resting pointer is told of it as of a move, and should stay.
static POINT PointerAtShow;

// A balloon never stands between the user and a control: it goes as soon as
// the pointer moves over it.
static LRESULT CALLBACK TipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    POINT pointer;
    switch (message) {
    case WM_MOUSEMOVE:
        GetCursorPos(&pointer);
        if (pointer.x == PointerAtShow.x && pointer.y == PointerAtShow.y)
            break;
        HideBalloon(GetWindow(tip, GW_OWNER));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        HideBalloon(GetWindow(tip, GW_OWNER));
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(tip, TipProc, 0);
        break;
    }
    return DefSubclassProc(tip, message, wParam, lParam);
}

static HWND TipOf(HWND window)
{
    if (Tip != NULL && IsWindow(Tip) && GetWindow(Tip, GW_OWNER) == window)
        return Tip;
    Tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, NULL, NULL, NULL);
    if (Tip == NULL)
        return NULL;
    Tool.cbSize = sizeof Tool;
    Tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    Tool.hwnd = window;
    Tool.uId = BalloonTool;
    Tool.lpszText = BalloonText;
    SendMessageW(Tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
    SetWindowSubclass(Tip, TipProc, 0, 0);
    return Tip;
}

static bool Shown(HWND window)
{
    return Tip != NULL && IsWindow(Tip) && GetWindow(Tip, GW_OWNER) == window && IsWindowVisible(Tip);
}

void ShowBalloon(HWND window, int control, BalloonKind kind, int icon, const wchar_t* title, const wchar_t* text)
{
    HWND tip = TipOf(window);
    if (tip == NULL)
        return;
    SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&Tool));
    lstrcpynW(BalloonText, text, BalloonTextCapacity);
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&Tool));
    SendMessageW(tip, TTM_SETTITLEW, icon, reinterpret_cast<LPARAM>(title));
    // The stem points at the control's lower edge, a little in from its left;
    // the lines wrap where the body would reach past the window's right side.
    // (Wine cuts the ends of the lines of a balloon it has to move sideways.)
    RECT anchor, area;
    GetWindowRect(GetDlgItem(window, control), &anchor);
    GetClientRect(window, &area);
    MapWindowPoints(window, NULL, reinterpret_cast<POINT*>(&area), 2);
    POINT stem = {anchor.left + BalloonInset, anchor.bottom};
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, area.right - BalloonMargin - stem.x - BalloonFrame);
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(stem.x, stem.y));
    GetCursorPos(&PointerAtShow);
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&Tool));
    ShownKind = kind;
    SetTimer(window, BalloonTimer, BalloonMilliseconds[kind], NULL);
}

void ShowBalloonWithReason(HWND window, int control, int icon, const wchar_t* title, const wchar_t* name,
                           DWORD error)
{
    wchar_t reason[BalloonTextCapacity / 2] = L"";
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0,
                                  reason, BalloonTextCapacity / 2, NULL);
    while (length > 0 && (reason[length - 1] == L'\n' || reason[length - 1] == L'\r' || reason[length - 1] == L' '))
        reason[--length] = 0;
    // wsprintfW and the string copies are the system's: the C runtime's own
    // printf would add some 30 KiB of formatting code to the program.
    if (length == 0)
        wsprintfW(reason, L"System error %lu.", static_cast<unsigned long>(error));
    wchar_t text[BalloonTextCapacity];
    lstrcpynW(text, name, BalloonTextCapacity / 2);
    lstrcatW(text, L"\n");
    lstrcatW(text, reason);
    ShowBalloon(window, control, BalloonProblem, icon, title, text);
}

bool BalloonShowsText(HWND window, const wchar_t* text) { return Shown(window) && wcscmp(BalloonText, text) == 0; }

void HideBalloon(HWND window)
{
    KillTimer(window, BalloonTimer);
    if (Tip == NULL || !IsWindow(Tip) || GetWindow(Tip, GW_OWNER) != window)
        return;
    SendMessageW(Tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&Tool));
}

void HideBalloonOnEdit(HWND window)
{
    if (!Shown(window) || ShownKind != BalloonNotice)
        HideBalloon(window);
}
