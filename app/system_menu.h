// The commands a fixed dialog keeps in its system menu (the menu under the
// caption's icon): verifying a checksum file and the encoding of typed text.
#pragma once
#include <windows.h>

// WM_SYSCOMMAND identifiers: below 0xF000 and with the low four bits clear,
// which the system keeps for itself.
enum {
    SystemCommandVerify = 0x0100,
    SystemCommandTypedAnsi = 0x0110,
    SystemCommandTypedUtf8 = 0x0120,
    SystemCommandTypedUtf16le = 0x0130,
};

// WM_INITDIALOG: appends the commands, the current encoding checked.
void AddSystemMenuCommands(HWND window);

// WM_SYSCOMMAND: carries out one of the commands above and returns true, or
// returns false for the system's own.
bool OnSystemCommand(HWND window, WPARAM command);
