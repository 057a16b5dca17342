// The few globals the window code shares.
#pragma once
#include <windows.h>

enum { SharedTextCapacity = 512 };  // 511 ANSI characters and a NUL

// The executable's module handle, from which the dialogs and the icon are loaded.
extern HINSTANCE Instance;

// One text at a time: the Input text being hashed or saved, the open-file
// dialog's file name, or a dropped path. The file refresh opens what it holds.
extern char SharedTextBuffer[SharedTextCapacity];
