// window_file_bench FILE: the real main dialog with a file dropped on it: the
// time from the drop until each box shows its result, against, in the same
// run over the same file, (a) MD2 alone and (b) the ten beside MD2 alone, each
// through the same job as the window runs, reading the file the same way.
// MD2 alone runs before and after the window, and the window is compared with
// the faster of the two; the ten alone likewise.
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

static char AloneHex[DigestCount][LongestDigestHex + 1];

static void IgnoreProgress(void*, uint32_t, uint64_t) {}
static void KeepHex(void*, uint32_t row, const char* hex) { strcpy(AloneHex[row], hex); }
static void IgnoreEnd(void*, HashJobStatus, uint32_t) {}

static const uint32_t TenRows = AllDigestRows & ~(1u << Md2Row);

// The rows alone through the job, reading the file as the window does.
static double TimeJob(const wchar_t* path, uint32_t rows)
{
    FileSource source;
    if (OpenFileSource(path, &source) != 0)
        return -1;
    HashJobSettings settings = {};
    settings.read = ReadFileSource;
    settings.readAt = ReadFileSourceAt;
    settings.unchanged = FileSourceUnchanged;
    settings.source = &source;
    settings.expectedSize = source.size;
    settings.rows = rows;
    settings.listener = {NULL, IgnoreProgress, KeepHex, IgnoreEnd};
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

static bool IsResult(const char* text, int row)
{
    size_t length = strlen(text);
    return length == 2 * DigestTable[row].resultLength && strspn(text, "0123456789ABCDEF") == length;
}

// Seconds from the drop until each box showed its result.
static void TimeWindow(HWND window, const wchar_t* path, double shownAt[DigestCount])
{
    double start = Seconds();
    DropFile(window, path);
    int shown = 0;
    for (int row = 0; row < DigestCount; row++)
        shownAt[row] = -1;
    while (shown < DigestCount) {
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        for (int row = 0; row < DigestCount; row++) {
            char text[LongestDigestHex + 2];
            GetDlgItemTextA(window, ResultBoxTable[row], text, sizeof text);
            if (shownAt[row] < 0 && IsResult(text, row)) {
                shownAt[row] = Seconds() - start;
                shown++;
            }
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, 5, QS_ALLINPUT);
    }
}

static double Faster(double a, double b) { return a < b ? a : b; }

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
    double md2Before = TimeJob(path, 1u << Md2Row);
    double tenBefore = TimeJob(path, TenRows);
    double shownAt[DigestCount];
    TimeWindow(window, path, shownAt);
    double tenAfter = TimeJob(path, TenRows);
    double md2After = TimeJob(path, 1u << Md2Row);
    int mismatches = 0;
    double tenShown = 0;
    for (int row = 0; row < DigestCount; row++) {
        char text[LongestDigestHex + 2];
        GetDlgItemTextA(window, ResultBoxTable[row], text, sizeof text);
        mismatches += strcmp(text, AloneHex[row]) != 0;
        if (row != Md2Row && shownAt[row] > tenShown)
            tenShown = shownAt[row];
        printf("  %-10s %7.2f s  %s\n", DigestTable[row].name, shownAt[row], text);
    }
    DestroyWindow(window);
    if (md2Before < 0 || md2After < 0 || tenBefore < 0 || tenAfter < 0 || mismatches > 0) {
        fprintf(stderr, "a job failed, or %d boxes differ from the rows alone\n", mismatches);
        return 1;
    }
    double md2 = Faster(md2Before, md2After), ten = Faster(tenBefore, tenAfter);
    printf("window: the ten shown at %.2f s, SHA-256 at %.2f s, MD2 at %.2f s\n"
           "alone: the ten %.2f s and %.2f s (b), MD2 %.2f s and %.2f s (a)\n"
           "window / faster alone: the ten %.3f, MD2 %.3f\n",
           tenShown, shownAt[Sha256Row], shownAt[Md2Row], tenBefore, tenAfter, md2Before, md2After, tenShown / ten,
           shownAt[Md2Row] / md2);
    return 0;
}
