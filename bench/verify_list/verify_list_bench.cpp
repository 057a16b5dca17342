// verify_list_bench LIST: the real verify window over a checksum list, from
// the call that shows it until its summary is final: when it appeared, how
// long the check took, and how fast it answered another thread that asked for
// its summary every 20 ms throughout (the slowest answer, and how many were
// slower than 50 ms).
// verify_list_bench --files FOLDER: the same for the list window over a
// folder, from the call that shows it until every file is hashed.
// verify_list_bench --floor LIST: what any program pays under Wine for the same
// list: each "HASH  NAME" line's file opened, read whole and closed, nothing
// hashed or shown.
#include <windows.h>
#include <shellapi.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "resource_ids.h"
#include "list_window.h"
#include "verify_window.h"

enum { AskPeriodMilliseconds = 20, SlowMilliseconds = 50, AskTimeoutMilliseconds = 5000, TextCapacity = 512 };

static double Milliseconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// The window watched: its title, its summary's identifier and what the summary starts with while it works.
struct WatchedWindow {
    const wchar_t* title;
    int summaryId;
    const wchar_t* working;
};

static const WatchedWindow VerifyWindow = {L"Verify checksum file", IDC_VERIFY_SUMMARY, L"Checking"};
static const WatchedWindow ListWindow = {L"Hash files", IDC_LIST_SUMMARY, L"Hashing"};

struct Watch {
    const WatchedWindow* window;
    double start;
    double appeared;
    double finished;
    double worst;
    int asks;
    int slow;
    int unanswered;
    wchar_t summary[TextCapacity];
};

static Watch Watched;

static DWORD WINAPI WatchWindow(void*)
{
    HWND window = NULL, summary = NULL;
    while ((window = FindWindowW(NULL, Watched.window->title)) == NULL ||
           (summary = GetDlgItem(window, Watched.window->summaryId)) == NULL)
        Sleep(1);
    Watched.appeared = Milliseconds() - Watched.start;
    for (;;) {
        double asked = Milliseconds();
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(summary, WM_GETTEXT, TextCapacity, reinterpret_cast<LPARAM>(Watched.summary),
                                 SMTO_NORMAL, AskTimeoutMilliseconds, &length)) {
            Watched.unanswered++;
            continue;
        }
        double took = Milliseconds() - asked;
        Watched.worst = took > Watched.worst ? took : Watched.worst;
        Watched.slow += took > SlowMilliseconds;
        Watched.asks++;
        // The list window's summary is empty for the moment before its first rows.
        size_t working = wcslen(Watched.window->working);
        if (Watched.summary[0] != L'\0' && wcsncmp(Watched.summary, Watched.window->working, working) != 0)
            break;
        Sleep(AskPeriodMilliseconds);
    }
    Watched.finished = Milliseconds() - Watched.start;
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

static int OpenAndReadEach(const wchar_t* list)
{
    double start = Milliseconds();
    FILE* lines = _wfopen(list, L"rb");
    if (lines == NULL)
        return 1;
    wchar_t folder[MAX_PATH];
    lstrcpynW(folder, list, MAX_PATH);
    wchar_t* slash = wcsrchr(folder, L'\\');
    slash = slash != NULL ? slash : wcsrchr(folder, L'/');
    if (slash != NULL)
        slash[1] = L'\0';
    char line[4096];
    static uint8_t buffer[1 << 16];
    int opened = 0, missing = 0;
    while (fgets(line, sizeof line, lines) != NULL) {
        char* name = strstr(line, "  ");
        if (name == NULL)
            continue;
        name += 2;
        name[strcspn(name, "\r\n")] = '\0';
        wchar_t path[2 * MAX_PATH];
        int folderLength = lstrlenW(folder);
        lstrcpyW(path, folder);
        MultiByteToWideChar(CP_UTF8, 0, name, -1, path + folderLength, 2 * MAX_PATH - folderLength);
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        if (file == INVALID_HANDLE_VALUE) {
            missing++;
            continue;
        }
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, NULL) && read > 0) {
        }
        CloseHandle(file);
        opened++;
    }
    fclose(lines);
    double seconds = (Milliseconds() - start) / 1000;
    printf("opened and read %d files, %d missing, in %.2f s\nseconds %.3f\n", opened, missing, seconds, seconds);
    return 0;
}

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv != NULL && argc == 3 && lstrcmpW(argv[1], L"--floor") == 0)
        return OpenAndReadEach(argv[2]);
    bool files = argv != NULL && argc == 3 && lstrcmpW(argv[1], L"--files") == 0;
    if (argv == NULL || (argc != 2 && !files)) {
        fprintf(stderr, "usage: verify_list_bench [--floor] LIST | --files FOLDER\n");
        return 2;
    }
    Watched.window = files ? &ListWindow : &VerifyWindow;
    Watched.start = Milliseconds();
    HANDLE watcher = CreateThread(NULL, 0, WatchWindow, NULL, 0, NULL);
    if (files)
        ShowListWindow(NULL, &argv[2], 1);
    else
        ShowVerifyWindow(NULL, argv[1]);
    WaitForSingleObject(watcher, INFINITE);
    char summary[4 * TextCapacity];
    WideCharToMultiByte(CP_UTF8, 0, Watched.summary, -1, summary, sizeof summary, NULL, NULL);
    printf("window shown after %.0f ms; done in %.2f s; %d asks, slowest answer %.1f ms, %d slower than %d ms, "
           "%d unanswered within %d ms; %s\n", Watched.appeared, Watched.finished / 1000, Watched.asks, Watched.worst,
           Watched.slow, SlowMilliseconds, Watched.unanswered, AskTimeoutMilliseconds, summary);
    printf("seconds %.3f\n", Watched.finished / 1000);
    return 0;
}
