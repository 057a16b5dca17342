#include "verify_window.h"
#include <commctrl.h>
#include <commdlg.h>
#include <string.h>
#include "app_state.h"
#include "checksum_list.h"
#include "file_source.h"
#include "hash_job.h"
#include "resource_ids.h"

// Posted by a running job: wParam its first entry, lParam the row (low word)
// and the percentage it has read (high word).
enum { VerifyProgressMessage = WM_APP + 0x50 };
// Posted by a job's last call: wParam its first entry; every row that has a
// result has sent its VerifyRowMessage before.
enum { VerifyDoneMessage = WM_APP + 0x51 };
// Posted as each row is done, so fast rows get their verdict at reading speed
// while MD2 still reads: wParam the job's first entry, lParam the row (low
// word) and whether it matched (high word).
enum { VerifyRowMessage = WM_APP + 0x52 };

enum { VerifyPathCapacity = 4096 };          // UTF-16 units of a path, NUL included
enum { LongestChecksumFile = 16 << 20 };     // bytes; longer files are refused
enum { NameColumn, AlgorithmColumn, ResultColumn, ColumnCount };

enum VerifyOutcome { VerifyWaiting, VerifyOk, VerifyFailed, VerifyMissing, VerifyUnreadable, OutcomeCount };
static const wchar_t* const OutcomeTexts[OutcomeCount] = {L"", L"OK", L"FAILED", L"missing", L"FAILED open or read"};

// One listed hash. Names and hashes point into the checksum file's text.
struct VerifyEntry {
    const char* name;
    size_t nameLength;
    int row;
    const char* hex;
    size_t hexLength;
    VerifyOutcome outcome;
};

// The window thread's own record of the open verify window (it is modal: one at a time).
struct VerifyList {
    wchar_t folder[VerifyPathCapacity];   // the checksum file's folder, with its last backslash
    char* text;                           // the checksum file, NUL-terminated
    VerifyEntry* entries;
    uint32_t count;
    uint32_t malformed;                   // lines that are no checksum line
    uint32_t next;                        // first entry not started yet
    uint32_t running;                     // first entry of the running job
    HashJob* job;                         // NULL when none runs
};

static VerifyList List;

// One file's hashes on their way: owned by the job's threads from its start to
// its last call, which frees it. Each row's thread writes only its own slots.
struct VerifyJob {
    HWND window;
    FileSource file;
    uint32_t first;
    int lastPercent[DigestCount];
    char expected[DigestCount][LongestDigestHex + 1];
};

static void* Allocate(size_t size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size); }
static void Free(void* block) { HeapFree(GetProcessHeap(), 0, block); }

static bool SameHash(const char* expected, const char* hex)
{
    size_t length = strlen(hex);
    return strlen(expected) == length && SameHexDigits(expected, hex, length);
}

static void OnJobProgress(void* context, uint32_t row, uint64_t bytesDone)
{
    VerifyJob* job = static_cast<VerifyJob*>(context);
    if (job->file.size == 0)
        return;
    int percent = int(bytesDone * 100 / job->file.size);
    if (percent != job->lastPercent[row]) {
        job->lastPercent[row] = percent;
        PostMessageW(job->window, VerifyProgressMessage, job->first, MAKELPARAM(row, percent));
    }
}

static void OnJobFinished(void* context, uint32_t row, const char* hex)
{
    VerifyJob* job = static_cast<VerifyJob*>(context);
    PostMessageW(job->window, VerifyRowMessage, job->first, MAKELPARAM(row, SameHash(job->expected[row], hex)));
}

static void OnJobEnded(void* context, HashJobStatus, uint32_t)
{
    VerifyJob* job = static_cast<VerifyJob*>(context);
    CloseFileSource(&job->file);
    PostMessageW(job->window, VerifyDoneMessage, job->first, 0);
    Free(job);
}

// Names in checksum files written on Linux are UTF-8; others are taken as ANSI.
static int WideName(const char* name, size_t length, wchar_t* wide, int capacity)
{
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, int(length), wide, capacity - 1);
    if (units == 0 && length > 0)
        units = MultiByteToWideChar(CP_ACP, 0, name, int(length), wide, capacity - 1);
    wide[units] = L'\0';
    return units;
}

