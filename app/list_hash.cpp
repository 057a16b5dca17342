/*
 * Builds a list of rows from the files and folders a user gave and hashes them on a worker thread,
 * posting rows, results, per-file percent and an end message to a window, each tagged with the
 * job's generation. StartListHash copies the paths into a ListJob and starts RunWorker, which owns
 * and finally frees that job. The worker sorts the given paths and adds each as a row, walking
 * folders through ListFolder; each row's name goes into one growing buffer, and RowBlocks and walk
 * states are posted as they fill. Only then does HashFiles start up to MostHashers hashers, which
 * take rows through one interlocked counter and post their results in batches. The cancel event is
 * checked between stages and between files, and EndListHash frees whatever payloads are still
 * queued.
 */
#include "list_hash.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include "checksum_list.h"
#include "folder_walk.h"
#include "job_threads.h"
#include "listed_name.h"
#include "window_worker.h"
#include "worker_hash.h"

enum { ListPathCapacity = 1 << 15 };           // UTF-16 units of a path, NUL included
enum { PostInterval = 40 };                    // milliseconds between posts of results
enum { MostNameUnits = 32 << 20 };             // of all rows' names together
// Caps the hashing threads however many processors CountJobProcessors reports.
enum { MostHashers = 8 };

// A row as the worker keeps it: where its name lies, and for a file to hash,
// RowWaiting; otherwise its state and reason, known from the walk.
struct ListedFile {
    // Offset of the row's name in job->names, in UTF-16 units; names are not NUL-terminated there,
    // so nameLength is needed too.
    uint32_t nameOffset;
    uint32_t nameLength;
    // The system's error code for a row the walk could not read, else 0.
    uint32_t error;
    // RowWaiting for a file still to hash; any other value is a final state that was already
    // queued for posting in walkResults.
    uint8_t state;
    uint8_t detail;
};

struct ListJob;

// One hasher's own record; it shares only the job's list, which is complete
// and unchanging before any hasher starts, and the number of the next file.
struct Hasher {
    // Back-pointer to the shared job; the hasher reads only its finished list, `common`, `rows`,
    // `cancel` and `next`.
    ListJob* job;
    JobThread* thread;
    // This hasher's unposted results; PostResults swaps in a fresh buffer after each post, and it
    // may become NULL if that allocation fails, after which AddResult drops results.
    ListResults* pending;
    // GetTickCount at the last post, compared with PostInterval using unsigned subtraction, so a
    // tick-count wrap still gives the right difference.
    DWORD lastPost;
    // The row of the file being hashed, used by OnPercent and AddResult.
    uint32_t row;
    // One hex digest per algorithm index, filled by OnRowHashed.
    char hex[AlgorithmCount][LongestAlgorithmHex + 1];
    wchar_t path[ListPathCapacity];
};

// The worker's record, from the start of its thread to its end. The window
// thread made it and only sets `cancel` while it runs.
struct ListJob {
    HWND window;
    WPARAM generation;
    HANDLE cancel;                             // manual reset, set by the window
    // Bit mask of algorithms; bit i selects hex[i] and the order of digests in a result.
    uint32_t rows;
    // One malloc block: givenCount pointers followed by the strings, so one free releases both.
    wchar_t** given;                           // full paths, in one block with their table
    uint32_t givenCount;
    // The folder every row's name is relative to, ending in a backslash; a row's full path is
    // common plus its name.
    wchar_t common[ListPathCapacity];
    uint32_t commonLength;
    ListedFile* files;
    uint32_t fileCount;
    wchar_t* names;                            // the rows' names, '\' between folders
    uint32_t namesUsed, namesCapacity;
    // Once set, no more rows are added and the ended message reports it with lParam 1.
    bool cut;                                  // more files than a list holds
    RowBlock* block;                           // rows not posted yet
    ListResults* walkResults;                  // what the walk found that is not a file to hash
    // Incremented by each hasher to take an index; the value before the increment is the row
    // taken, so no row is taken twice.
    volatile LONG next;                        // the next file a hasher takes
    wchar_t path[ListPathCapacity];
    wchar_t wide[ListPathCapacity];
    char utf8[3 * ListPathCapacity];
};

