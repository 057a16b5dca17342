// The few globals the window code shares.
#pragma once
#include <windows.h>

enum { SharedTextCapacity = 512 };  // 511 characters and a NUL

// The executable's module handle, from which the dialogs and the icon are loaded.
extern HINSTANCE Instance;

// The Input text as the report saves it, in the ANSI code page.
extern char SharedTextBuffer[SharedTextCapacity];

// The same in UTF-16, so a path in any script survives: the open-file dialog's
// file name (the last Input text read, or the last path chosen or dropped), or
// a dropped path. The file refresh opens what it holds.
extern wchar_t SharedPathBuffer[SharedTextCapacity];
