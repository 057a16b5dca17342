#include "balloon.h"
#include <commctrl.h>
#include <wchar.h>
#include "resource_ids.h"

enum {
    BalloonTool = 1,
    BalloonMilliseconds = 10000,
    BalloonWidth = 420,     // pixels; longer lines wrap
    BalloonInset = 12,      // pixels from the Input box's left edge to the stem
    BalloonTextCapacity = 1024,
};

// One tooltip per main window, created on first use and destroyed with its owner.
static HWND Tip;
static wchar_t BalloonText[BalloonTextCapacity];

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
    SendMessageW(Tip, TTM_SETMAXTIPWIDTH, 0, BalloonWidth);
    return Tip;
}

void ShowBalloon(HWND window, int icon, const wchar_t* title, const wchar_t* text)
{
    HWND tip = TipOf(window);
    if (tip == NULL)
        return;
    TOOLINFOW tool = ToolOf(window);
    SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    wcsncpy(BalloonText, text, BalloonTextCapacity - 1);
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETTITLEW, icon, reinterpret_cast<LPARAM>(title));
    // The stem points at the Input box's lower edge, a little in from its left.
    RECT input;
    GetWindowRect(GetDlgItem(window, IDC_INPUT), &input);
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(input.left + BalloonInset, input.bottom));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    SetTimer(window, BalloonTimer, BalloonMilliseconds, NULL);
}

void ShowBalloonWithReason(HWND window, int icon, const wchar_t* title, const wchar_t* name, DWORD error)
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
    ShowBalloon(window, icon, title, text);
}

void HideBalloon(HWND window)
{
    KillTimer(window, BalloonTimer);
    if (Tip == NULL || !IsWindow(Tip) || GetWindow(Tip, GW_OWNER) != window)
        return;
    TOOLINFOW tool = ToolOf(window);
    SendMessageW(Tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}
