// The program's windows seen from another process.
//   check_probe.exe verify        what the verify window shows: one line per
//       list row, "name<TAB>algorithm<TAB>result", then "summary<TAB>text", in
//       UTF-8; "hidden" for a window that has ended but is not destroyed yet,
//       or "none". A list view answers LVM_GETITEMTEXTW only with memory of its
//       own process, so the request and its answer live in memory allocated there.
//   check_probe.exe input 65E5 672C   sets the main window's Input text to these
//       UTF-16 units (hex), as typing would; prints "set" or "none".
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

#include <stdlib.h>
#include <string.h>

enum { InputBox = 1001, VerifyList = 1302, VerifySummary = 1303, ColumnCount = 3, TextCapacity = 1024 };

static void PrintUtf8(const wchar_t* text)
{
    char bytes[4 * TextCapacity];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    fwrite(bytes, 1, length > 0 ? length - 1 : 0, stdout);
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

static int ShowVerifyWindow()
{
    HWND window = FindWindowW(NULL, L"Verify checksum file");
    if (window == NULL || !IsWindowVisible(window)) {
        puts(window == NULL ? "none" : "hidden");
        return 0;
    }
    HWND list = GetDlgItem(window, VerifyList);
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
        for (int column = 0; column < ColumnCount; column++) {
            Request request = {};
            request.item.iSubItem = column;
            request.item.pszText = remote->text;
            request.item.cchTextMax = TextCapacity;
            WriteProcessMemory(process, remote, &request, sizeof request, NULL);
            SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&remote->item));
            ReadProcessMemory(process, remote, &request, sizeof request, NULL);
            request.text[TextCapacity - 1] = L'\0';
            PrintUtf8(request.text);
            fputs(column + 1 < ColumnCount ? "\t" : "\n", stdout);
        }
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    wchar_t summary[TextCapacity] = L"";
    GetDlgItemTextW(window, VerifySummary, summary, TextCapacity);
    fputs("summary\t", stdout);
    PrintUtf8(summary);
    fputs("\n", stdout);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && strcmp(argv[1], "input") == 0)
        return SetInput(argc - 2, argv + 2);
    if (argc == 2 && strcmp(argv[1], "verify") == 0)
        return ShowVerifyWindow();
    puts("usage: check_probe verify | input HEX...");
    return 2;
}
