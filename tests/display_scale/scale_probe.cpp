// Measures the running program's windows from outside, in the screen's own
// pixels, for the display-scale test: one command a line on stdin, one answer
// a line on stdout, "none" while the window is not there.
//   main   the main window's rectangle, its client area, the About button's centre
//   about  the shown About box's rectangle, its client area, the picture frame's inside
//   dpi    the screen's DPI as programs see it
// Rectangles are "left top right bottom" in screen coordinates.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "about_ids.h"
#include "resource_ids.h"

static void PrintRect(const RECT& rect)
{
    printf("%ld %ld %ld %ld ", rect.left, rect.top, rect.right, rect.bottom);
}

static void PrintClientRect(HWND window)
{
    RECT rect;
    GetClientRect(window, &rect);
    MapWindowPoints(window, NULL, reinterpret_cast<POINT*>(&rect), 2);
    PrintRect(rect);
}

static void PrintWindowRect(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    PrintRect(rect);
}

static void AnswerMain()
{
    HWND main = FindWindowA("#32770", "Morvane's Hash Calculator");
    if (main == NULL || !IsWindowVisible(main)) {
        printf("none\n");
        return;
    }
    PrintWindowRect(main);
    PrintClientRect(main);
    RECT button;
    GetWindowRect(GetDlgItem(main, IDC_ABOUT), &button);
    printf("%ld %ld\n", (button.left + button.right) / 2, (button.top + button.bottom) / 2);
}

static void AnswerAbout()
{
    HWND box = FindWindowA("#32770", "About");
    if (box == NULL || !IsWindowVisible(box)) {
        printf("none\n");
        return;
    }
    PrintWindowRect(box);
    PrintClientRect(box);
    PrintClientRect(GetDlgItem(box, IDC_ABOUT_PICTURE));
    printf("\n");
}

int main()
{
    // Aware of the DPI itself, so Wine gives it the pixels on screen rather
    // than coordinates scaled back to 96 DPI.
    SetProcessDPIAware();
    char line[64];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strcmp(line, "main") == 0) {
            AnswerMain();
        } else if (strcmp(line, "about") == 0) {
            AnswerAbout();
        } else if (strcmp(line, "dpi") == 0) {
            HDC screen = GetDC(NULL);
            printf("%d\n", GetDeviceCaps(screen, LOGPIXELSY));
            ReleaseDC(NULL, screen);
        } else {
            printf("unknown\n");
        }
        fflush(stdout);
    }
    return 0;
}
