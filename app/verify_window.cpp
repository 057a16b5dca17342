#include "verify_window.h"
#include <commctrl.h>
#include <commdlg.h>
#include <string.h>
#include "amount_text.h"
#include "app_state.h"
#include "checksum_list.h"
#include "list_check.h"
#include "listed_name.h"
#include "resource_ids.h"
#include "result_rows.h"
#include "results_list.h"

enum { VerifyPathCapacity = 4096 };          // UTF-16 units of a path, NUL included
enum { SummaryCapacity = 2048 };
enum { NameColumn, AlgorithmColumn, ResultColumn, ColumnCount };

// The window thread's own record of the open verify window (it is modal: one
// at a time). The worker's messages bring everything in it.
struct VerifyState {
    WPARAM generation;
    bool running;
    ResultRows rows;
    CheckSummary summary;    // the counts of the last message
    uint32_t hashingRow;
    // The row whose progress shows, its pace and its time left (-1: not told).
    uint32_t pacedRow;
    ProgressPace pace;
    int64_t secondsLeft;
    bool rowsCut;
    DWORD listError;
};

static VerifyState Verify;
static WPARAM LastGeneration;

static const wchar_t* RefusalText(uint8_t kind)
{
    switch (kind) {
    case ListedNameNetwork: return L"not opened: network name";
    case ListedNameDevicePath: return L"not opened: device path";
    case ListedNameDevice: return L"not opened: device name";
    default: return L"not opened: no file name";
    }
}

// What the Result column shows for a row, whose file has `secondsLeft` while
// it shows progress.
static void ResultText(const ResultRow& row, int64_t secondsLeft, wchar_t* text, int capacity)
{
    const wchar_t* shown = L"";
    switch (row.state) {
    case VerdictOk: shown = row.detail == OkAsText ? L"OK (the text, not the file)" : L"OK"; break;
    case VerdictFailed: shown = L"FAILED"; break;
    case VerdictMissing: shown = L"missing"; break;
    case VerdictUnreadable: shown = L"FAILED open or read"; break;
    case VerdictRefused: shown = RefusalText(row.detail); break;
    default:
        if (row.percent != RowNoPercent) {
            char progress[ProgressTextCapacity];
            FormatProgress(row.percent, secondsLeft, progress);
            MultiByteToWideChar(CP_ACP, 0, progress, -1, text, capacity);
            return;
        }
    }
    lstrcpynW(text, shown, capacity);
}

static void OnGetRowText(NMLVDISPINFOW* info)
{
    LVITEMW& item = info->item;
    const wchar_t* name;
    const ResultRow* row = FindRow(&Verify.rows, uint32_t(item.iItem), &name);
    if (row == NULL)
        return;
    if (item.iSubItem == NameColumn) {
        ShowRowName(&item, name, row->nameLength);
    } else if (item.iSubItem == AlgorithmColumn) {
        MultiByteToWideChar(CP_ACP, 0, ChecksumAlgorithms[row->algorithm].shown, -1, item.pszText, item.cchTextMax);
    } else {
        ResultText(*row, uint32_t(item.iItem) == Verify.pacedRow ? Verify.secondsLeft : -1, item.pszText,
                   item.cchTextMax);
    }
}

// "; 2 lines in SHA3-256, which is not supported" for each algorithm we lack.
static int AppendUnsupported(wchar_t* summary, int length)
{
    for (int algorithm = 0; algorithm < ChecksumAlgorithmCount; algorithm++) {
        DWORD count = DWORD(Verify.summary.unsupported[algorithm]);
        if (count == 0 || length > SummaryCapacity - 128)
            continue;
        wchar_t name[32];
        MultiByteToWideChar(CP_ACP, 0, ChecksumAlgorithms[algorithm].shown, -1, name, 32);
        length += wsprintfW(summary + length, L"; %u %s in %s, which is not supported", count,
                            count == 1 ? L"line" : L"lines", name);
    }
    return length;
}

static int AppendReason(wchar_t* summary, int length, DWORD error)
{
    return AppendSystemReason(summary, length, SummaryCapacity, error);
}