// A listed name, relative to the checksum file's folder unless it has a drive
// or starts at a root; either slash direction.
static bool EntryPath(const VerifyEntry& entry, wchar_t* path)
{
    static wchar_t Name[VerifyPathCapacity];
    int units = WideName(entry.name, entry.nameLength, Name, VerifyPathCapacity);
    if (units == 0)
        return false;
    for (int i = 0; i < units; i++)
        if (Name[i] == L'/')
            Name[i] = L'\\';
    bool absolute = (units >= 2 && Name[1] == L':') || Name[0] == L'\\';
    size_t folderLength = absolute ? 0 : wcslen(List.folder);
    if (folderLength + units + 1 > VerifyPathCapacity)
        return false;
    memcpy(path, List.folder, folderLength * sizeof(wchar_t));
    memcpy(path + folderLength, Name, (units + 1) * sizeof(wchar_t));
    return true;
}

static void SetCell(HWND window, uint32_t entry, int column, const wchar_t* text)
{
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text);
    SendDlgItemMessageW(window, IDC_VERIFY_LIST, LVM_SETITEMTEXTW, entry, reinterpret_cast<LPARAM>(&item));
}

static void ShowSummary(HWND window)
{
    uint32_t counts[OutcomeCount] = {};
    for (uint32_t entry = 0; entry < List.count; entry++)
        counts[List.entries[entry].outcome]++;
    wchar_t summary[256];
    if (List.job != NULL) {
        wsprintfW(summary, L"Checking %u of %u...", List.running + 1, List.count);
    } else {
        int length = wsprintfW(summary, L"%u listed: %u OK, %u FAILED, %u missing", List.count, counts[VerifyOk],
                               counts[VerifyFailed], counts[VerifyMissing]);
        if (counts[VerifyUnreadable] > 0)
            length += wsprintfW(summary + length, L", %u could not be read", counts[VerifyUnreadable]);
        if (List.malformed > 0)
            wsprintfW(summary + length, L"; %u %s improperly formatted", List.malformed,
                      List.malformed == 1 ? L"line is" : L"lines are");
    }
    SetDlgItemTextW(window, IDC_VERIFY_SUMMARY, summary);
}

// The entries from `first` on that name the same file: one job hashes them all.
static uint32_t GroupEnd(uint32_t first)
{
    uint32_t end = first + 1;
    const VerifyEntry& head = List.entries[first];
    while (end < List.count && List.entries[end].nameLength == head.nameLength &&
           memcmp(List.entries[end].name, head.name, head.nameLength) == 0)
        end++;
    return end;
}

static void SetOutcome(HWND window, uint32_t entry, VerifyOutcome outcome)
{
    List.entries[entry].outcome = outcome;
    SetCell(window, entry, ResultColumn, OutcomeTexts[outcome]);
}

// Starts the job of the entries first..end, all of one file; false when it
// could not start (the file is left open then).
static bool StartVerifyJob(HWND window, uint32_t first, uint32_t end, const FileSource& file)
{
    VerifyJob* job = static_cast<VerifyJob*>(Allocate(sizeof(VerifyJob)));
    if (job == NULL)
        return false;
    job->window = window;
    job->file = file;
    job->first = first;
    for (int& percent : job->lastPercent)
        percent = -1;
    HashJobSettings settings = {};
    for (uint32_t entry = first; entry < end; entry++) {
        const VerifyEntry& listed = List.entries[entry];
        memcpy(job->expected[listed.row], listed.hex, listed.hexLength);
        settings.rows |= 1u << listed.row;
    }
    settings.read = ReadFileSource;
    settings.readAt = ReadFileSourceAt;
    settings.unchanged = FileSourceUnchanged;
    settings.source = &job->file;
    settings.expectedSize = file.size;
    settings.listener = {job, OnJobProgress, OnJobFinished, OnJobEnded};
    List.running = first;
    List.job = StartHashJob(&settings);
    if (List.job == NULL)
        Free(job);
    return List.job != NULL;
}

