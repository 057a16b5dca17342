// Measures the running program's windows from outside, in the screen's own
// pixels, for the display-scale test: one command a line on stdin, one answer
// a line on stdout, "none" while the window is not there.
//   main   the main window's rectangle, its client area, the About button's centre
//   about  the shown About box's rectangle, its client area, the picture frame's inside
//   dpi    the screen's DPI as programs see it
//   verify the verify window's list: its columns' widths, its inside's width and
//          a vertical scroll bar's
//   width TEXT    how wide the verify window's list draws TEXT (UTF-8)
//   closeverify   closes the verify window: 1
// Rectangles are "left top right bottom" in screen coordinates.
#include <windows.h>
#include <commctrl.h>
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

static HWND VerifyList()
{
    HWND verify = FindWindowW(L"#32770", L"Verify checksum file");
    return verify != NULL && IsWindowVisible(verify) ? GetDlgItem(verify, IDC_VERIFY_LIST) : NULL;
}

static void AnswerVerify()
{
    HWND list = VerifyList();
    if (list == NULL) {
        printf("none\n");
        return;
    }
    RECT inside;
    GetClientRect(list, &inside);
    for (int column = 0; column < 3; column++)
        printf("%d ", int(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)));
    printf("%ld %d\n", inside.right, GetSystemMetrics(SM_CXVSCROLL));
}

// The list measures a text of its own process: the text goes there first.
static void AnswerWidth(const char* utf8)
{
    HWND list = VerifyList();
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    HANDLE process = list != NULL ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId) : NULL;
    if (process == NULL) {
        printf("none\n");
        return;
    }
    wchar_t text[256] = L"";
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text, 256);
    void* remote = VirtualAllocEx(process, NULL, sizeof text, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    WriteProcessMemory(process, remote, text, sizeof text, NULL);
    printf("%d\n", int(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(remote))));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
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
    char line[512];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strcmp(line, "main") == 0) {
            AnswerMain();
        } else if (strcmp(line, "about") == 0) {
            AnswerAbout();
        } else if (strcmp(line, "verify") == 0) {
            AnswerVerify();
        } else if (strncmp(line, "width ", 6) == 0) {
            AnswerWidth(line + 6);
        } else if (strcmp(line, "closeverify") == 0) {
            HWND list = VerifyList();
            if (list != NULL)
                PostMessageW(GetParent(list), WM_COMMAND, IDCANCEL, 0);
            printf(list != NULL ? "1\n" : "none\n");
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