// The finished check in one line: what was listed and how it went, then what
// was not checked and why.
static void FinishedSummary(wchar_t* summary)
{
    const CheckSummary& counts = Verify.summary;
    const uint64_t* verdicts = counts.verdicts;
    DWORD improper = DWORD(verdicts[VerdictImproper]);
    int length;
    if (counts.empty) {
        lstrcpyW(summary, L"The checksum file is empty.");
        return;
    }
    if (counts.entries == 0 && counts.end == ListBinary && counts.endLine == 1) {
        lstrcpyW(summary, L"No checksum lines: this file is no text.");
        return;
    }
    if (counts.entries == 0 && counts.verdicts[VerdictUnsupported] > 0) {
        length = wsprintfW(summary, L"Nothing to check");
    } else if (counts.entries == 0) {
        length = wsprintfW(summary, L"No checksum lines in this file");
    } else {
        length = wsprintfW(summary, L"%u listed: %u OK, %u FAILED, %u missing", DWORD(counts.entries),
                           DWORD(verdicts[VerdictOk]), DWORD(verdicts[VerdictFailed]), DWORD(verdicts[VerdictMissing]));
        if (verdicts[VerdictUnreadable] > 0)
            length += wsprintfW(summary + length, L", %u could not be read", DWORD(verdicts[VerdictUnreadable]));
        if (verdicts[VerdictRefused] > 0)
            length += wsprintfW(summary + length, L", %u not opened (network or device names)",
                                DWORD(verdicts[VerdictRefused]));
    }
    if (improper > 0)
        length += wsprintfW(summary + length, L"; %u %s improperly formatted", improper,
                            improper == 1 ? L"line is" : L"lines are");
    length = AppendUnsupported(summary, length);
    if (Verify.rowsCut)
        length += wsprintfW(summary + length, L"; the first %u are shown", Verify.rows.rowCount);
    if (counts.end == ListBinary)
        wsprintfW(summary + length, L"; a NUL byte on line %u: the rest is no text", DWORD(counts.endLine));
    if (counts.end == ListReadFailed) {
        length += wsprintfW(summary + length, L"; reading stopped after line %u: ", DWORD(counts.lines));
        AppendReason(summary, length, Verify.listError);
    }
}

static void ShowSummary(HWND window)
{
    wchar_t summary[SummaryCapacity];
    if (Verify.running && Verify.rows.rowCount > 0) {
        DWORD shown = Verify.hashingRow < Verify.rows.rowCount ? Verify.hashingRow + 1 : Verify.rows.rowCount;
        wsprintfW(summary, L"Checking %u of %u...", shown, Verify.rows.rowCount);
    } else if (Verify.running) {
        lstrcpyW(summary, L"Checking...");
    } else if (Verify.listError != 0 && Verify.summary.lines == 0) {
        AppendReason(summary, wsprintfW(summary, L"The checksum file cannot be read: "), Verify.listError);
    } else {
        FinishedSummary(summary);
    }
    SetDlgItemTextW(window, IDC_VERIFY_SUMMARY, summary);
}

