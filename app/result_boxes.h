// The main dialog's eleven result boxes: what the panel fills, the clipboard
// marks colour and the report reads.
#pragma once
#include "digest.h"

// The result box of each row of DigestTable, in the same order.
extern const int ResultBoxTable[DigestCount];
