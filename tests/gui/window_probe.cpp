// Looks at the running program from another process, for the black-box file
// tests and the window benchmark. Reads one command a line (UTF-8) on stdin and
// answers with one line:
//   texts          the Input text, then the eleven result texts, tab-separated
//   centre ID      the screen centre of the main dialog's control ID
//   rect ID        the screen rectangle (left top right bottom) of control ID; of the
//                  main dialog's client area for 0
//   balloon        1 and the balloon's text (line breaks as " | ") while one is shown, else 0
//   balloonrect    1 and the balloon's screen rectangle while one is shown, else 0
//   clip HEX       puts the text whose UTF-8 bytes HEX spells on the clipboard: ok, or busy
//   about          1 and the About box's centre on screen while one is shown, else 0
//   dialog         1 while the open-file dialog is shown, else 0
//   open PATH      fills the open-file dialog's file name with PATH and presses Open: ok, or none
//   hold PATH      opens PATH for writing, sharing reads and writes, until release: ok, or the error
//   release        closes what hold opened
//   watch SECONDS  asks the window for the MD2 box's text every 0.1 s until it holds a
//                  result or the time is up; answers the slowest answer in ms, the number of
//                  answers, of unanswered asks (none within 2 s), of progress texts seen, the
//                  last text, the number of answers slower than 50 ms, when each
//                  unanswered ask began (ms after the watch began, separated by commas, or -)
//                  and when the slowest answered one began (ms after the watch began)
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "file_job.h"
#include "resource_ids.h"

enum { LineCapacity = 2048, UnansweredMilliseconds = 2000, WatchPeriodMilliseconds = 100, SlowMilliseconds = 50 };

static HWND MainWindow() { return FindWindowW(L"#32770", L"Morvane's Hash Calculator"); }

static DWORD ProgramProcess()
{
    DWORD process = 0;
    GetWindowThreadProcessId(MainWindow(), &process);
    return process;
}

static std::string Utf8(const wchar_t* text)
{
    char bytes[LineCapacity * 3] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    return bytes;
}

static std::wstring Wide(const char* text)
{
    wchar_t wide[LineCapacity] = L"";
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, LineCapacity);
    return wide;
}

static std::string ControlText(HWND control)
{
    wchar_t text[LineCapacity] = L"";
    SendMessageW(control, WM_GETTEXT, LineCapacity, reinterpret_cast<LPARAM>(text));
    return Utf8(text);
}

static void PrintTexts()
{
    static const int boxes[] = {IDC_ADLER32, IDC_CRC16, IDC_CRC16CCITT, IDC_CRC32, IDC_CRC32B, IDC_MD2,
                                IDC_MD4, IDC_MD5, IDC_SHA0, IDC_SHA1, IDC_SHA256};
    HWND main = MainWindow();
    std::string line = ControlText(GetDlgItem(main, IDC_INPUT));
    for (int box : boxes)
        line += "\t" + ControlText(GetDlgItem(main, box));
    printf("%s\n", line.c_str());
}

// A visible top-level window of the program's process with this class (and title).
struct Search {
    DWORD process;
    const wchar_t* className;
    const wchar_t* title;
    HWND found;
};

static BOOL CALLBACK FindShown(HWND window, LPARAM parameter)
{
    Search* search = reinterpret_cast<Search*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64] = L"", title[64] = L"";
    GetClassNameW(window, className, 64);
    GetWindowTextW(window, title, 64);
    if (process == search->process && IsWindowVisible(window) && wcscmp(className, search->className) == 0 &&
        (search->title == NULL || wcscmp(title, search->title) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND FindShownWindow(const wchar_t* className, const wchar_t* title)
{
    Search search = {ProgramProcess(), className, title, NULL};
    if (search.process != 0)
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

static void PrintBalloon()
{
    HWND tip = FindShownWindow(L"tooltips_class32", NULL);
    if (tip == NULL) {
        printf("0\n");
        return;
    }
    std::string text = ControlText(tip);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n'))
        text.replace(at, 1, " | ");
    printf("1 %s\n", text.c_str());
}

static void PrintRect(RECT rect) { printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom); }

static void PrintControlRect(int id)
{
    HWND main = MainWindow();
    RECT rect = {};
    if (id != 0) {
        GetWindowRect(GetDlgItem(main, id), &rect);
    } else {
        GetClientRect(main, &rect);
        MapWindowPoints(main, NULL, reinterpret_cast<POINT*>(&rect), 2);
    }
    PrintRect(rect);
}

static void PrintBalloonRect()
{
    HWND tip = FindShownWindow(L"tooltips_class32", NULL);
    RECT rect = {};
    if (tip != NULL)
        GetWindowRect(tip, &rect);
    printf("%d ", tip != NULL ? 1 : 0);
    PrintRect(rect);
}

// The text comes as hex so that it may hold line breaks and any script.
static void SetClipboard(const char* hex)
{
    std::string bytes;
    for (size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2)
        bytes += char(strtoul(std::string(hex + i, 2).c_str(), NULL, 16));
    int units = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), NULL, 0);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t));
    wchar_t* wide = static_cast<wchar_t*>(GlobalLock(data));
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), wide, units);
    wide[units] = 0;
    GlobalUnlock(data);
    for (int attempt = 0; attempt < 50; attempt++) {
        if (OpenClipboard(NULL)) {
            EmptyClipboard();
            bool set = SetClipboardData(CF_UNICODETEXT, data) != NULL;
            CloseClipboard();
            printf(set ? "ok\n" : "busy\n");
            return;
        }
        Sleep(20);
    }
    GlobalFree(data);
    printf("busy\n");
}

