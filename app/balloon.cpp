#include "balloon.h"
#include <commctrl.h>
#include <wchar.h>

enum {
    BalloonTool = 1,
    BalloonInset = 12,      // pixels from the control's left edge to the stem
    BalloonMargin = 4,      // pixels kept between the balloon and the window's sides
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
    return Tip;
}

static bool Shown(HWND window)
{
    return Tip != NULL && IsWindow(Tip) && GetWindow(Tip, GW_OWNER) == window && IsWindowVisible(Tip);
}

// The balloon as wide as the window at most, and moved sideways into it where
// it would reach past an edge: its stem stays on the control.
static void KeepInsideWindow(HWND window, HWND tip, const RECT& control, POINT stem)
{
    RECT area, balloon;
    GetClientRect(window, &area);
    MapWindowPoints(window, NULL, reinterpret_cast<POINT*>(&area), 2);
    GetWindowRect(tip, &balloon);
    LONG shift = 0;
    if (balloon.right > area.right - BalloonMargin)
        shift = area.right - BalloonMargin - balloon.right;
    if (balloon.left + shift < area.left + BalloonMargin)
        shift = area.left + BalloonMargin - balloon.left;
    LONG x = stem.x + shift;
    if (x < control.left + BalloonMargin)
        x = control.left + BalloonMargin;
    if (x > control.right - BalloonMargin)
        x = control.right - BalloonMargin;
    if (x != stem.x)
        SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, stem.y));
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
    RECT area;
    GetClientRect(window, &area);
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, area.right - 2 * BalloonMargin);
    // The stem points at the control's lower edge, a little in from its left.
    RECT anchor;
    GetWindowRect(GetDlgItem(window, control), &anchor);
    POINT stem = {anchor.left + BalloonInset, anchor.bottom};
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(stem.x, stem.y));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    KeepInsideWindow(window, tip, anchor, stem);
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
