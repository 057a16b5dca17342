// window_file_bench FILE: the real main dialog's wall time for a file dropped on
// it, from the drop until the last box holds its result, against MD2 alone
// through the same job over the same file in the same run (the best the window
// can do: MD2 is serial and the slowest row), and against the same job with all
// eleven rows and no window (what the window itself adds). MD2 runs before and
// after the others, and they are compared with the faster of the two.
#include <windows.h>
#include <shlobj.h>
#include <stdio.h>
#include <string.h>
#include "app_state.h"
#include "digest_stream.h"
#include "file_source.h"
#include "hash_job.h"
#include "digest_panel.h"
#include "main_dialog.h"
#include "resource_ids.h"

static double Seconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / frequency.QuadPart;
}

static char Md2Hex[LongestDigestHex + 1];

static void IgnoreProgress(void*, uint32_t, uint64_t) {}
static void KeepHex(void*, uint32_t, const char* hex) { strcpy(Md2Hex, hex); }
static void IgnoreHex(void*, uint32_t, const char*) {}
static void IgnoreEnd(void*, HashJobStatus, uint32_t) {}

static double TimeJob(const wchar_t* path, uint32_t rows)
{
    FileSource source;
    if (OpenFileSource(path, &source) != 0)
        return -1;
    HashJobSettings settings = {};
    settings.read = ReadFileSource;
    settings.source = &source;
    settings.expectedSize = source.size;
    settings.rows = rows;
    settings.listener = {NULL, IgnoreProgress, rows == 1u << Md2Row ? KeepHex : IgnoreHex, IgnoreEnd};
    double start = Seconds();
    HashJob* job = StartHashJob(&settings);
    if (job == NULL)
        return -1;
    WaitHashJob(job);
    double took = Seconds() - start;
    CloseFileSource(&source);
    return took;
}

static void DropFile(HWND window, const wchar_t* path)
{
    size_t bytes = (wcslen(path) + 1) * sizeof(wchar_t);
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes + sizeof(wchar_t));
    DROPFILES* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    memcpy(files + 1, path, bytes);
    GlobalUnlock(drop);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

static bool ShowsResults(HWND window)
{
    for (int box : ResultBoxTable) {
        char text[LongestDigestHex + 1];
        GetDlgItemTextA(window, box, text, sizeof text);
        if (text[0] == 0 || strchr(text, '%') != NULL)
            return false;
    }
    return true;
}

static double TimeWindow(HWND window, const wchar_t* path)
{
    double start = Seconds();
    DropFile(window, path);
    while (!ShowsResults(window)) {
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
    }
    return Seconds() - start;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: window_file_bench FILE\n");
        return 2;
    }
    wchar_t name[MAX_PATH], path[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, argv[1], -1, name, MAX_PATH);
    GetFullPathNameW(name, MAX_PATH, path, NULL);
    Instance = GetModuleHandleW(NULL);
    HWND window = CreateDialogParamA(Instance, MAKEINTRESOURCEA(IDD_MAIN), NULL, MainDialogProc, 0);
    if (window == NULL)
        return 1;
    double before = TimeJob(path, 1u << Md2Row);
    double job = TimeJob(path, AllDigestRows);
    double shown = TimeWindow(window, path);
    double after = TimeJob(path, 1u << Md2Row);
    char windowMd2[LongestDigestHex + 1];
    GetDlgItemTextA(window, IDC_MD2, windowMd2, sizeof windowMd2);
    DestroyWindow(window);
    if (before < 0 || job < 0 || after < 0 || strcmp(windowMd2, Md2Hex) != 0) {
        fprintf(stderr, "MD2 alone failed or differs: window %s, alone %s\n", windowMd2, Md2Hex);
        return 1;
    }
    double md2 = before < after ? before : after;
    printf("window %.2f s, job without a window %.2f s, MD2 alone %.2f s and %.2f s:\n"
           "window / faster MD2 %.3f, job / faster MD2 %.3f, window / job %.3f\n",
           shown, job, before, after, shown / md2, job / md2, shown / job);
    return 0;
}
