// The Save command: the Input text and the eleven results as shown, written to
// saved.txt in the current directory; a balloon at the Input box then names the
// file, or says why it could not be written.
#pragma once
#include <windows.h>

// The report around the Input text takes this many bytes (rule lines, labels,
// results and line ends); the whole file is that plus the Input text's length.
enum { ReportFixedLength = 764 };

void SaveReport(HWND window);
