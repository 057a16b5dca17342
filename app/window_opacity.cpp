#include "window_opacity.h"

enum { FadeFirstAlpha = 250, FadeAlphaStep = 5, FadeStepMilliseconds = 10 };

void SetWindowOpacity(HWND window, BYTE alpha)
{
    // Systems older than Windows 2000 lack layered windows; only the test goes
    // through the looked-up address, the call itself through the import.
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (user32 == NULL || GetProcAddress(user32, "SetLayeredWindowAttributes") == NULL)
        return;
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

// Starts above the box's usual 230, so it first turns a little more opaque,
// and never reaches 0 before the dialog ends.
void FadeOutWindow(HWND window)
{
    for (int alpha = FadeFirstAlpha; alpha != 0; alpha -= FadeAlphaStep) {
        SetLayeredWindowAttributes(window, 0, BYTE(alpha), LWA_ALPHA);
        Sleep(FadeStepMilliseconds);
    }
}