static WindowWorker Worker;

static bool Cancelled(HANDLE cancel) { return WorkerCancelled(cancel); }

// --- Common folder

static uint32_t FolderLength(const wchar_t* path)
{
    // Length of the folder part, backslash included. For example, "C:\a\x.txt" gives 5, and a path
    // with no backslash gives 0.
    uint32_t length = 0;
    for (uint32_t i = 0; path[i] != L'\0'; i++)
        if (path[i] == L'\\')
            length = i + 1;
    return length;
}

// First asks GetFullPathNameW for each path's size and then fills one block. Along the way it
// narrows `common` to the longest folder prefix shared by all paths, ignoring case and always
// ending on a backslash. On failure it returns NULL with *error set, and the caller frees the
// returned block.
wchar_t** FullGivenPaths(const wchar_t* const* paths, uint32_t count, wchar_t* common, uint32_t capacity,
                         DWORD* error)
{
    size_t units = 0;
    for (uint32_t i = 0; i < count; i++) {
        // With a zero-size buffer the call returns the length needed, NUL included; a length above
        // `capacity` is refused.
        DWORD length = GetFullPathNameW(paths[i], 0, NULL, NULL);
        *error = length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        if (length == 0 || length > capacity)
            return NULL;
        // One extra unit per path on top of the NUL-inclusive length, as spare room in the block.
        units += length + 1;
    }
    *error = ERROR_NOT_ENOUGH_MEMORY;
    wchar_t** full = static_cast<wchar_t**>(malloc(count * sizeof(wchar_t*) + units * sizeof(wchar_t)));
    if (full == NULL)
        return NULL;
    wchar_t* next = reinterpret_cast<wchar_t*>(full + count);
    wchar_t* end = next + units;
    uint32_t commonLength = 0;
    for (uint32_t i = 0; i < count; i++) {
        full[i] = next;
        // The buffer passed is everything left in the block. On success the call returns the
        // length without the NUL, so a value at or above the space means it did not fit.
        DWORD length = GetFullPathNameW(paths[i], DWORD(end - next), full[i], NULL);
        if (length == 0 || length >= DWORD(end - next)) {
            *error = length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
            free(full);
            return NULL;
        }
        next += length + 1;
        uint32_t folder = FolderLength(full[i]);
        if (i == 0) {
            commonLength = folder;
            memcpy(common, full[i], folder * sizeof(wchar_t));
            continue;
        }
        uint32_t same = 0;
        // Case-insensitive prefix match. "C:\a\b\" against "C:\a\c\" stops at 5; "C:\ab\" against
        // "C:\ac\" stops at 4 and is cut back below.
        while (same < commonLength && same < folder && towupper(common[same]) == towupper(full[i][same]))
            same++;
        // Backs up to the last backslash so the common part never ends mid-name: 4 in "C:\ab\"
        // becomes 3, giving "C:\".
        while (same > 0 && common[same - 1] != L'\\')
            same--;
        commonLength = same;
    }
    common[commonLength] = L'\0';
    return full;
}

// --- Rows

static void PostResults(HWND window, WPARAM generation, ListResults** results)
{
    // Nothing is posted when the buffer is missing or empty, so the window never gets an empty
    // batch.
    if (*results == NULL || (*results)->count == 0)
        return;
    ListResults* posted = *results;
    *results = static_cast<ListResults*>(calloc(1, sizeof(ListResults)));
    // Ownership passes to the window only when the post succeeds; otherwise the batch is freed
    // here.
    if (!PostMessageW(window, WM_APP_LIST_RESULTS, generation, reinterpret_cast<LPARAM>(posted)))
        free(posted);
}

static void PostRows(ListJob* job)
{
    if (job->block == NULL || job->block->count == 0)
        return;
    RowBlock* block = job->block;
    // The next block starts numbering at the row after the last one posted, so row numbers run on
    // across blocks.
    job->block = NewRowBlock(block->first + block->count);
    if (!PostMessageW(job->window, WM_APP_LIST_ROWS, job->generation, reinterpret_cast<LPARAM>(block)))
        FreeRowBlock(block);
    // A row's state from the walk follows its row.
    PostResults(job->window, job->generation, &job->walkResults);
}

