#include "digest_panel.h"
#include <string.h>
#include <commctrl.h>
#include "amount_text.h"
#include "app_state.h"
#include "balloon.h"
#include "clipboard_match.h"
#include "digest_stream.h"
#include "file_job.h"
#include "file_sign.h"
#include "file_source.h"
#include "hash_job.h"
#include "resource_ids.h"
#include "text_encoding.h"
#include "typed_text_notice.h"

// Every result box is set here, so that the clipboard marks follow each new
// text: a multi-line box (SHA-256's) sends no EN_CHANGE when it is set.
static void SetResultText(HWND window, int row, const char* text)
{
    SetDlgItemTextA(window, ResultBoxTable[row], text);
    OnResultBoxChanged(window);
}

static const wchar_t RefusalTitle[] = L"This file cannot be hashed";
static const wchar_t FolderTitle[] = L"A folder cannot be hashed";
static const wchar_t Md2MissingTitle[] = L"MD2 was not computed";
static const wchar_t FileChangedText[] = L"The file changed before MD2 had read it again.";

static char HexTextBuffer[SharedTextCapacity];
static uint8_t TypedBytes[TypedBytesCapacity];
static bool InputHoldsFile;
static uint64_t ShownFileSize;

// True while the window itself sets the Input text: that is no user's edit.
static bool ChangingInputText;

// What the window showed before a large file took it over, put back when the
// file's reading fails part-way.
struct DisplaySnapshot {
    wchar_t input[SharedTextCapacity];
    bool inputHoldsFile;
    uint64_t fileSize;
    char results[DigestCount][LongestDigestHex + 1];
};
static DisplaySnapshot Snapshot;

// The running background file's MD2 pace, for the estimate of its time left.
static ProgressPace Md2Pace;

// The results of a file hashed on the window thread.
struct FileResults {
    char hex[DigestCount][LongestDigestHex + 1];
};

static void ShowDigests(HWND window, const uint8_t* data, uint32_t length)
{
    for (int row = 0; row < DigestCount; row++) {
        const DigestAlgorithm& algorithm = DigestTable[row];
        FormatDigestHex(algorithm.function(data, length), algorithm.resultLength, HexTextBuffer);
        SetResultText(window, row, HexTextBuffer);
    }
}

static void ShowInputText(HWND window, const wchar_t* text)
{
    ChangingInputText = true;
    SetDlgItemTextW(window, IDC_INPUT, text);
    ChangingInputText = false;
}

void StartDigestPanel()
{
    InputHoldsFile = false;
    ShownFileSize = 0;
}

void RefreshDigestsFromText(HWND window)
{
    // The open-file dialog starts from the text last read, whatever its script.
    GetDlgItemTextW(window, IDC_INPUT, SharedPathBuffer, SharedTextCapacity);
    InputHoldsFile = false;
    HideFileSign(window);
    bool changed = false;
    ShowDigests(window, TypedBytes, ReadTypedBytes(window, TypedBytes, &changed));
    NoteTypedTextChanged(window, changed);
}

bool InputShowsFile() { return InputHoldsFile; }

void OnInputChanged(HWND window)
{
    if (ChangingInputText)
        return;
    bool replacingFile = InputHoldsFile;
    CancelFileJob();
    HideBalloonOnEdit(window);
    RefreshDigestsFromText(window);
    if (replacingFile)
        NoteFileResultsReplaced(window);
}

static void TakeSnapshot(HWND window)
{
    GetDlgItemTextW(window, IDC_INPUT, Snapshot.input, SharedTextCapacity);
    Snapshot.inputHoldsFile = InputHoldsFile;
    Snapshot.fileSize = ShownFileSize;
    for (int row = 0; row < DigestCount; row++)
        GetDlgItemTextA(window, ResultBoxTable[row], Snapshot.results[row], LongestDigestHex + 1);
}

static void RestoreSnapshot(HWND window)
{
    ShowInputText(window, Snapshot.input);
    InputHoldsFile = Snapshot.inputHoldsFile;
    ShownFileSize = Snapshot.fileSize;
    if (InputHoldsFile)
        ShowFileSign(window, ShownFileSize);
    else
        HideFileSign(window);
    for (int row = 0; row < DigestCount; row++)
        SetResultText(window, row, Snapshot.results[row]);
}

// The path and why, at the box concerned: the system's words for its error
// codes, ours for a change.
static void ShowReason(HWND window, int control, const wchar_t* title, const wchar_t* path, DWORD reason)
{
    if (reason != FileChangedReason) {
        ShowBalloonWithReason(window, control, TTI_ERROR, title, path, reason);
        return;
    }
    wchar_t text[SharedTextCapacity + sizeof FileChangedText / sizeof FileChangedText[0] + 1];
    lstrcpynW(text, path, SharedTextCapacity);
    lstrcatW(text, L"\n");
    lstrcatW(text, FileChangedText);
    ShowBalloon(window, control, BalloonProblem, TTI_ERROR, title, text);
}

