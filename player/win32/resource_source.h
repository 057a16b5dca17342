// The module image of a Windows program: one of its RT_RCDATA resources, read
// through the portable cursor of player/module_source.h.
#pragma once

// Opens the cursor on resource resourceId of moduleHandle (null: our own
// executable). A missing resource reads as an empty image.
void OpenResourceSource(unsigned resourceId, void* moduleHandle);
