// The eleven result boxes of the main dialog, filled from the Input text or
// from the whole content of the file named in SharedTextBuffer.
#pragma once
#include <windows.h>
#include "digest.h"

// The result box of each row of DigestTable, in the same order.
extern const int ResultBoxTable[DigestCount];

void RefreshDigestsFromText(HWND window);

// Shows the path in the Input box and the file's digests in the result boxes,
// or changes nothing when the file cannot be read whole into memory.
void RefreshDigestsFromFile(HWND window);