static void ChooseInOpenDialog(const char* path)
{
    HWND dialog = NULL;
    for (int attempt = 0; attempt < 800 && dialog == NULL; attempt++) {  // Wine's first one is slow
        dialog = FindShownWindow(L"#32770", L"Open");
        if (dialog == NULL)
            Sleep(50);
    }
    if (dialog == NULL) {
        printf("none\n");
        return;
    }
    HWND field = GetDlgItem(dialog, 0x47C /* cmb13 */);
    if (field == NULL)
        field = GetDlgItem(dialog, 0x480 /* edt1 */);
    // The dialog fills the field itself while it sets up, which can come after
    // a text set too early: set it until it stays.
    std::wstring wide = Wide(path);
    for (int attempt = 0; attempt < 20; attempt++) {
        Sleep(300);
        wchar_t shown[LineCapacity] = L"";
        SendMessageW(field, WM_GETTEXT, LineCapacity, reinterpret_cast<LPARAM>(shown));
        if (wide == shown)
            break;
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    printf("ok\n");
}

static double Milliseconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

static bool IsResult(const wchar_t* text)
{
    return wcslen(text) == 32 && wcsspn(text, L"0123456789ABCDEF") == 32;
}

static void Watch(double seconds)
{
    HWND md2 = GetDlgItem(MainWindow(), IDC_MD2);
    double start = Milliseconds(), worst = 0, worstAt = 0;
    int answers = 0, unanswered = 0, progress = 0, slow = 0;
    wchar_t text[64] = L"", last[64] = L"";
    std::string unansweredAt;
    while (Milliseconds() - start < seconds * 1000) {
        double asked = Milliseconds();
        DWORD_PTR length = 0;
        if (SendMessageTimeoutW(md2, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                                UnansweredMilliseconds, &length)) {
            double took = Milliseconds() - asked;
            if (took > worst) {
                worst = took;
                worstAt = asked - start;
            }
            slow += took > SlowMilliseconds;
            answers++;
            if (wcschr(text, L'%') != NULL && wcscmp(text, last) != 0)
                progress++;
            wcscpy(last, text);
            if (IsResult(text))
                break;
        } else {
            unanswered++;
            unansweredAt += (unansweredAt.empty() ? "" : ",") + std::to_string(long(asked - start));
        }
        double next = asked + WatchPeriodMilliseconds - Milliseconds();
        if (next > 0)
            Sleep(DWORD(next));
    }
    printf("%.1f %d %d %d %s %d %s %ld\n", worst, answers, unanswered, progress, last[0] ? Utf8(last).c_str() : "-",
           slow, unansweredAt.empty() ? "-" : unansweredAt.c_str(), long(worstAt));
}

int main()
{
    HANDLE held = INVALID_HANDLE_VALUE;
    char line[LineCapacity];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = 0;
        const char* argument = strchr(line, ' ') != NULL ? strchr(line, ' ') + 1 : "";
        if (strcmp(line, "texts") == 0) {
            PrintTexts();
        } else if (strncmp(line, "centre ", 7) == 0) {
            RECT rect;
            GetWindowRect(GetDlgItem(MainWindow(), atoi(argument)), &rect);
            printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        } else if (strncmp(line, "rect ", 5) == 0) {
            PrintControlRect(atoi(argument));
        } else if (strcmp(line, "balloon") == 0) {
            PrintBalloon();
        } else if (strcmp(line, "balloonrect") == 0) {
            PrintBalloonRect();
        } else if (strncmp(line, "clip ", 5) == 0) {
            SetClipboard(argument);
        } else if (strcmp(line, "about") == 0) {
            HWND about = FindShownWindow(L"#32770", L"About");
            RECT rect = {};
            GetWindowRect(about, &rect);
            printf("%d %ld %ld\n", about != NULL ? 1 : 0, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        } else if (strcmp(line, "dialog") == 0) {
            printf("%d\n", FindShownWindow(L"#32770", L"Open") != NULL ? 1 : 0);
        } else if (strncmp(line, "open ", 5) == 0) {
            ChooseInOpenDialog(argument);
        } else if (strncmp(line, "hold ", 5) == 0) {
            held = CreateFileW(Wide(argument).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
            if (held == INVALID_HANDLE_VALUE)
                printf("error %lu\n", GetLastError());
            else
                printf("ok\n");
        } else if (strcmp(line, "release") == 0) {
            if (held != INVALID_HANDLE_VALUE)
                CloseHandle(held);
            held = INVALID_HANDLE_VALUE;
            printf("ok\n");
        } else if (strncmp(line, "late ", 5) == 0) {
            // What jobs of the first generations might still post: progress
            // and an end with a read error, none of them the running job's.
            for (WPARAM generation = 0; generation < WPARAM(atoi(argument)); generation++) {
                PostMessageW(MainWindow(), WM_APP_FILE_PROGRESS, generation, MAKELPARAM(DigestCount - 1, 50));
                PostMessageW(MainWindow(), WM_APP_FILE_ENDED, generation, ERROR_READ_FAULT);
            }
            printf("ok\n");
        } else if (strcmp(line, "caret") == 0) {
            printf("%lu\n", (unsigned long)LOWORD(SendMessageW(GetDlgItem(MainWindow(), IDC_INPUT), EM_GETSEL, 0, 0)));
        } else if (strncmp(line, "watch ", 6) == 0) {
            Watch(atof(argument));
        } else {
            printf("none\n");
        }
        fflush(stdout);
    }
    return 0;
}