static void OnRows(HWND window, WPARAM generation, RowBlock* block)
{
    if (generation != Verify.generation || !KeepRowBlock(&Verify.rows, block)) {
        if (generation != Verify.generation)
            FreeRowBlock(block);
        return;
    }
    SendDlgItemMessageW(window, IDC_VERIFY_LIST, LVM_SETITEMCOUNT, Verify.rows.rowCount,
                        LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    ShowSummary(window);
}

static void OnVerdicts(HWND window, WPARAM generation, CheckProgress* progress, bool ended)
{
    if (generation != Verify.generation) {
        FreeCheckProgress(progress);
        return;
    }
    // Only rows in sight are drawn again: most verdicts land far below them.
    HWND list = GetDlgItem(window, IDC_VERIFY_LIST);
    uint32_t top = uint32_t(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    uint32_t bottom = top + uint32_t(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    uint32_t first = UINT32_MAX, last = 0;
    for (uint32_t i = 0; i < progress->count; i++) {
        const RowVerdict& verdict = progress->verdicts[i];
        const wchar_t* name;
        ResultRow* row = FindRow(&Verify.rows, verdict.row, &name);
        if (row == NULL)
            continue;
        row->state = verdict.verdict;
        row->detail = verdict.detail;
        row->percent = RowNoPercent;
        if (verdict.row >= top && verdict.row <= bottom) {
            first = verdict.row < first ? verdict.row : first;
            last = verdict.row > last ? verdict.row : last;
        }
    }
    if (first <= last)
        SendMessageW(list, LVM_REDRAWITEMS, first, last);
    Verify.summary = progress->summary;
    Verify.hashingRow = progress->hashingRow;
    Verify.rowsCut = progress->rowsCut;
    Verify.listError = progress->listError;
    FreeCheckProgress(progress);
    if (ended) {
        Verify.running = false;
        FinishListCheck();
    }
    ShowSummary(window);
}

static void OnPercent(HWND window, WPARAM generation, LPARAM progress)
{
    if (generation != Verify.generation)
        return;
    uint32_t index = uint32_t(progress / CheckPercentSteps);
    const wchar_t* name;
    ResultRow* row = FindRow(&Verify.rows, index, &name);
    if (row == NULL || row->state != RowWaiting)
        return;
    row->percent = uint8_t(progress % CheckPercentSteps);
    if (index != Verify.pacedRow) {
        Verify.pacedRow = index;
        Verify.pace = {};
    }
    Verify.secondsLeft = SecondsLeft(&Verify.pace, row->percent, GetTickCount());
    Verify.hashingRow = index;
    SendDlgItemMessageW(window, IDC_VERIFY_LIST, LVM_REDRAWITEMS, index, index);
    ShowSummary(window);
}

// "about 999 min left", the Result column's widest progress: some 16 hours, longer
// than MD2 takes for any file but a few terabytes, whose estimate is cut short.
enum { WidestEstimateSeconds = 999 * 60 };

static const wchar_t* const ColumnTitles[ColumnCount] = {L"Name", L"Algorithm", L"Result"};

// Widens `*width` to hold `text` in the list's font, with the room a list view
// keeps on both sides of a cell's text (12 pixels at 96 DPI, 8 dialog units).
static void Fit(HWND list, UINT message, const void* text, int padding, int* width)
{
    int needed = int(SendMessageW(list, message, 0, reinterpret_cast<LPARAM>(text))) + padding;
    if (needed > *width)
        *width = needed;
}

// The algorithm and the result as wide as their longest texts at the
// window's scale: every algorithm name the table has, every verdict with each
// of its details and the widest progress. The name takes the rest, beside
// room for a scroll bar.
static void AddColumns(HWND window)
{
    HWND list = GetDlgItem(window, IDC_VERIFY_LIST);
    RECT padding = {0, 0, 8, 0};
    MapDialogRect(window, &padding);
    int widths[ColumnCount] = {};
    for (int column = 0; column < ColumnCount; column++)
        Fit(list, LVM_GETSTRINGWIDTHW, ColumnTitles[column], padding.right, &widths[column]);
    for (const ChecksumAlgorithm& algorithm : ChecksumAlgorithms)
        Fit(list, LVM_GETSTRINGWIDTHA, algorithm.shown, padding.right, &widths[AlgorithmColumn]);
    wchar_t text[64];
    ResultRow row = {};
    for (int state = VerdictOk; state <= VerdictRefused + 1; state++) {
        for (int detail = 0; detail <= ListedNameUnusable; detail++) {
            row.state = uint8_t(state <= VerdictRefused ? state : RowWaiting);
            row.detail = uint8_t(detail);
            row.percent = state <= VerdictRefused ? RowNoPercent : 100;
            ResultText(row, state <= VerdictRefused ? -1 : WidestEstimateSeconds, text, 64);
            Fit(list, LVM_GETSTRINGWIDTHW, text, padding.right, &widths[ResultColumn]);
        }
    }
    RECT inside;
    GetClientRect(list, &inside);
    int rest = inside.right - GetSystemMetrics(SM_CXVSCROLL) - widths[AlgorithmColumn] - widths[ResultColumn];
    if (rest > widths[NameColumn])
        widths[NameColumn] = rest;
    AddResultColumns(list, ColumnTitles, widths, ColumnCount);
}

// The window shows at once; the list is read and checked by the worker.
static void OnInitVerify(HWND window, const wchar_t* path)
{
    Verify = {};
    Verify.generation = ++LastGeneration;
    SetDlgItemTextW(window, IDC_VERIFY_FILE, path);
    AddColumns(window);
    Verify.running = StartListCheck(window, path, Verify.generation);
    if (!Verify.running)
        Verify.listError = ERROR_NOT_ENOUGH_MEMORY;
    ShowSummary(window);
    // Keys typed while the list is checked go to the list, never to Close.
    SetFocus(GetDlgItem(window, IDC_VERIFY_LIST));
}

static void CloseVerify(HWND window)
{
    EndListCheck(window);
    FreeResultRows(&Verify.rows);
    Verify = {};
    EndDialog(window, 0);
}

static INT_PTR CALLBACK VerifyDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:         OnInitVerify(window, reinterpret_cast<const wchar_t*>(lParam));        return 0;
    case WM_NOTIFY:             return AnswerListNotice(window, reinterpret_cast<NMHDR*>(lParam), IDC_VERIFY_LIST, OnGetRowText);
    case WM_APP_CHECK_ROWS:     OnRows(window, wParam, reinterpret_cast<RowBlock*>(lParam));            return 1;
    case WM_APP_CHECK_VERDICTS: OnVerdicts(window, wParam, reinterpret_cast<CheckProgress*>(lParam), false); return 1;
    case WM_APP_CHECK_ENDED:    OnVerdicts(window, wParam, reinterpret_cast<CheckProgress*>(lParam), true);  return 1;
    case WM_APP_CHECK_PERCENT:  OnPercent(window, wParam, lParam);                                      return 1;
    // Enter closes nothing: only Close, Escape and the caption's button do.
    case WM_COMMAND:            if (LOWORD(wParam) == IDCANCEL) CloseVerify(window);                   return 1;
    }
    return 0;
}

void ShowVerifyWindow(HWND owner, const wchar_t* checksumPath)
{
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    DialogBoxParamW(Instance, MAKEINTRESOURCEW(IDD_VERIFY), owner, VerifyDialogProc,
                    reinterpret_cast<LPARAM>(checksumPath));
}

void VerifyChecksumFile(HWND owner)
{
    static wchar_t Path[VerifyPathCapacity];
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Checksum files\0*.md5;*.sha1;*.sha256;*.sfv;*.txt;*SUMS\0All files\0*.*\0";
    dialog.lpstrFile = Path;
    dialog.nMaxFile = VerifyPathCapacity;
    dialog.lpstrTitle = L"Open checksum file";
    // The current folder stays where saved.txt goes.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&dialog))
        ShowVerifyWindow(owner, Path);
}
