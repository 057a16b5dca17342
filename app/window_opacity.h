// Constant-alpha translucency for a whole window, and its fade-out.
#pragma once
#include <windows.h>

// alpha 0 (transparent) .. 254 (nearly opaque). Leaves the window as it is
// where the platform has no layered windows.
void SetWindowOpacity(HWND window, BYTE alpha);

// Steps a layered window's alpha from 250 down to 5 over about half a second;
// returns when the fade is over.
void FadeOutWindow(HWND window);
