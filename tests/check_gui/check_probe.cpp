// The program's windows seen from another process.
//   check_probe.exe verify        what the verify window shows: one line per
//       list row, "name<TAB>algorithm<TAB>result", then "summary<TAB>text", in
//       UTF-8; "hidden" for a window that has ended but is not destroyed yet,
//       or "none". A list view answers LVM_GETITEMTEXTW only with memory of its
//       own process, so the request and its answer live in memory allocated there.
//   check_probe.exe list          the same for the list window ("Hash files"),
//       a cell per column: name, size, then each chosen algorithm's result.
//   check_probe.exe command ID    posts WM_COMMAND ID to the list window (a
//       button's or a menu item's), as a click would; prints "posted" or "none".
//   check_probe.exe input 65E5 672C   sets the main window's Input text to these
//       UTF-16 units (hex), as typing would; prints "set" or "none".
//   check_probe.exe watch SECONDS   waits for the verify window, then asks it for
//       its summary every 0.1 s (a plain time-out of 2 s: Wine fails an
//       abort-if-hung ask at once) until the summary is no longer "Checking...",
//       and prints one line: when the window appeared (ms after the start), the
//       slowest answer in ms, the answers, the unanswered asks, the answers
//       slower than 50 ms, the most rows seen while it was checking, the asks
//       that saw it checking, when each unanswered ask began and when each
//       answer slower than 50 ms was asked (ms after the start, comma-separated,
//       or "-"), a tab and the last summary.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include <stdlib.h>
#include <string.h>
#include <string>

enum { InputBox = 1001, VerifyList = 1302, VerifySummary = 1303, TextCapacity = 1024 };
enum { ListList = 1402, ListSummary = 1403 };
enum { UnansweredMilliseconds = 2000, WatchPeriodMilliseconds = 100, SlowMilliseconds = 50 };

// Line breaks and tabs inside a text are written as \n, \r and \t, so each
// row stays one line of tab-separated cells.
static void PrintUtf8(const wchar_t* text)
{
    wchar_t escaped[2 * TextCapacity];
    int length = 0;
    for (const wchar_t* c = text; *c != L'\0' && length < 2 * TextCapacity - 2; c++) {
        wchar_t mark = *c == L'\n' ? L'n' : *c == L'\r' ? L'r' : *c == L'\t' ? L't' : 0;
        if (mark != 0) {
            escaped[length++] = L'\\';
            escaped[length++] = mark;
        } else {
            escaped[length++] = *c;
        }
    }
    escaped[length] = L'\0';
    text = escaped;
    char bytes[8 * TextCapacity];
    int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    fwrite(bytes, 1, written > 0 ? written - 1 : 0, stdout);
}

static int SetInput(int count, char** units)
{
    HWND window = FindWindowW(NULL, L"Morvane's Hash Calculator");
    if (window == NULL) {
        puts("none");
        return 0;
    }
    wchar_t text[TextCapacity] = L"";
    for (int i = 0; i < count && i < TextCapacity - 1; i++)
        text[i] = wchar_t(strtoul(units[i], NULL, 16));
    SetDlgItemTextW(window, InputBox, text);
    puts("set");
    return 0;
}

static int ShowRows(const wchar_t* title, int listId, int summaryId)
{
    HWND window = FindWindowW(NULL, title);
    if (window == NULL || !IsWindowVisible(window)) {
        puts(window == NULL ? "none" : "hidden");
        return 0;
    }
    HWND list = GetDlgItem(window, listId);
    int columnCount = int(SendMessageW(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT,
                                       0, 0));
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process == NULL) {
        puts("error OpenProcess");
        return 1;
    }
    struct Request {
        LVITEMW item;
        wchar_t text[TextCapacity];
    };
    Request* remote = static_cast<Request*>(
        VirtualAllocEx(process, NULL, sizeof(Request), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    int rows = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columnCount; column++) {
            Request request = {};
            request.item.iSubItem = column;
            request.item.pszText = remote->text;
            request.item.cchTextMax = TextCapacity;
            WriteProcessMemory(process, remote, &request, sizeof request, NULL);
            SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&remote->item));
            ReadProcessMemory(process, remote, &request, sizeof request, NULL);
            request.text[TextCapacity - 1] = L'\0';
            PrintUtf8(request.text);
            fputs(column + 1 < columnCount ? "\t" : "\n", stdout);
        }
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    wchar_t summary[TextCapacity] = L"";
    GetDlgItemTextW(window, summaryId, summary, TextCapacity);
    fputs("summary\t", stdout);
    PrintUtf8(summary);
    fputs("\n", stdout);
    return 0;
}

