// Placeholder until the About box with its picture and music is built: it only
// closes on a close request or a release of the right mouse button.
#include "about_box.h"

INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    switch (message) {
    case WM_RBUTTONUP: SendMessageA(window, WM_CLOSE, 0, 0); return 0;
    case WM_CLOSE:     EndDialog(window, 0);                  return 0;
    }
    return 0;
}