// Starts the job of the next file that can be opened; files that cannot are
// marked on the way. Shows the summary once nothing is left.
static void StartNextJob(HWND window)
{
    static wchar_t Path[VerifyPathCapacity];
    while (List.next < List.count) {
        uint32_t first = List.next;
        uint32_t end = GroupEnd(first);
        List.next = end;
        FileSource file;
        DWORD error = EntryPath(List.entries[first], Path) ? OpenFileSource(Path, &file) : ERROR_INVALID_NAME;
        if (error == 0 && StartVerifyJob(window, first, end, file))
            break;
        if (error == 0)
            CloseFileSource(&file);
        bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        for (uint32_t entry = first; entry < end; entry++)
            SetOutcome(window, entry, missing ? VerifyMissing : VerifyUnreadable);
    }
    ShowSummary(window);
}

static void OnJobProgressShown(HWND window, uint32_t first, int row, int percent)
{
    if (List.job == NULL || first != List.running)
        return;
    wchar_t text[8];
    wsprintfW(text, L"%d%%", percent);
    for (uint32_t entry = first; entry < GroupEnd(first); entry++)
        if (List.entries[entry].row == row && List.entries[entry].outcome == VerifyWaiting)
            SetCell(window, entry, ResultColumn, text);
}

static void OnRowDone(HWND window, uint32_t first, int row, bool equal)
{
    if (List.job == NULL || first != List.running)
        return;
    for (uint32_t entry = first; entry < GroupEnd(first); entry++)
        if (List.entries[entry].row == row)
            SetOutcome(window, entry, equal ? VerifyOk : VerifyFailed);
}

// The entries that have no verdict by the job's end have no result: the file
// could not be read through.
static void OnJobDone(HWND window, uint32_t first)
{
    if (List.job == NULL || first != List.running)
        return;
    WaitHashJob(List.job);
    List.job = NULL;
    for (uint32_t entry = first; entry < GroupEnd(first); entry++)
        if (List.entries[entry].outcome == VerifyWaiting)
            SetOutcome(window, entry, VerifyUnreadable);
    StartNextJob(window);
}

// A report of typed text checks the text itself: a few hundred bytes at most,
// hashed on this thread. Its entries are the eleven rows in order.
static void CheckReportText(HWND window, const SavedReport& report)
{
    const uint8_t* text = reinterpret_cast<const uint8_t*>(report.input);
    char hex[LongestDigestHex + 1];
    for (int row = 0; row < DigestCount; row++) {
        const DigestAlgorithm& algorithm = DigestTable[row];
        FormatDigestHex(algorithm.function(text, uint32_t(report.inputLength)), algorithm.resultLength, hex);
        SetOutcome(window, row, SameHexDigits(report.hex[row], hex, strlen(hex)) ? VerifyOk : VerifyFailed);
    }
}

// Reads the whole checksum file into List.text; false when it cannot be read or is too long.
static bool ReadChecksumFile(const wchar_t* path, size_t* length)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    DWORD read = 0;
    bool fits = GetFileSizeEx(file, &size) && size.QuadPart <= LongestChecksumFile;
    List.text = fits ? static_cast<char*>(Allocate(size_t(size.QuadPart) + 1)) : NULL;
    bool whole = List.text != NULL && ReadFile(file, List.text, DWORD(size.QuadPart), &read, NULL) &&
                 read == size.QuadPart;
    CloseHandle(file);
    *length = read;
    return whole;
}

