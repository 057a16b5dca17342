/*
 * Checks a checksum file on a worker thread and reports to the window by posted messages, each
 * tagged with the generation it was started with. The list is opened and fed to the checker
 * through ReadList. Each target the checker hands back is then hashed, or refused by its name.
 * Listed lines become rows sent in RowBlocks, and results become verdicts sent in CheckProgress
 * records. Pending rows are always posted before verdicts, so the window has each row before its
 * verdict. The window thread calls StartListCheck, then FinishListCheck or EndListCheck, which
 * frees whatever is still queued.
 */
#include "list_check.h"
#include <stdlib.h>
#include <string.h>
#include "file_source.h"
#include "job_threads.h"
#include "listed_name.h"
#include "window_worker.h"
#include "worker_hash.h"

// 1 << 15 is 32,768 units, NUL included.
enum { ListPathCapacity = 1 << 15 };           // UTF-16 units of a path, NUL included
enum { PostInterval = 40 };                    // milliseconds between posts of verdicts
// 32 << 20 is 33,554,432 UTF-16 units across every shown row's name.
enum { MostShownNameUnits = 32 << 20 };        // of all rows' names together

// The worker's own record, from the start of its thread to its end. The
// window thread made it and only sets `cancel` while it runs.
struct ListCheckWorker {
    HWND window;
    WPARAM generation;
    HANDLE cancel;                             // manual reset, set by the window
    FileSource list;
    wchar_t listPath[ListPathCapacity];
    // For "C:\sums\a.md5" this is 8, the length of "C:\sums\"; a listed relative name is appended
    // to that prefix.
    uint32_t folderLength;                     // of listPath, up to its last slash (either)
    ChecksumCheck* check;
    // NULL once a new block could not be allocated; OnLineListed then cuts every later row.
    RowBlock* rows;                            // rows not posted yet
    uint32_t shownRows;
    uint64_t shownNameUnits;
    bool rowsCut;
    // NULL once a fresh record could not be allocated; later verdicts are dropped and the end is
    // reported as out of memory.
    CheckProgress* verdicts;                   // verdicts not posted yet
    DWORD lastPost;
    uint32_t target;                           // the checker's number of the target being hashed
    uint32_t hashingRow;
    // The folder of the last file whose folder was not there: the names in it
    // are missing without asking the system again, one by one.
    wchar_t missingFolder[ListPathCapacity];
    uint32_t missingFolderLength;
    wchar_t name[ListPathCapacity];
    wchar_t path[ListPathCapacity];
    // Three bytes per UTF-16 unit cover any UTF-8 encoding of the name, since a surrogate pair's
    // two units need only four bytes.
    char utf8[3 * ListPathCapacity];
};

// The window thread's own view.
static WindowWorker Worker;

static bool Cancelled(const ListCheckWorker* worker) { return WorkerCancelled(worker->cancel); }

// The list read chunk by chunk, each read first looking whether the window has
// gone: a long list of lines that name nothing ends at once too.
static int64_t ReadList(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(source);
    // Checking the cancel event before every chunk lets a cancelled check stop even while the
    // checker is only reading lines.
    if (Cancelled(worker)) {
        *error = ERROR_CANCELLED;
        return -1;
    }
    return ReadFileSource(&worker->list, buffer, capacity, error);
}

// Names in checksum files written on Linux are UTF-8; others are taken as ANSI.
// A report's typed text in UTF-16LE is shown as such.
static int WideName(const char* name, size_t length, bool report, wchar_t* wide)
{
    int units;
    if (report && ReportInputIsUtf16le(name, length)) {
        units = int(length / 2);
        memcpy(wide, name, length);
    } else {
        // Strict UTF-8 comes first: invalid bytes make the call return 0, and the same bytes are
        // then read as ANSI. An empty name yields 0 units with no second try.
        units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, int(length), wide, ListPathCapacity - 1);
        if (units == 0 && length > 0)
            units = MultiByteToWideChar(CP_ACP, 0, name, int(length), wide, ListPathCapacity - 1);
    }
    wide[units] = L'\0';
    return units;
}

// What a listed name is, read the way Windows reads a path.
static ListedNameKind KindOfName(ListCheckWorker* worker, const char* name, size_t length)
{
    // A name with a NUL byte inside would reach the system cut short, so it is unusable.
    if (memchr(name, '\0', length) != NULL)
        return ListedNameUnusable;
    int units = WideName(name, length, false, worker->name);
    // The name is classified as UTF-8 whatever its listed encoding, so an ANSI name is widened and
    // then encoded again.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, worker->name, units, worker->utf8, sizeof worker->utf8, NULL, NULL);
    return units == 0 || bytes == 0 ? ListedNameUnusable : ClassifyListedName(worker->utf8, size_t(bytes));
}

