// The About box plays the music while it is open and fades out before it closes.
#include "about_box.h"
#include "about_ids.h"
#include "app_state.h"
#include "display_scale.h"
#include "playback_control.h"
#include "resource_ids.h"
#include "window_opacity.h"

enum { AboutOpacity = 230 };

static void OnInitDialog(HWND window)
{
    HICON icon = LoadIconA(Instance, MAKEINTRESOURCEA(IDI_PROGRAM));
    SendMessageA(window, WM_SETICON, ICON_SMALL, LPARAM(icon));
    FitAboutPicture(window);
    SetWindowOpacity(window, AboutOpacity);
    PlayModule(IDR_MODULE, NULL, 0);
}

// The music goes on through the fade and stops only when it is over.
static void OnClose(HWND window)
{
    FadeOutWindow(window);
    PlayModule(0, NULL, 0);
    EndDialog(window, 0);
}

// Esc and Enter arrive as IDCANCEL and IDOK and are left alone: only the mouse
// and the caption's close request end the box.
INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:  OnInitDialog(window);                                  return 0;
    case WM_LBUTTONDOWN: SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);  return 0;
    case WM_RBUTTONUP:   SendMessageA(window, WM_CLOSE, 0, 0); ShowWindow(window, SW_HIDE); return 0;
    case WM_CLOSE:       OnClose(window);                                       return 0;
    }
    return 0;
}