static bool IsAbsolutePath(const char* path, size_t length)
{
    return (length >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
           (length >= 2 && path[0] == '\\' && path[1] == '\\');
}

// A saved report: its eleven results, of the file its Input names or of the Input text.
static void ListSavedReport(HWND window, char* text, size_t length)
{
    SavedReport report;
    if (ParseSavedReport(text, length, &report) != 0) {
        List.malformed = 1;
        return;
    }
    List.entries = static_cast<VerifyEntry*>(Allocate(DigestCount * sizeof(VerifyEntry)));
    if (List.entries == NULL)
        return;
    List.count = DigestCount;
    for (int row = 0; row < DigestCount; row++)
        List.entries[row] = {report.input, report.inputLength, row, report.hex[row], DigestHexLength(row),
                             VerifyWaiting};
    if (!IsAbsolutePath(report.input, report.inputLength)) {
        CheckReportText(window, report);
        List.next = List.count;
    }
}

static void ListChecksumLines(const wchar_t* path, char* text, size_t length)
{
    char narrowPath[3 * VerifyPathCapacity];
    WideCharToMultiByte(CP_UTF8, 0, path, -1, narrowPath, sizeof narrowPath, NULL, NULL);
    ChecksumListSettings settings = {NoDigestRow, ChecksumFileKindFromName(narrowPath)};
    uint32_t lines = 1;
    for (size_t i = 0; i < length; i++)
        lines += text[i] == '\n';
    List.entries = static_cast<VerifyEntry*>(Allocate(lines * sizeof(VerifyEntry)));
    char* line = text;
    char* end = text + length;
    while (List.entries != NULL && line < end) {
        char* lineEnd = static_cast<char*>(memchr(line, '\n', end - line));
        if (lineEnd == NULL)
            lineEnd = end;
        ChecksumLine parsed;
        ParseChecksumLine(line, lineEnd - line, &settings, &parsed);
        if (parsed.form == ChecksumLineMalformed || parsed.form == ChecksumLineUnsupported)
            List.malformed++;
        else if (parsed.form != ChecksumLineSkipped)
            List.entries[List.count++] = {parsed.name, parsed.nameLength, parsed.row, parsed.hex, parsed.hexLength,
                                          VerifyWaiting};
        line = lineEnd + 1;
    }
}

static void AddColumns(HWND window)
{
    static const wchar_t* const Titles[ColumnCount] = {L"Name", L"Algorithm", L"Result"};
    static const int Widths[ColumnCount] = {180, 44, 76};  // dialog units
    HWND list = GetDlgItem(window, IDC_VERIFY_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int column = 0; column < ColumnCount; column++) {
        RECT width = {0, 0, Widths[column], 0};
        MapDialogRect(window, &width);
        LVCOLUMNW entry = {};
        entry.mask = LVCF_TEXT | LVCF_WIDTH;
        entry.cx = width.right;
        entry.pszText = const_cast<wchar_t*>(Titles[column]);
        SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&entry));
    }
}

static void AddRows(HWND window)
{
    static wchar_t Name[VerifyPathCapacity];
    for (uint32_t entry = 0; entry < List.count; entry++) {
        const VerifyEntry& listed = List.entries[entry];
        WideName(listed.name, listed.nameLength, Name, VerifyPathCapacity);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = entry;
        item.pszText = Name;
        SendDlgItemMessageW(window, IDC_VERIFY_LIST, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        wchar_t algorithm[16];
        MultiByteToWideChar(CP_ACP, 0, DigestTable[listed.row].name, -1, algorithm, 16);
        SetCell(window, entry, AlgorithmColumn, algorithm);
        SetCell(window, entry, ResultColumn, OutcomeTexts[listed.outcome]);
    }
}

static void OnInitVerify(HWND window, const wchar_t* path)
{
    List = {};
    SetDlgItemTextW(window, IDC_VERIFY_FILE, path);
    wcsncpy(List.folder, path, VerifyPathCapacity - 1);
    wchar_t* slash = wcsrchr(List.folder, L'\\');
    if (slash != NULL)
        slash[1] = L'\0';
    AddColumns(window);
    size_t length = 0;
    if (!ReadChecksumFile(path, &length)) {
        SetDlgItemTextW(window, IDC_VERIFY_SUMMARY, L"The checksum file cannot be read.");
        return;
    }
    // A byte-order mark that editors on Windows put before UTF-8 text.
    char* text = List.text;
    if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        length -= 3;
    }
    if (StartsLikeSavedReport(text, length))
        ListSavedReport(window, text, length);
    else
        ListChecksumLines(path, text, length);
    AddRows(window);
    StartNextJob(window);
}

static void CloseVerify(HWND window)
{
    if (List.job != NULL) {
        CancelHashJob(List.job);
        WaitHashJob(List.job);
    }
    Free(List.entries);
    Free(List.text);
    List = {};
    EndDialog(window, 0);
}

static INT_PTR CALLBACK VerifyDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:         OnInitVerify(window, reinterpret_cast<const wchar_t*>(lParam)); return 1;
    case VerifyProgressMessage: OnJobProgressShown(window, wParam, LOWORD(lParam), HIWORD(lParam)); return 1;
    case VerifyRowMessage:      OnRowDone(window, wParam, LOWORD(lParam), HIWORD(lParam) != 0);      return 1;
    case VerifyDoneMessage:     OnJobDone(window, wParam);                                     return 1;
    case WM_COMMAND:            if (LOWORD(wParam) == IDCANCEL) CloseVerify(window);           return 1;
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
