// The manifest this Windows test program carries, as it links the program's
// resources: resource 1 of type RT_MANIFEST.
#pragma once
#include <windows.h>
#include <string>

// Its text; empty when the program has none.
inline std::string OwnManifest()
{
    HRSRC found = FindResourceA(NULL, MAKEINTRESOURCEA(1), RT_MANIFEST);
    if (found == NULL)
        return "";
    return std::string(static_cast<const char*>(LockResource(LoadResource(NULL, found))), SizeofResource(NULL, found));
}
