// The About box, dialog template IDD_ABOUT, owned by the main window.
#pragma once
#include <windows.h>

INT_PTR CALLBACK AboutDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
