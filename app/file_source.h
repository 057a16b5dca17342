// A file opened by its wide path for hashing, read in chunks at 64-bit offsets.
#pragma once
#include <windows.h>
#include <stdint.h>

struct FileSource {
    HANDLE file;
    uint64_t size;
    uint64_t position;       // where the next ReadFileSource starts
    FILETIME lastWrite;      // when it was opened
    HANDLE again;            // a second handle for reading again, opened on the first such read
};

// Opens for reading with read sharing only, so a file that another program
// holds open for writing is refused, and no program can write to it while it is
// read. Returns 0, or the system's error code.
DWORD OpenFileSource(const wchar_t* path, FileSource* source);

// A HashReadFunction over a FileSource: the next bytes from where the last read
// ended, 0 at the end, or -1 with the system's error code.
int64_t ReadFileSource(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error);

// A HashReadAtFunction over a FileSource, for MD2's second reading. It reads
// through a handle of its own to the same file (the system serialises the
// reads of two threads through one handle), or through the first one where no
// second can be had.
int64_t ReadFileSourceAt(void* source, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error);

// A HashUnchangedFunction over a FileSource: the size and last-write time it
// had when it was opened.
bool FileSourceUnchanged(void* source);

void CloseFileSource(FileSource* source);
