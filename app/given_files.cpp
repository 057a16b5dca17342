#include "given_files.h"
#include <commctrl.h>
#include <shellapi.h>
#include "app_state.h"
#include "balloon.h"
#include "digest_panel.h"
#include "resource_ids.h"

static const wchar_t OthersTitle[] = L"Only the first file was hashed";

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
    DWORD refusal = TakeGivenPath(files->paths[0]);
    if (refusal != 0) {
        ShowFileRefusal(window, files->paths[0], refusal);
        return;
    }
    if (!RefreshDigestsFromFile(window) || files->count == 1)
        return;
    wchar_t text[64];
    if (files->count == 2)
        lstrcpyW(text, L"1 more file was not hashed.");
    else
        wsprintfW(text, L"%u more files were not hashed.", files->count - 1);
    ShowBalloon(window, IDC_INPUT, BalloonProblem, TTI_INFO, OthersTitle, text);
}

void HashDroppedFiles(HWND window, HDROP drop)
{
    if (drop == NULL)
        return;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, NULL, 0);
    // One block: the table of pointers, then each path at its full length.
    size_t units = 0;
    for (UINT i = 0; i < count; i++)
        units += DragQueryFileW(drop, i, NULL, 0) + 1;
    HANDLE heap = GetProcessHeap();
    void* block = count > 0 ? HeapAlloc(heap, 0, count * sizeof(wchar_t*) + units * sizeof(wchar_t)) : NULL;
    wchar_t** paths = static_cast<wchar_t**>(block);
    if (block != NULL) {
        wchar_t* next = reinterpret_cast<wchar_t*>(paths + count);
        for (UINT i = 0; i < count; i++) {
            paths[i] = next;
            next += DragQueryFileW(drop, i, next, DragQueryFileW(drop, i, NULL, 0) + 1) + 1;
        }
    }
    DragFinish(drop);
    if (count > 0 && block == NULL)
        ShowFileRefusal(window, L"", ERROR_NOT_ENOUGH_MEMORY);
    GivenFiles files = {paths, block != NULL ? count : 0};
    HashGivenFiles(window, &files);
    HeapFree(heap, 0, block);
}
