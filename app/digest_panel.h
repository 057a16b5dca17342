// The eleven result boxes of the main dialog, filled from the Input text or
// from the whole content of the file named in SharedTextBuffer.
#pragma once
#include <windows.h>
#include "digest.h"

// The result box of each row of DigestTable, in the same order.
extern const int ResultBoxTable[DigestCount];

// Hashes the Input text as the bytes of the chosen encoding (text_encoding.h).
void RefreshDigestsFromText(HWND window);

// True while the Input box shows the path of the file whose results are shown.
bool InputShowsFile();

// Shows the path in the Input box and the file's digests in the result boxes,
// or changes nothing when the file cannot be read whole into memory.
void RefreshDigestsFromFile(HWND window);