static double Milliseconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

static int WatchVerifyWindow(double seconds)
{
    double start = Milliseconds(), end = start + seconds * 1000;
    HWND window = NULL;
    while ((window = FindWindowW(NULL, L"Verify checksum file")) == NULL && Milliseconds() < end)
        Sleep(10);
    double appeared = Milliseconds() - start;
    double worst = 0;
    int answers = 0, unanswered = 0, slow = 0, checkingAsks = 0;
    LRESULT mostRows = 0;
    std::string unansweredAt, slowAt;
    wchar_t summary[TextCapacity] = L"";
    HWND summaryBox = NULL, list = NULL;
    while (window != NULL && Milliseconds() < end) {
        // The window may be found while its dialog still makes its controls.
        summaryBox = summaryBox != NULL ? summaryBox : GetDlgItem(window, VerifySummary);
        list = list != NULL ? list : GetDlgItem(window, VerifyList);
        if (summaryBox == NULL || list == NULL) {
            if (!IsWindow(window))
                break;
            Sleep(10);
            continue;
        }
        double asked = Milliseconds();
        DWORD_PTR length = 0;
        if (SendMessageTimeoutW(summaryBox, WM_GETTEXT, TextCapacity, reinterpret_cast<LPARAM>(summary), SMTO_NORMAL,
                                UnansweredMilliseconds, &length)) {
            double took = Milliseconds() - asked;
            worst = took > worst ? took : worst;
            if (took > SlowMilliseconds) {
                slow++;
                slowAt += (slowAt.empty() ? "" : ",") + std::to_string(long(asked - start));
            }
            answers++;
            if (wcsncmp(summary, L"Checking", 8) != 0)
                break;
            checkingAsks++;
            DWORD_PTR rows = 0;
            if (SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, UnansweredMilliseconds, &rows))
                mostRows = LRESULT(rows) > mostRows ? LRESULT(rows) : mostRows;
        } else {
            if (!IsWindow(window))
                break;
            unanswered++;
            unansweredAt += (unansweredAt.empty() ? "" : ",") + std::to_string(long(asked - start));
        }
        double next = asked + WatchPeriodMilliseconds - Milliseconds();
        if (next > 0)
            Sleep(DWORD(next));
    }
    printf("%.0f %.1f %d %d %d %ld %d %s %s\t", window != NULL ? appeared : -1.0, worst, answers, unanswered, slow,
           long(mostRows), checkingAsks, unansweredAt.empty() ? "-" : unansweredAt.c_str(),
           slowAt.empty() ? "-" : slowAt.c_str());
    PrintUtf8(summary);
    fputs("\n", stdout);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "input") == 0)
        return SetInput(argc - 2, argv + 2);
    if (argc == 2 && strcmp(argv[1], "verify") == 0)
        return ShowRows(L"Verify checksum file", VerifyList, VerifySummary);
    if (argc == 2 && strcmp(argv[1], "list") == 0)
        return ShowRows(L"Hash files", ListList, ListSummary);
    if (argc == 3 && strcmp(argv[1], "command") == 0) {
        HWND window = FindWindowW(NULL, L"Hash files");
        if (window != NULL)
            PostMessageW(window, WM_COMMAND, WPARAM(atoi(argv[2])), 0);
        puts(window != NULL ? "posted" : "none");
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "watch") == 0)
        return WatchVerifyWindow(atof(argv[2]));
    puts("usage: check_probe verify | list | command ID | input HEX... | watch SECONDS");
    return 2;
}
