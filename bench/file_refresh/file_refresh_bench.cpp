// file_refresh_bench [MiB]: how much the window adds to hashing a file. Drops a
// file of the given size (32 MiB by default) on the real main dialog and times
// the whole refresh until the last box holds its result (open, reading, the
// eleven digests on the job's threads, the boxes), against the eleven one-shot
// digests, one after the other, of the same bytes already in memory. Runs
// alternate and the medians are compared, since the machine is shared and noisy.
#include <windows.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include "app_state.h"
#include "digest.h"
#include "digest_panel.h"
#include "main_dialog.h"
#include "resource_ids.h"

enum { Rounds = 7 };

static double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / frequency.QuadPart;
}

static void DropFile(HWND window, const char* path)
{
    size_t length = strlen(path) + 1;
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + length + 1);
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    memcpy(files + 1, path, length);
    GlobalUnlock(drop);
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

// Handles the window's messages until every result box holds a result.
static void WaitForResults(HWND window)
{
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        bool done = true;
        for (int box : ResultBoxTable) {
            char text[LongestDigestHex + 1];
            GetDlgItemTextA(window, box, text, sizeof text);
            done = done && strchr(text, '%') == NULL;
        }
        if (done)
            return;
        MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
    }
}

static double Median(double* values)
{
    std::sort(values, values + Rounds);
    return values[Rounds / 2];
}

int main(int argc, char** argv)
{
    DWORD size = (argc > 1 ? atoi(argv[1]) : 32) << 20;
    uint8_t* data = static_cast<uint8_t*>(malloc(size));
    for (DWORD i = 0; i < size; i++)
        data[i] = uint8_t(i * 2654435761u >> 24);
    const char* path = "file_refresh_bench.bin";
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD written = 0;
    WriteFile(file, data, size, &written, NULL);
    CloseHandle(file);

    Instance = GetModuleHandleA(NULL);
    HWND window = CreateDialogParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDialogProc, 0);
    if (window == NULL || written != size) {
        fprintf(stderr, "set-up failed\n");
        return 1;
    }
    char fullPath[MAX_PATH];
    GetFullPathNameA(path, MAX_PATH, fullPath, NULL);

    double refresh[Rounds], engine[Rounds];
    char text[LongestDigestHex + 1];
    for (int round = 0; round < Rounds; round++) {
        double start = Seconds();
        DropFile(window, fullPath);
        WaitForResults(window);
        refresh[round] = Seconds() - start;
        start = Seconds();
        for (int row = 0; row < DigestCount; row++)
            FormatDigestHex(DigestTable[row].function(data, size), DigestTable[row].resultLength, text);
        engine[round] = Seconds() - start;
    }
    char shown[LongestDigestHex + 1];
    GetDlgItemTextA(window, IDC_SHA256, shown, sizeof shown);
    DestroyWindow(window);
    DeleteFileA(path);
    if (strcmp(shown, text) != 0) {
        fprintf(stderr, "the window shows %s, the engine %s\n", shown, text);
        return 1;
    }
    double windowMedian = Median(refresh), engineMedian = Median(engine);
    printf("%lu MiB, median of %d: window refresh %.3f s, bare engine %.3f s, ratio %.3f\n",
           size >> 20, Rounds, windowMedian, engineMedian, windowMedian / engineMedian);
    return 0;
}
