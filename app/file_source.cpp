#include "file_source.h"

DWORD OpenFileSource(const wchar_t* path, FileSource* source)
{
    source->file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (source->file == INVALID_HANDLE_VALUE)
        return GetLastError();
    LARGE_INTEGER size;
    if (!GetFileSizeEx(source->file, &size)) {
        DWORD error = GetLastError();
        CloseHandle(source->file);
        return error;
    }
    source->size = uint64_t(size.QuadPart);
    return 0;
}

int64_t ReadFileSource(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    DWORD read = 0;
    if (!ReadFile(static_cast<FileSource*>(source)->file, buffer, capacity, &read, NULL)) {
        *error = GetLastError();
        return -1;
    }
    return read;
}

void CloseFileSource(FileSource* source) { CloseHandle(source->file); }