// Adds a row named `name` (`length` UTF-16 units); a row that is no file to
// hash gets its state at once. False when the list is full.
static bool AddListedRow(ListJob* job, const wchar_t* name, uint32_t length, uint64_t size, uint8_t state,
                         uint32_t error, uint8_t detail)
{
    // Refuses the row and marks the list cut at MostListedFiles rows or MostNameUnits name units.
    // It also refuses when an earlier block allocation failed.
    if (job->fileCount == MostListedFiles || job->namesUsed + length > MostNameUnits || job->block == NULL) {
        job->cut = true;
        return false;
    }
    if (job->namesUsed + length > job->namesCapacity) {
        // Doubles plus the new name, so one long name always fits after a single growth; realloc
        // from NULL serves the first row.
        uint32_t capacity = 2 * job->namesCapacity + length;
        wchar_t* names = static_cast<wchar_t*>(realloc(job->names, capacity * sizeof(wchar_t)));
        if (names == NULL) {
            job->cut = true;
            return false;
        }
        job->names = names;
        job->namesCapacity = capacity;
    }
    // When the current block is full it is posted, and the row is tried once more in the fresh
    // block.
    if (!AddRow(&job->block, name, length, 0)) {
        PostRows(job);
        if (job->block == NULL || !AddRow(&job->block, name, length, 0)) {
            job->cut = true;
            return false;
        }
    }
    // The row just added is the block's last one, so its size is set there.
    job->block->rows[job->block->count - 1].size = size;
    ListedFile& file = job->files[job->fileCount];
    file.nameOffset = job->namesUsed;
    file.nameLength = length;
    file.state = state;
    file.error = error;
    file.detail = detail;
    memcpy(job->names + job->namesUsed, name, length * sizeof(wchar_t));
    job->namesUsed += length;
    // Rows with a final state are queued now; their row number is fileCount, which matches the row
    // numbering that starts at 0.
    if (state != RowWaiting && job->walkResults != NULL) {
        ListResult& result = job->walkResults->results[job->walkResults->count++];
        result.row = job->fileCount;
        result.state = state;
        result.error = error;
        result.detail = detail;
        result.hex[0] = '\0';
        // A full batch is posted through PostRows, which sends the rows it refers to first.
        if (job->walkResults->count == ResultsPerPost)
            PostRows(job);
    }
    job->fileCount++;
    return true;
}

// The path of a row's or a walk's name (UTF-8, '/' between folders) from the
// common folder, into job->path, backslashes between folders. False when too long.
static bool PathOfWalkName(ListJob* job, const char* name, size_t length)
{
    // A length of 0 maps to the common folder itself. The limit leaves room for the NUL written
    // after the name.
    int units = length == 0 ? 0 : MultiByteToWideChar(CP_UTF8, 0, name, int(length), job->wide, ListPathCapacity - 1);
    // The +3 keeps room for the "\*" and NUL that ListFolder appends.
    if ((units == 0 && length > 0) || job->commonLength + units + 3 > ListPathCapacity)
        return false;
    for (int i = 0; i < units; i++)
        if (job->wide[i] == L'/')
            job->wide[i] = L'\\';
    job->wide[units] = L'\0';
    memcpy(job->path, job->common, job->commonLength * sizeof(wchar_t));
    memcpy(job->path + job->commonLength, job->wide, (units + 1) * sizeof(wchar_t));
    return true;
}