// The length of a path up to its last slash (either), or 0.
static uint32_t FolderLength(const wchar_t* path)
{
    uint32_t length = 0;
    for (uint32_t i = 0; path[i] != L'\0'; i++)
        if (path[i] == L'\\' || path[i] == L'/')
            length = i + 1;
    return length;
}

// A local listed name as a path: relative to the checksum file's folder unless
// it has a drive or starts at a root; either slash. False when it is too long.
static bool ListedPath(ListCheckWorker* worker, const char* name, size_t length)
{
    int units = WideName(name, length, false, worker->name);
    for (int i = 0; i < units; i++)
        if (worker->name[i] == L'/')
            worker->name[i] = L'\\';
    // "D:x" counts as absolute by its drive letter, and "\x" by its root. "a/b.txt" listed in
    // "C:\sums\" becomes "C:\sums\a\b.txt".
    bool absolute = (units >= 2 && worker->name[1] == L':') || worker->name[0] == L'\\';
    uint32_t folder = absolute ? 0 : worker->folderLength;
    // With a folder of 8 units, a name of 32,759 units still fits (8 + 32,759 + 1 = 32,768), but
    // one of 32,760 does not.
    if (units == 0 || folder + units + 1 > ListPathCapacity)
        return false;
    memcpy(worker->path, worker->listPath, folder * sizeof(wchar_t));
    memcpy(worker->path + folder, worker->name, (units + 1) * sizeof(wchar_t));
    return true;
}

