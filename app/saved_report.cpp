#include "saved_report.h"
#include <string.h>
#include <commctrl.h>
#include "app_state.h"
#include "balloon.h"
#include "digest_panel.h"
#include "report_layout.h"
#include "resource_ids.h"
#include "text_encoding.h"

// Room for the longest Input text the box delivers, also in UTF-8 (at most
// three bytes for each UTF-16 unit), so the report always matches the window
// instead of cutting the text.
enum { Utf8InputCapacity = 3 * (SharedTextCapacity - 1) + 1 };
enum { ReportCapacity = ReportFixedLength + Utf8InputCapacity };
static_assert(int(TypedBytesCapacity) <= int(Utf8InputCapacity), "typed text in any encoding fits the report");

static const char ReportName[] = "saved.txt";
static const wchar_t SavedTitle[] = L"Report saved";
static const wchar_t NotSavedTitle[] = L"Report not saved";
static const char LineEnd[] = "\r\n";

static char ReportBuffer[ReportCapacity];
static uint32_t ReportLength;
static char ResultTextBuffer[SharedTextCapacity];
static wchar_t InputTextWide[SharedTextCapacity];
static char InputTextUtf8[Utf8InputCapacity];
static uint8_t TypedBytes[TypedBytesCapacity];

// Never writes past the buffer: whatever does not fit is left out.
static void AppendBytes(const void* text, uint32_t length)
{
    uint32_t room = ReportCapacity - 1 - ReportLength;
    if (length > room)
        length = room;
    memcpy(ReportBuffer + ReportLength, text, length);
    ReportLength += length;
}

static void AppendText(const char* text) { AppendBytes(text, strlen(text)); }

static void AppendRule()
{
    AppendText(ReportRuleLine);
    AppendText(LineEnd);
}

// A file's path in the ANSI code page; but a path that code page cannot hold,
// one named in another script, in UTF-8, since its ANSI form ('?' for each
// such character) names no file.
static void AppendInputPath(HWND window)
{
    GetDlgItemTextW(window, IDC_INPUT, InputTextWide, SharedTextCapacity);
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, InputTextWide, -1, NULL, 0, NULL, &lossy);
    if (!lossy) {
        AppendText(SharedTextBuffer);
        return;
    }
    WideCharToMultiByte(CP_UTF8, 0, InputTextWide, -1, InputTextUtf8, Utf8InputCapacity, NULL, NULL);
    AppendText(InputTextUtf8);
}

// Returns 0, or the system's error code.
static DWORD WriteReportFile()
{
    HANDLE file = CreateFileA(ReportName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD written = 0;
    DWORD error = WriteFile(file, ReportBuffer, ReportLength, &written, NULL) ? 0 : GetLastError();
    CloseHandle(file);
    if (error == 0 && written != ReportLength)
        error = ERROR_WRITE_FAULT;
    return error;
}

// The current folder changes with the open-file dialog: say where the report went.
static void TellWhereReportWent(HWND window, DWORD error)
{
    wchar_t path[MAX_PATH] = L"saved.txt";
    GetFullPathNameW(L"saved.txt", MAX_PATH, path, NULL);
    if (error == 0)
        ShowBalloon(window, IDC_SAVE, BalloonBrief, TTI_INFO, SavedTitle, path);
    else
        ShowBalloonWithReason(window, IDC_SAVE, TTI_ERROR, NotSavedTitle, path, error);
}

void SaveReport(HWND window)
{
    if (GetDlgItemTextA(window, IDC_INPUT, SharedTextBuffer, SharedTextCapacity) < 1) {
        MessageBoxA(window, "It seems like input is empty! :) ", "No Input", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    memset(ReportBuffer, 0, sizeof ReportBuffer);
    ReportLength = 0;
    AppendRule();
    AppendText(ReportInputPrefix);
    // Typed text as the very bytes that were hashed, in the encoding chosen for it.
    if (InputShowsFile())
        AppendInputPath(window);
    else
        AppendBytes(TypedBytes, ReadTypedBytes(window, TypedBytes, NULL));
    AppendText(LineEnd);
    AppendRule();
    for (int row = 0; row < DigestCount; row++) {
        GetDlgItemTextA(window, ResultBoxTable[row], ResultTextBuffer, SharedTextCapacity);
        char label[ReportLabelLength + 1];
        FormatReportLabel(row, label);
        AppendText(label);
        AppendText(ResultTextBuffer);
        AppendText(LineEnd);
    }
    AppendRule();
    AppendText(ReportClosingLine);
    TellWhereReportWent(window, WriteReportFile());
}