// Lists a folder of the walk through the system; links and junctions are
// entries of their own, never followed.
static uint32_t ListFolder(void* context, const char* name, FolderListing* listing, FolderIdentity* identity)
{
    ListJob* job = static_cast<ListJob*>(context);
    if (!PathOfWalkName(job, name, strlen(name)))
        return ERROR_FILENAME_EXCED_RANGE;
    // FILE_FLAG_BACKUP_SEMANTICS is needed for CreateFileW to open a folder; only attributes are
    // read, with every sharing mode allowed.
    HANDLE folder = CreateFileW(job->path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    BY_HANDLE_FILE_INFORMATION information;
    if (folder == INVALID_HANDLE_VALUE)
        return GetLastError();
    bool known = GetFileInformationByHandle(folder, &information) != 0;
    DWORD error = known ? 0 : GetLastError();
    CloseHandle(folder);
    if (!known)
        return error;
    // The folder's identity is the volume serial number plus the 64-bit file index.
    identity->volume = information.dwVolumeSerialNumber;
    identity->index = (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    size_t length = wcslen(job->path);
    if (length + 3 > ListPathCapacity)
        return ERROR_FILENAME_EXCED_RANGE;
    // A root such as "C:\" already ends in a backslash, so only "*" is appended.
    wcscpy(job->path + length, length > 0 && job->path[length - 1] == L'\\' ? L"*" : L"\\*");
    WIN32_FIND_DATAW entry;
    HANDLE found = FindFirstFileW(job->path, &entry);
    if (found == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : GetLastError();
    do {
        if (wcscmp(entry.cFileName, L".") == 0 || wcscmp(entry.cFileName, L"..") == 0)
            continue;
        DWORD attributes = entry.dwFileAttributes;
        // With FILE_ATTRIBUTE_REPARSE_POINT set, dwReserved0 holds the reparse tag. Only symbolic
        // links and mount points become WalkLink; other reparse points are classed by their folder
        // bit.
        bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                    (entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK || entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        WalkKind kind = link ? WalkLink : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? WalkFolder : WalkFile;
        int bytes = WideCharToMultiByte(CP_UTF8, 0, entry.cFileName, -1, job->utf8, sizeof job->utf8, NULL, NULL);
        uint64_t size = (uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        // bytes is 0 when conversion fails and counts the NUL, so a name that cannot be converted
        // is skipped. When AddListedEntry refuses an entry, listing stops.
        if (bytes > 1 && !AddListedEntry(listing, job->utf8, size_t(bytes - 1), kind, kind == WalkFile ? size : 0))
            break;
    } while (FindNextFileW(found, &entry));
    error = GetLastError();
    FindClose(found);
    // ERROR_NO_MORE_FILES is the normal end of FindNextFileW, so it maps to success.
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// A walk's name as a row's: backslashes between folders.
static uint32_t RowName(ListJob* job, const char* name, size_t length)
{
    // Returns 0 units, an empty row name, when the UTF-8 does not convert.
    int units = MultiByteToWideChar(CP_UTF8, 0, name, int(length), job->wide, ListPathCapacity - 1);
    for (int i = 0; i < units; i++)
        if (job->wide[i] == L'/')
            job->wide[i] = L'\\';
    return uint32_t(units);
}

static void AddWalkEntry(ListJob* job, const WalkedEntry& entry)
{
    uint32_t length = RowName(job, entry.name, entry.nameLength);
    // The name is classified in its UTF-8, '/'-separated form, before any conversion.
    ListedNameKind kind = ClassifyListedName(entry.name, entry.nameLength);
    switch (entry.kind) {
    case WalkFile:
        // A file whose name ClassifyListedName does not call local is listed but never hashed; the
        // kind goes into the row's detail.
        if (kind != ListedNameLocal)
            AddListedRow(job, job->wide, length, entry.size, ListRowNotOpened, 0, uint8_t(kind));
        else
            AddListedRow(job, job->wide, length, entry.size, RowWaiting, 0, 0);
        break;
    case WalkLink: AddListedRow(job, job->wide, length, 0, ListRowLink, 0, 0); break;
    case WalkSpecial: AddListedRow(job, job->wide, length, 0, ListRowNotOpened, 0, uint8_t(ListedNameDevice)); break;
    case WalkUnlisted: AddListedRow(job, job->wide, length, 0, ListRowFolderUnreadable, entry.error, 0); break;
    case WalkLooped: AddListedRow(job, job->wide, length, 0, ListRowLooped, 0, 0); break;
    case WalkTooLarge: AddListedRow(job, job->wide, length, 0, ListRowTooLarge, 0, 0); break;
    // Any other walk kind is reported as an unreadable folder with a name-too-long code.
    default: AddListedRow(job, job->wide, length, 0, ListRowFolderUnreadable, ERROR_FILENAME_EXCED_RANGE, 0); break;
    }
}

// A given path relative to the common folder, in UTF-8 with '/' between folders.
static size_t GivenName(ListJob* job, const wchar_t* path, char* name, size_t capacity)
{
    const wchar_t* relative = path + job->commonLength;
    // Relies on `path` starting with the common folder, which FullGivenPaths ensures for its own
    // paths.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, relative, -1, name, int(capacity), NULL, NULL);
    size_t length = bytes > 0 ? size_t(bytes - 1) : 0;
    for (size_t i = 0; i < length; i++)
        if (name[i] == '\\')
            name[i] = '/';
    // Trailing slashes are dropped, so a given "C:\a\b\" under "C:\a\" becomes "b".
    while (length > 0 && name[length - 1] == '/')
        name[--length] = '\0';
    return length;
}

static void AddGiven(ListJob* job, const wchar_t* path)
{
    size_t length = GivenName(job, path, job->utf8, sizeof job->utf8);
    // Paths with a "\\.\" or "\\?\" prefix are listed as refused and never opened.
    if (wcsncmp(path, L"\\\\.\\", 4) == 0 || wcsncmp(path, L"\\\\?\\", 4) == 0) {
        uint32_t units = RowName(job, job->utf8, length);
        AddListedRow(job, job->wide, units, 0, ListRowNotOpened, 0, uint8_t(ListedNameDevicePath));
        return;
    }
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &attributes)) {
        DWORD error = GetLastError();
        uint32_t units = RowName(job, job->utf8, length);
        AddListedRow(job, job->wide, units, 0, ListRowUnreadable, error, 0);
        return;
    }
    // A given file is queued for hashing with the size the attributes report.
    if (!(attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        uint32_t units = RowName(job, job->utf8, length);
        uint64_t size = (uint64_t(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
        AddListedRow(job, job->wide, units, size, RowWaiting, 0, 0);
        return;
    }
    // A folder the user gave is walked, whatever it is; what lies in it is not followed.
    FolderWalk* walk = StartFolderWalk(job->utf8, ListFolder, job);
    if (walk == NULL) {
        uint32_t units = RowName(job, job->utf8, length);
        AddListedRow(job, job->wide, units, 0, ListRowFolderUnreadable, ERROR_NOT_ENOUGH_MEMORY, 0);
        return;
    }
    WalkedEntry entry;
    // The walk stops early when the list is cut or the job is cancelled; EndFolderWalk runs either
    // way.
    while (!job->cut && !Cancelled(job->cancel) && NextWalkEntry(walk, &entry))
        AddWalkEntry(job, entry);
    EndFolderWalk(walk);
}

// --- Hashing

static void OnOpened(void*, uint64_t) {}

// `row` here is an algorithm index into hex, not a list row.
static void OnRowHashed(void* context, int row, const char* hex)
{
    Hasher* hasher = static_cast<Hasher*>(context);
    strcpy(hasher->hex[row], hex);
}

static void OnPercent(void* context, uint32_t percent)
{
    Hasher* hasher = static_cast<Hasher*>(context);
    // Packs row and percent into lParam as row * ListPercentSteps + percent; row 3 at 50 gives 3 *
    // ListPercentSteps + 50.
    PostMessageW(hasher->job->window, WM_APP_LIST_PERCENT, hasher->job->generation,
                 LPARAM(hasher->row) * ListPercentSteps + percent);
}

static void AddResult(Hasher* hasher, uint8_t state, uint32_t error)
{
    ListJob* job = hasher->job;
    if (hasher->pending == NULL)
        return;
    ListResult& result = hasher->pending->results[hasher->pending->count++];
    result.row = hasher->row;
    result.state = state;
    result.error = error;
    result.detail = 0;
    size_t length = 0;
    // Only a hashed file gets digests, joined with no separator in algorithm-bit order; other
    // states get an empty hex.
    for (int row = 0; row < AlgorithmCount && state == ListRowHashed; row++)
        if (job->rows & (1u << row)) {
            size_t digits = strlen(hasher->hex[row]);
            memcpy(result.hex + length, hasher->hex[row], digits);
            length += digits;
        }
    result.hex[length] = '\0';
    // Posts when the batch is full or PostInterval ms have passed; the time is only checked when a
    // result is added.
    if (hasher->pending->count == ResultsPerPost || GetTickCount() - hasher->lastPost >= PostInterval) {
        PostResults(job->window, job->generation, &hasher->pending);
        hasher->lastPost = GetTickCount();
    }
}

static void RunHasher(void* argument)
{
    Hasher* hasher = static_cast<Hasher*>(argument);
    ListJob* job = hasher->job;
    WorkerHashListener listener = {hasher, OnOpened, OnRowHashed, OnPercent};
    for (;;) {
        // InterlockedIncrement returns the new value, so subtracting 1 gives the index this hasher
        // claimed.
        uint32_t index = uint32_t(InterlockedIncrement(&job->next) - 1);
        if (index >= job->fileCount || Cancelled(job->cancel))
            break;
        const ListedFile& file = job->files[index];
        // Rows already given a final state by the walk are skipped.
        if (file.state != RowWaiting)
            continue;
        hasher->row = index;
        memcpy(hasher->path, job->common, job->commonLength * sizeof(wchar_t));
        memcpy(hasher->path + job->commonLength, job->names + file.nameOffset, file.nameLength * sizeof(wchar_t));
        hasher->path[job->commonLength + file.nameLength] = L'\0';
        DWORD error = 0;
        WorkerHashStatus status = HashFileOnWorker(hasher->path, job->rows, job->cancel, &listener, &error);
        // A cancelled file gets no result, and the hasher stops.
        if (status == WorkerHashCancelled)
            break;
        AddResult(hasher, status == WorkerHashDone ? ListRowHashed : ListRowUnreadable, error);
    }
    // After a cancel the remaining batch is not posted; HashFiles frees it.
    if (!Cancelled(job->cancel))
        PostResults(job->window, job->generation, &hasher->pending);
}

static void HashFiles(ListJob* job)
{
    uint32_t count = CountJobProcessors();
    count = count > uint32_t(MostHashers) ? uint32_t(MostHashers) : count;
    Hasher* hashers = static_cast<Hasher*>(calloc(count, sizeof(Hasher)));
    if (hashers == NULL)
        return;
    for (uint32_t i = 0; i < count; i++) {
        hashers[i].job = job;
        hashers[i].pending = static_cast<ListResults*>(calloc(1, sizeof(ListResults)));
        hashers[i].lastPost = GetTickCount();
        // StartJobThread may return NULL; such a hasher is run below on this thread.
        hashers[i].thread = StartJobThread(RunHasher, &hashers[i]);
    }
    // Without a thread of its own, a hasher runs here.
    for (uint32_t i = 0; i < count; i++)
        if (hashers[i].thread == NULL)
            RunHasher(&hashers[i]);
    for (uint32_t i = 0; i < count; i++) {
        if (hashers[i].thread != NULL)
            JoinJobThread(hashers[i].thread);
        // Runs only after every hasher has ended, so no pending buffer is still in use when freed.
        free(hashers[i].pending);
    }
    free(hashers);
}

static int CompareGiven(const void* a, const void* b)
{
    const wchar_t* left = *static_cast<wchar_t* const*>(a);
    const wchar_t* right = *static_cast<wchar_t* const*>(b);
    char leftName[1024], rightName[1024];
    // A path whose UTF-8 form does not fit in 1024 bytes converts to 0 bytes and compares as an
    // empty name.
    int leftLength = WideCharToMultiByte(CP_UTF8, 0, left, -1, leftName, sizeof leftName, NULL, NULL);
    int rightLength = WideCharToMultiByte(CP_UTF8, 0, right, -1, rightName, sizeof rightName, NULL, NULL);
    for (int i = 0; i < leftLength; i++)
        leftName[i] = leftName[i] == '\\' ? '/' : leftName[i];
    for (int i = 0; i < rightLength; i++)
        rightName[i] = rightName[i] == '\\' ? '/' : rightName[i];
    // The lengths passed exclude the converted NUL.
    return CompareWalkNames(leftName, size_t(leftLength > 0 ? leftLength - 1 : 0), rightName,
                            size_t(rightLength > 0 ? rightLength - 1 : 0));
}

static void RunWorker(void* argument)
{
    ListJob* job = static_cast<ListJob*>(argument);
    // Room for every possible row is allocated up front, so hashers can index `files` without
    // locks once listing ends.
    job->files = static_cast<ListedFile*>(malloc(MostListedFiles * sizeof(ListedFile)));
    job->block = NewRowBlock(0);
    job->walkResults = static_cast<ListResults*>(calloc(1, sizeof(ListResults)));
    if (job->files != NULL && job->block != NULL && job->walkResults != NULL) {
        // The given files and folders in the walk's order, so a list is the same however it was dropped.
        qsort(job->given, job->givenCount, sizeof(wchar_t*), CompareGiven);
        for (uint32_t i = 0; i < job->givenCount && !job->cut && !Cancelled(job->cancel); i++)
            AddGiven(job, job->given[i]);
        // Sends the last partial block and its walk states before any hashing starts, so rows
        // always arrive before their results.
        PostRows(job);
        if (!Cancelled(job->cancel))
            HashFiles(job);
    } else {
        job->cut = true;
    }
    if (!Cancelled(job->cancel))
        PostMessageW(job->window, WM_APP_LIST_ENDED, job->generation, job->cut ? 1 : 0);
    FreeRowBlock(job->block);
    free(job->walkResults);
    free(job->files);
    free(job->names);
    free(job->given);
    // The worker owns the job and frees it together with everything it allocated.
    free(job);
}

// `paths` should already be full paths under `common`, as FullGivenPaths returns; they are copied,
// so the caller's strings need not outlive the call.
bool StartListHash(HWND window, const wchar_t* const* paths, uint32_t count, const wchar_t* common, uint32_t rows,
                   WPARAM generation)
{
    size_t units = 0;
    for (uint32_t i = 0; i < count; i++)
        units += wcslen(paths[i]) + 1;
    size_t commonLength = wcslen(common);
    // The worker is opened before any allocation, and the allocation-failure path closes it with
    // FinishWindowWorker.
    if (commonLength >= ListPathCapacity || !OpenWindowWorker(&Worker))
        return false;
    ListJob* job = static_cast<ListJob*>(calloc(1, sizeof(ListJob)));
    wchar_t** given = static_cast<wchar_t**>(malloc(count * sizeof(wchar_t*) + units * sizeof(wchar_t)));
    if (job == NULL || given == NULL) {
        free(job);
        free(given);
        FinishWindowWorker(&Worker);
        return false;
    }
    wchar_t* next = reinterpret_cast<wchar_t*>(given + count);
    for (uint32_t i = 0; i < count; i++) {
        given[i] = next;
        wcscpy(next, paths[i]);
        next += wcslen(paths[i]) + 1;
    }
    job->window = window;
    job->generation = generation;
    // Hashers and the walk watch the window worker's own cancel event.
    job->cancel = Worker.cancel;
    job->rows = rows;
    job->given = given;
    job->givenCount = count;
    wcscpy(job->common, common);
    job->commonLength = uint32_t(commonLength);
    if (!StartWindowWorker(&Worker, RunWorker, job)) {
        free(given);
        free(job);
        return false;
    }
    return true;
}

// Called after the ended message so the worker's thread can be released.
void FinishListHash() { FinishWindowWorker(&Worker); }

static void FreeQueued(const MSG& message)
{
    // Percent and ended messages carry no memory, so only rows and results need freeing.
    if (message.message == WM_APP_LIST_ROWS)
        FreeRowBlock(reinterpret_cast<RowBlock*>(message.lParam));
    else if (message.message == WM_APP_LIST_RESULTS)
        FreeListResults(reinterpret_cast<ListResults*>(message.lParam));
}

// Hands EndWindowWorker the first and last of this job's messages and FreeQueued for each queued
// one.
void EndListHash(HWND window) { EndWindowWorker(&Worker, window, WM_APP_LIST_ROWS, WM_APP_LIST_ENDED, FreeQueued); }

void FreeListResults(ListResults* results) { free(results); }
