#include "given_files.h"
#include <commctrl.h>
#include <shellapi.h>
#include "app_state.h"
#include "balloon.h"
#include "digest_panel.h"
#include "list_window.h"
#include "resource_ids.h"

// The full path of a given one, into SharedPathBuffer; 0, or why it cannot be
// opened: too long for the Input box, or a device rather than a file. The
// system gives the full path of a device's name (CON, COM1, ...) in its
// device namespace, where no file lies; a file there is named with a drive
// or a share.
static DWORD TakeGivenPath(const wchar_t* path)
{
    DWORD length = GetFullPathNameW(path, SharedTextCapacity, SharedPathBuffer, NULL);
    if (length == 0)
        return GetLastError();
    if (length >= SharedTextCapacity)
        return ERROR_FILENAME_EXCED_RANGE;
    if (wcsncmp(SharedPathBuffer, L"\\\\.\\", 4) == 0 || wcsncmp(SharedPathBuffer, L"\\\\?\\", 4) == 0)
        return ERROR_INVALID_NAME;
    return 0;
}

void HashGivenFiles(HWND window, const GivenFiles* files)
{
    if (files == NULL || files->count == 0)
        return;
    DWORD attributes = GetFileAttributesW(files->paths[0]);
    if (files->count > 1 || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))) {
        DWORD refusal = ShowListWindow(window, files->paths, files->count);
        if (refusal != 0)
            ShowFileRefusal(window, files->count == 1 ? files->paths[0] : L"", refusal);
        return;
    }
    DWORD refusal = TakeGivenPath(files->paths[0]);
    if (refusal != 0) {
        ShowFileRefusal(window, files->paths[0], refusal);
        return;
    }
    RefreshDigestsFromFile(window);
}

void HashDroppedFiles(HWND window, HDROP drop)
{
    if (drop == NULL)
        return;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, NULL, 0);
    size_t units = 0;
    for (UINT i = 0; i < count; i++)
        units += DragQueryFileW(drop, i, NULL, 0) + 1;
    // One block: the table of pointers, then each path at its full length.
    HANDLE heap = GetProcessHeap();
    wchar_t** paths = static_cast<wchar_t**>(HeapAlloc(heap, 0, count * sizeof(wchar_t*) + units * sizeof(wchar_t)));
    GivenFiles files = {paths, 0};
    if (paths != NULL) {
        wchar_t* next = reinterpret_cast<wchar_t*>(paths + count);
        wchar_t* end = next + units;
        for (; files.count < count; files.count++) {
            paths[files.count] = next;
            next += DragQueryFileW(drop, files.count, next, UINT(end - next)) + 1;
        }
    }
    DragFinish(drop);
    if (paths == NULL)
        ShowFileRefusal(window, L"", ERROR_NOT_ENOUGH_MEMORY);
    HashGivenFiles(window, &files);
    HeapFree(heap, 0, paths);
}
