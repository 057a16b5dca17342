// Looks at the running program from outside, for the black-box test of the
// About box: reads one command a line on stdin and answers with one line.
//   main    the About button's centre on screen, whether the main window is enabled, its rectangle
//   about   the About box: its rectangle, extended style, alpha, owner and visibility
//   fade    waits for the fade to begin, then follows it until the box is gone:
//           the alphas seen, how long it took, and how much audio was captured meanwhile
//   threads the number of threads of the program's process
//   boxes   the number of About box windows, shown or hidden
//   input   the Input box's centre on screen
//   adler   the text of the Adler32 result box
#include <windows.h>
#include <tlhelp32.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "about_ids.h"
#include "capture_file.h"
#include "resource_ids.h"

static HWND MainWindow() { return FindWindowA("#32770", "Morvane's Hash Calculator"); }
struct AboutSearch {
    HWND shown;  // the one About box on screen
    int count;   // every About box window, shown or not
};

static BOOL CALLBACK CountAboutBox(HWND window, LPARAM parameter)
{
    AboutSearch* search = reinterpret_cast<AboutSearch*>(parameter);
    char className[16] = "", title[16] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    if (strcmp(className, "#32770") == 0 && strcmp(title, "About") == 0) {
        search->count++;
        if (IsWindowVisible(window))
            search->shown = window;
    }
    return TRUE;
}

static AboutSearch FindAboutBoxes()
{
    AboutSearch search = {NULL, 0};
    EnumWindows(CountAboutBox, LPARAM(&search));
    return search;
}

// The About box on screen; while it closes, the hidden one that has not yet
// been destroyed.
static HWND AboutBox()
{
    AboutSearch search = FindAboutBoxes();
    return search.shown != NULL ? search.shown : FindWindowA("#32770", "About");
}

static void PrintCentre(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

static int Alpha(HWND window)
{
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, NULL, &alpha, &flags) || !(flags & LWA_ALPHA))
        return -1;
    return alpha;
}

static void DescribeAboutBox()
{
    HWND about = AboutBox();
    if (about == NULL) {
        printf("none\n");
        return;
    }
    RECT rect;
    GetWindowRect(about, &rect);
    printf("%ld %ld %ld %ld %lu %d %d %d\n", rect.left, rect.top, rect.right, rect.bottom,
           (unsigned long)GetWindowLongA(about, GWL_EXSTYLE), Alpha(about),
           GetWindow(about, GW_OWNER) == MainWindow(), IsWindowVisible(about) ? 1 : 0);
}

static void FollowFade()
{
    HWND about = AboutBox();
    DWORD waitEnd = GetTickCount() + 5000;
    while (about != NULL && Alpha(about) == 230 && GetTickCount() < waitEnd)
        Sleep(1);
    DWORD start = GetTickCount();
    long long captureAtStart = CaptureSize(), captureAtEnd = captureAtStart;
    std::string alphas;
    int last = -1;
    while (IsWindow(about) && IsWindowVisible(about) && GetTickCount() - start < 5000) {
        int alpha = Alpha(about);
        if (alpha != last && alpha >= 0) {
            alphas += (alphas.empty() ? "" : ",") + std::to_string(alpha);
            last = alpha;
            captureAtEnd = CaptureSize();
        }
        Sleep(1);
    }
    printf("%lu %lld %s\n", (unsigned long)(GetTickCount() - start), captureAtEnd - captureAtStart,
           alphas.empty() ? "-" : alphas.c_str());
}

static int CountThreads()
{
    DWORD process = 0;
    GetWindowThreadProcessId(MainWindow(), &process);
    int count = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == process;
    CloseHandle(snapshot);
    return count;
}

int main()
{
    char line[64];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = 0;
        HWND main = MainWindow();
        if (strcmp(line, "main") == 0 && main != NULL) {
            RECT button, window;
            GetWindowRect(GetDlgItem(main, IDC_ABOUT), &button);
            GetWindowRect(main, &window);
            printf("%ld %ld %d %ld %ld %ld %ld\n", (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                   IsWindowEnabled(main) ? 1 : 0, window.left, window.top, window.right, window.bottom);
        } else if (strcmp(line, "about") == 0) {
            DescribeAboutBox();
        } else if (strcmp(line, "fade") == 0) {
            FollowFade();
        } else if (strcmp(line, "foreground") == 0) {
            HWND box = AboutBox();
            printf("%d\n", box != NULL && GetForegroundWindow() == box ? 1 : 0);
        } else if (strcmp(line, "boxes") == 0) {
            printf("%d\n", FindAboutBoxes().count);
        } else if (strcmp(line, "threads") == 0) {
            printf("%d\n", CountThreads());
        } else if (strcmp(line, "input") == 0 && main != NULL) {
            PrintCentre(GetDlgItem(main, IDC_INPUT));
        } else if (strcmp(line, "adler") == 0 && main != NULL) {
            char text[64] = "";
            SendMessageA(GetDlgItem(main, IDC_ADLER32), WM_GETTEXT, sizeof text, LPARAM(text));
            printf("%s\n", text[0] ? text : "-");
        } else {
            printf("none\n");
        }
        fflush(stdout);
    }
    return 0;
}