static bool IsLocalFile(void* context, const char* name, size_t length)
{
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(context);
    if (KindOfName(worker, name, length) != ListedNameLocal || !ListedPath(worker, name, length))
        return false;
    DWORD attributes = GetFileAttributesW(worker->path);
    // A folder with the listed name is not taken for a local file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static void PostRows(ListCheckWorker* worker)
{
    if (worker->rows == NULL || worker->rows->count == 0)
        return;
    RowBlock* block = worker->rows;
    // The next block numbers its rows from where this one ends. If it cannot be allocated, rows
    // becomes NULL and further rows are cut. A block the window never receives is freed here.
    worker->rows = NewRowBlock(block->first + block->count);
    if (!PostMessageW(worker->window, WM_APP_CHECK_ROWS, worker->generation, reinterpret_cast<LPARAM>(block)))
        FreeRowBlock(block);
}

// The rows first, so the window has every row before its verdict.
static void PostVerdicts(ListCheckWorker* worker, UINT message)
{
    PostRows(worker);
    CheckProgress* progress = worker->verdicts;
    // The summary is copied at posting time, so every record carries the counts as they stood when
    // it was sent.
    progress->summary = *ChecksumCheckSummary(worker->check);
    progress->hashingRow = worker->hashingRow;
    progress->rowsCut = worker->rowsCut;
    // A failed allocation leaves verdicts NULL; OnLineChecked then sends no more verdicts, and
    // RunChecker ends the check as out of memory.
    worker->verdicts = static_cast<CheckProgress*>(calloc(1, sizeof(CheckProgress)));
    if (!PostMessageW(worker->window, message, worker->generation, reinterpret_cast<LPARAM>(progress)))
        FreeCheckProgress(progress);
    worker->lastPost = GetTickCount();
}

static void PostVerdictsWhenDue(ListCheckWorker* worker)
{
    // The unsigned difference of tick counts survives their wrap-around: with lastPost 1000, a
    // tick of 1039 waits and 1040 posts.
    if (worker->verdicts != NULL && GetTickCount() - worker->lastPost >= PostInterval)
        PostVerdicts(worker, WM_APP_CHECK_VERDICTS);
}

static void OnLineListed(void* context, const CheckedLine* line)
{
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(context);
    // Once rows are cut they stay cut for the whole check.
    worker->rowsCut |= worker->rows == NULL;
    if (worker->rowsCut)
        return;
    int units = WideName(line->name, line->nameLength, line->report, worker->name);
    worker->shownNameUnits += uint32_t(units);
    // A row is shown only if it is the next entry with none skipped before it, and only while both
    // row and name totals stay within their caps.
    bool fits = line->entry == worker->shownRows && worker->shownRows < MostShownRows &&
                worker->shownNameUnits <= MostShownNameUnits;
    // A full block is posted and one new block is tried once; if the row still does not fit, rows
    // are cut from here on.
    if (fits && !AddRow(&worker->rows, worker->name, uint32_t(units), uint8_t(line->algorithm))) {
        PostRows(worker);
        fits = worker->rows != NULL && AddRow(&worker->rows, worker->name, uint32_t(units), uint8_t(line->algorithm));
    }
    if (fits)
        worker->shownRows++;
    else
        worker->rowsCut = true;
}

static void OnLineChecked(void* context, const CheckedLine* line)
{
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(context);
    // Verdicts at or beyond VerdictImproper are not sent, nor are those of rows never shown, nor
    // any after a lost record.
    if (line->verdict >= VerdictImproper || line->entry >= worker->shownRows || worker->verdicts == NULL)
        return;
    RowVerdict& verdict = worker->verdicts->verdicts[worker->verdicts->count++];
    verdict.row = uint32_t(line->entry);
    verdict.verdict = uint8_t(line->verdict);
    // The detail byte holds the refusal's reason, or OkAsText for a match found as text, or else
    // 0.
    verdict.detail = line->verdict == VerdictRefused ? uint8_t(line->error) : line->asText ? uint8_t(OkAsText) : 0;
    // A full record is posted at once; otherwise verdicts go out at most every PostInterval
    // milliseconds.
    if (worker->verdicts->count == RowBlockRows)
        PostVerdicts(worker, WM_APP_CHECK_VERDICTS);
    else
        PostVerdictsWhenDue(worker);
}

static void OnOpened(void* context, uint64_t size)
{
    // Whatever is known is shown before a long wait.
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(context);
    // Before a large file's long hash, the verdicts gathered so far are posted so they are not
    // held back by it.
    if (size >= WorkerHashSmallFile && worker->verdicts != NULL)
        PostVerdicts(worker, WM_APP_CHECK_VERDICTS);
}

static void OnRowHashed(void* context, int row, const char* hex)
{
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(context);
    TargetRowHashed(worker->check, worker->target, row, hex);
}

static void OnPercent(void* context, uint32_t percent)
{
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(context);
    // Row and percent travel in one value, the row times CheckPercentSteps plus the percent. A
    // target whose row is not shown sends no percent.
    if (worker->hashingRow < worker->shownRows)
        PostMessageW(worker->window, WM_APP_CHECK_PERCENT, worker->generation,
                     LPARAM(worker->hashingRow) * CheckPercentSteps + percent);
}

// Hashes one target, unless its name must not be opened; false when cancelled.
static bool HashTarget(ListCheckWorker* worker, uint32_t number, const CheckTarget& target)
{
    worker->target = number;
    // The row whose percent is reported while this target is hashed.
    worker->hashingRow = uint32_t(TargetEntryOfRow(worker->check, number, WorkerHashProgressRow(target.rows)));
    WorkerHashListener listener = {worker, OnOpened, OnRowHashed, OnPercent};
    // A text target hashes the bytes of its own name and opens no file.
    if (target.text) {
        HashBytesOnWorker(reinterpret_cast<const uint8_t*>(target.name), target.nameLength, target.rows, &listener);
        TargetEnded(worker->check, number, TargetHashed, 0);
        return true;
    }
    ListedNameKind kind = KindOfName(worker, target.name, target.nameLength);
    if (kind != ListedNameLocal) {
        TargetEnded(worker->check, number, TargetRefused, kind);
        return true;
    }
    if (!ListedPath(worker, target.name, target.nameLength)) {
        TargetEnded(worker->check, number, TargetUnreadable, ERROR_FILENAME_EXCED_RANGE);
        return true;
    }
    // After one ERROR_PATH_NOT_FOUND under "C:\sums\gone\", every later target in that same folder
    // is marked missing without asking the system again.
    uint32_t folder = FolderLength(worker->path);
    if (folder > 0 && folder == worker->missingFolderLength &&
        memcmp(worker->path, worker->missingFolder, folder * sizeof(wchar_t)) == 0) {
        TargetEnded(worker->check, number, TargetMissing, ERROR_PATH_NOT_FOUND);
        return true;
    }
    DWORD error = 0;
    WorkerHashStatus status = HashFileOnWorker(worker->path, target.rows, worker->cancel, &listener, &error);
    // A cancelled hash leaves the target without an end and stops the loop in RunChecker.
    if (status == WorkerHashCancelled)
        return false;
    if (error == ERROR_PATH_NOT_FOUND) {
        memcpy(worker->missingFolder, worker->path, folder * sizeof(wchar_t));
        worker->missingFolderLength = folder;
    }
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    // A completed hash counts as hashed, a missing file or folder as missing, and any other error
    // as unreadable, with the system's code passed along.
    TargetEnded(worker->check, number, status == WorkerHashDone ? TargetHashed : missing ? TargetMissing
                                                                                        : TargetUnreadable, error);
    return true;
}

// Ends a check that could not run, with the system's reason.
static void PostFailure(ListCheckWorker* worker, DWORD error)
{
    CheckProgress* progress = static_cast<CheckProgress*>(calloc(1, sizeof(CheckProgress)));
    // When even this record cannot be allocated, the window receives no end message.
    if (progress == NULL)
        return;
    progress->listError = error;
    if (!PostMessageW(worker->window, WM_APP_CHECK_ENDED, worker->generation, reinterpret_cast<LPARAM>(progress)))
        FreeCheckProgress(progress);
}

static void RunChecker(ListCheckWorker* worker)
{
    // The checker gets the list's path as UTF-8, or an empty name when the conversion fails.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, worker->listPath, -1, worker->utf8, sizeof worker->utf8, NULL, NULL);
    if (bytes == 0)
        worker->utf8[0] = '\0';
    ChecksumCheckSettings settings = {};
    settings.read = ReadList;
    settings.source = worker;
    settings.listName = worker->utf8;
    settings.forcedRow = NoDigestRow;
    settings.pickExistingReading = true;
    settings.fileExists = IsLocalFile;
    settings.listed = OnLineListed;
    settings.checked = OnLineChecked;
    settings.context = worker;
    worker->check = StartChecksumCheck(&settings);
    worker->rows = NewRowBlock(0);
    worker->verdicts = static_cast<CheckProgress*>(calloc(1, sizeof(CheckProgress)));
    if (worker->check == NULL || worker->rows == NULL || worker->verdicts == NULL) {
        PostFailure(worker, ERROR_NOT_ENOUGH_MEMORY);
    } else {
        const CheckTarget* targets;
        uint32_t first, count;
        bool going = true;
        // The checker hands out targets in batches. The rows listed so far are posted before each
        // batch is hashed, so those rows reach the window first.
        while (going && NextCheckTargets(worker->check, &targets, &first, &count)) {
            PostRows(worker);
            for (uint32_t i = 0; going && i < count; i++)
                going = !Cancelled(worker) && HashTarget(worker, first + i, targets[i]);
        }
        // A NULL verdicts record means some verdicts were lost, so the check ends as out of memory
        // rather than with an incomplete picture.
        if (going && !Cancelled(worker) && worker->verdicts == NULL)
            PostFailure(worker, ERROR_NOT_ENOUGH_MEMORY);
        else if (going && !Cancelled(worker)) {
            const CheckSummary* summary = ChecksumCheckSummary(worker->check);
            worker->verdicts->listError = summary->end == ListReadFailed ? summary->readError : 0;
            // Pointing past every shown row marks no row as still being hashed in the last record.
            worker->hashingRow = worker->shownRows;
            PostVerdicts(worker, WM_APP_CHECK_ENDED);
        }
    }
    // This cleanup runs on every path, cancelled or not, so the checker and any unposted records
    // are released here.
    if (worker->check != NULL)
        EndChecksumCheck(worker->check);
    FreeRowBlock(worker->rows);
    FreeCheckProgress(worker->verdicts);
}

static void RunWorker(void* argument)
{
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(argument);
    DWORD error = OpenFileSource(worker->listPath, &worker->list);
    if (error != 0) {
        PostFailure(worker, error);
    } else {
        RunChecker(worker);
        CloseFileSource(&worker->list);
    }
    // The worker frees its own record; after the start, the window thread reaches it only through
    // the cancel event.
    free(worker);
}

bool StartListCheck(HWND window, const wchar_t* path, WPARAM generation)
{
    size_t length = wcslen(path);
    // A path of 32,768 units or more is refused before any thread starts.
    if (length >= ListPathCapacity || !OpenWindowWorker(&Worker))
        return false;
    ListCheckWorker* worker = static_cast<ListCheckWorker*>(calloc(1, sizeof(ListCheckWorker)));
    if (worker == NULL) {
        FinishWindowWorker(&Worker);
        return false;
    }
    worker->window = window;
    worker->generation = generation;
    worker->cancel = Worker.cancel;
    memcpy(worker->listPath, path, (length + 1) * sizeof(wchar_t));
    worker->folderLength = FolderLength(path);
    worker->lastPost = GetTickCount();
    // If the thread cannot start, its record is freed here; once it has started, the thread owns
    // the record.
    if (!StartWindowWorker(&Worker, RunWorker, worker)) {
        free(worker);
        return false;
    }
    return true;
}

void FinishListCheck() { FinishWindowWorker(&Worker); }

static void FreeQueued(const MSG& message)
{
    // Percent messages carry no pointer, a rows message carries a RowBlock, and every other
    // message carries a CheckProgress.
    if (message.message == WM_APP_CHECK_ROWS)
        FreeRowBlock(reinterpret_cast<RowBlock*>(message.lParam));
    else if (message.message != WM_APP_CHECK_PERCENT)
        FreeCheckProgress(reinterpret_cast<CheckProgress*>(message.lParam));
}

// Every message still queued between the rows message and the end message is freed through
// FreeQueued, so no record is lost when the window goes.
void EndListCheck(HWND window) { EndWindowWorker(&Worker, window, WM_APP_CHECK_ROWS, WM_APP_CHECK_ENDED, FreeQueued); }

void FreeCheckProgress(CheckProgress* progress) { free(progress); }
