/*
 * Opens the module cursor on an RT_RCDATA resource: its size and loaded bytes become the image,
 * read from its first byte.
 */
#include "player/win32/resource_source.h"
#include "player/module_source.h"
#include <windows.h>

void OpenResourceSource(unsigned resourceId, void* moduleHandle)
{
    HMODULE module = static_cast<HMODULE>(moduleHandle);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(resourceId), RT_RCDATA);
    Source.imageSize = int32_t(SizeofResource(module, resource));
    Source.imageBase = static_cast<const uint8_t*>(LoadResource(module, resource));
    Source.readPosition = 0;
}
