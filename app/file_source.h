// A file opened by its wide path for hashing, read in chunks at 64-bit offsets.
#pragma once
#include <windows.h>
#include <stdint.h>

struct FileSource {
    HANDLE file;
    uint64_t size;
};

// Opens for reading with read sharing only, so a file that another program
// holds open for writing is refused, and no program can write to it while it is
// read. Returns 0, or the system's error code.
DWORD OpenFileSource(const wchar_t* path, FileSource* source);

// A HashReadFunction over a FileSource: the next bytes from where the last read
// ended, 0 at the end, or -1 with the system's error code.
int64_t ReadFileSource(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error);

void CloseFileSource(FileSource* source);
