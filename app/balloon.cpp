#include "balloon.h"
#include <commctrl.h>
#include <wchar.h>

enum {
    BalloonTool = 1,
    BalloonInset = 12,      // pixels from the control's left edge to the stem
    BalloonMargin = 4,      // pixels kept between the balloon and the window's sides
    NarrowestBalloon = 160, // pixels: narrower, its lines would be too short to read
    BalloonTextCapacity = 1024,
};

// Indexed by BalloonKind: a confirmation is read at a glance and should not
// cover the results for long; a notice or a problem needs reading.
static const UINT BalloonMilliseconds[] = {3500, 8000, 8000};

// One tooltip per main window, created on first use and destroyed with its owner.
static HWND Tip;
static wchar_t BalloonText[BalloonTextCapacity];
static BalloonKind ShownKind;

static TOOLINFOW ToolOf(HWND window)
{
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = window;
    tool.uId = BalloonTool;
    tool.lpszText = BalloonText;
    return tool;
}

// A balloon never stands between the user and a control: it goes as soon as
// the pointer comes over it.
static LRESULT CALLBACK TipProc(HWND tip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_MOUSEMOVE:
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
    TOOLINFOW tool = ToolOf(window);
    SendMessageW(Tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SetWindowSubclass(Tip, TipProc, 0, 0);
    return Tip;
}

static bool Shown(HWND window)
{
    return Tip != NULL && IsWindow(Tip) && GetWindow(Tip, GW_OWNER) == window && IsWindowVisible(Tip);
}

// The client area of the window on the screen, less the margin.
static RECT BalloonArea(HWND window)
{
    RECT area;
    GetClientRect(window, &area);
    MapWindowPoints(window, NULL, reinterpret_cast<POINT*>(&area), 2);
    InflateRect(&area, -BalloonMargin, -BalloonMargin);
    return area;
}

// Wherever the system puts the balloon's body around its stem, a balloon that
// still reaches past a side of the window is moved back inside it.
static void KeepInsideWindow(HWND window, HWND tip, POINT stem)
{
    RECT area = BalloonArea(window), balloon;
    GetWindowRect(tip, &balloon);
    LONG shift = 0;
    if (balloon.right > area.right)
        shift = area.right - balloon.right;
    if (balloon.left + shift < area.left)
        shift = area.left - balloon.left;
    if (shift != 0)
        SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(stem.x + shift, stem.y));
}

void ShowBalloon(HWND window, int control, BalloonKind kind, int icon, const wchar_t* title, const wchar_t* text)
{
    HWND tip = TipOf(window);
    if (tip == NULL)
        return;
    TOOLINFOW tool = ToolOf(window);
    SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    wcsncpy(BalloonText, text, BalloonTextCapacity - 1);
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETTITLEW, icon, reinterpret_cast<LPARAM>(title));
    // The stem points at the control's lower edge, a little in from its left;
    // the lines wrap where the body would reach past the window's right side.
    RECT anchor, area = BalloonArea(window);
    GetWindowRect(GetDlgItem(window, control), &anchor);
    POINT stem = {anchor.left + BalloonInset, anchor.bottom};
    LONG width = area.right - stem.x;
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, width >= NarrowestBalloon ? width : area.right - area.left);
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(stem.x, stem.y));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    KeepInsideWindow(window, tip, stem);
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
    TOOLINFOW tool = ToolOf(window);
    SendMessageW(Tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void HideBalloonOnEdit(HWND window)
{
    if (!Shown(window) || ShownKind != BalloonNotice)
        HideBalloon(window);
}
