// The About picture at the display's scale. The box's layout grows with its
// font above 96 DPI, but a bitmap keeps its size in pixels.
#pragma once
#include <windows.h>

// Redraws the picture, smoothed, to cover its frame as it does at 96 DPI.
// Called once the box exists; at 96 DPI it leaves the picture as it is.
void FitAboutPicture(HWND box);