// The system's reason for a folder is "access denied", which would send the
// user looking for a permission problem: the title says what it is.
void ShowFileRefusal(HWND window, const wchar_t* path, DWORD reason)
{
    DWORD attributes = GetFileAttributesW(path);
    bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    ShowReason(window, IDC_INPUT, folder ? FolderTitle : RefusalTitle, path, reason);
}

// The file in SharedPathBuffer becomes what the boxes show the digests of.
static void ShowFileAsInput(HWND window, uint64_t size)
{
    HideBalloon(window);
    ShowInputText(window, SharedPathBuffer);
    InputHoldsFile = true;
    ShownFileSize = size;
    ShowFileSign(window, size);
}

static void IgnoreProgress(void*, uint32_t, uint64_t) {}
static void IgnoreEnd(void*, HashJobStatus, uint32_t) {}

static void KeepResult(void* context, uint32_t row, const char* hex)
{
    FileResults* results = static_cast<FileResults*>(context);
    strncpy(results->hex[row], hex, LongestDigestHex);
    results->hex[row][LongestDigestHex] = 0;
}

static bool HashFileHere(HWND window, FileSource* source)
{
    FileResults results = {};
    HashJobSettings settings = {};
    settings.read = ReadFileSource;
    settings.source = source;
    settings.expectedSize = source->size;
    settings.rows = AllDigestRows;
    settings.listener = {&results, IgnoreProgress, KeepResult, IgnoreEnd};
    uint32_t error = 0;
    HashJobStatus status = RunHashJob(&settings, &error);
    CloseFileSource(source);
    if (status != HashJobCompleted) {
        ShowFileRefusal(window, SharedPathBuffer, error != 0 ? error : ERROR_READ_FAULT);
        return false;
    }
    // A larger file still running gives way only now that this one has been read.
    CancelFileJob();
    ShowFileAsInput(window, source->size);
    for (int row = 0; row < DigestCount; row++)
        SetResultText(window, row, results.hex[row]);
    return true;
}

// "37%": how much of the file a row has taken in, until its result replaces
// it; MD2's also says how long it has left.
static void ShowPercent(HWND window, int row, unsigned percent)
{
    char text[ProgressTextCapacity];
    FormatProgress(percent, row == Md2Row ? SecondsLeft(&Md2Pace, percent, GetTickCount()) : -1, text);
    SetResultText(window, row, text);
}

static bool HashFileInBackground(HWND window, FileSource source)
{
    // A file replacing one still running goes back, on failure, to what was
    // there before that one: its progress can no longer be shown.
    bool replacing = FileJobRunning();
    if (!replacing)
        TakeSnapshot(window);
    DWORD error = StartFileJob(window, source);
    if (error != 0) {
        CloseFileSource(&source);
        ShowFileRefusal(window, SharedPathBuffer, error);
        return false;
    }
    Md2Pace = {};
    ShowFileAsInput(window, source.size);
    for (int row = 0; row < DigestCount; row++)
        ShowPercent(window, row, 0);
    return true;
}

bool RefreshDigestsFromFile(HWND window)
{
    FileSource source;
    DWORD error = OpenFileSource(SharedPathBuffer, &source);
    if (error != 0) {
        ShowFileRefusal(window, SharedPathBuffer, error);
        return false;
    }
    if (source.size <= SynchronousFileLimit)
        return HashFileHere(window, &source);
    return HashFileInBackground(window, source);
}

static void ShowFileJobFailure(HWND window, const FileNews& news)
{
    wchar_t path[SharedTextCapacity];
    GetDlgItemTextW(window, IDC_INPUT, path, SharedTextCapacity);
    if (news.kind == FileNewsRefused) {
        RestoreSnapshot(window);
        ShowFileRefusal(window, path, news.reason);
        return;
    }
    // Only MD2 reads the file again, so only it can fail once others have their
    // results: its box shows no progress that will not end.
    SetResultText(window, Md2Row, "");
    ShowReason(window, IDC_MD2, Md2MissingTitle, path, news.reason);
}

void ShowFileNews(HWND window, const FileNews& news)
{
    switch (news.kind) {
    case FileNewsNone:       break;
    case FileNewsProgress:   ShowPercent(window, news.row, news.percent); break;
    case FileNewsResult:     SetResultText(window, news.row, news.hex); break;
    case FileNewsRefused:
    case FileNewsMd2Missing: ShowFileJobFailure(window, news); break;
    }
}
