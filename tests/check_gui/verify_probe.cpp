// Prints what the program's verify window shows, from another process: one
// line per list row, "name<TAB>algorithm<TAB>result", then "summary<TAB>text",
// in UTF-8; "hidden" for a window that has ended but is not destroyed yet, or
// "none". A list view answers
// LVM_GETITEMTEXTW only with memory of its own process, so the request and its
// answer live in memory allocated there.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>

enum { VerifyList = 1302, VerifySummary = 1303, ColumnCount = 3, TextCapacity = 1024 };

static void PrintUtf8(const wchar_t* text)
{
    char bytes[4 * TextCapacity];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    fwrite(bytes, 1, length > 0 ? length - 1 : 0, stdout);
}

int main()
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
