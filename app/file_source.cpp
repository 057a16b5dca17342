/*
 * Wraps an open file as the byte source of a hashing job. OpenFileSource records the file's size
 * and last-write time at opening. ReadFileSource reads onward from a stored position, while
 * ReadFileSourceAt reads at any offset through a second handle opened on first use.
 * FileSourceUnchanged compares the file's present state with the state recorded at opening, and
 * CloseFileSource closes both handles.
 */
#include "file_source.h"

// The file's size and last-write time, as they are now; false when the system cannot say.
static bool FileState(HANDLE file, uint64_t* size, FILETIME* lastWrite)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information))
        return false;
    *size = uint64_t(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    *lastWrite = information.ftLastWriteTime;
    return true;
}

DWORD OpenFileSource(const wchar_t* path, FileSource* source)
{
    source->again = NULL;
    source->position = 0;
    source->file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (source->file == INVALID_HANDLE_VALUE)
        return GetLastError();
    // The handle is closed here on failure, so the caller has nothing to close unless 0 is
    // returned.
    if (!FileState(source->file, &source->size, &source->lastWrite)) {
        DWORD error = GetLastError();
        CloseHandle(source->file);
        return error;
    }
    return 0;
}

// Every read names its offset, so the two readings never move each other's
// place, even through one handle.
static int64_t ReadAt(HANDLE file, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    OVERLAPPED at = {};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD read = 0;
    if (ReadFile(file, buffer, capacity, &read, &at))
        return read;
    DWORD failure = GetLastError();
    // A read that names its offset at or past the end fails with ERROR_HANDLE_EOF instead of
    // returning no bytes, so that failure counts as the end.
    if (failure == ERROR_HANDLE_EOF)
        return 0;
    *error = failure;
    return -1;
}

int64_t ReadFileSource(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    FileSource* file = static_cast<FileSource*>(source);
    int64_t read = ReadAt(file->file, file->position, buffer, capacity, error);
    // The position moves only when bytes came back, so it stays put at the end and after an error.
    if (read > 0)
        file->position += uint64_t(read);
    return read;
}

int64_t ReadFileSourceAt(void* source, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    FileSource* file = static_cast<FileSource*>(source);
    // Reopened from the handle, not the path: the same file, whatever the path names now.
    if (file->again == NULL) {
        file->again = ReOpenFile(file->file, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
        // With no second handle, `again` is the first handle itself, which is why CloseFileSource
        // closes `again` only when it differs.
        if (file->again == INVALID_HANDLE_VALUE)
            file->again = file->file;
    }
    return ReadAt(file->again, offset, buffer, capacity, error);
}

bool FileSourceUnchanged(void* source)
{
    FileSource* file = static_cast<FileSource*>(source);
    uint64_t size;
    FILETIME lastWrite;
    // A file whose state cannot be read counts as changed, as does any difference in size or write
    // time.
    return FileState(file->file, &size, &lastWrite) && size == file->size &&
           CompareFileTime(&lastWrite, &file->lastWrite) == 0;
}

void CloseFileSource(FileSource* source)
{
    if (source->again != NULL && source->again != source->file)
        CloseHandle(source->again);
    CloseHandle(source->file);
}
