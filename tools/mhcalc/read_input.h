// The sources the hashing engine reads from: an open file or standard input,
// and a string in memory.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <time.h>

struct InputFile {
    int fd;
    uint64_t size;           // of a regular file; 0 when unknown (a pipe, a terminal)
    bool regular;            // a regular file: its size is known, and it can be read again
    bool standardInput;      // "-": not closed, only read
    struct timespec modified;  // of a regular file, when it was opened
};

// Opens `path` ("-" is standard input) for reading; a folder is refused with
// EISDIR. A file found in a walk (`walked`) is opened only as a regular file,
// not through a link (ELOOP) and never as a pipe or a device, whatever took
// its place since it was listed. On failure returns false with the errno in *error.
bool OpenInput(const char* path, bool walked, InputFile* input, int* error);
void CloseInput(InputFile* input);

// A HashReadFunction over an InputFile: fills `capacity` bytes but at the end.
int64_t ReadInputChunk(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error);

// A HashReadAtFunction over a regular InputFile: reads at `offset`, leaving the
// file position to ReadInputChunk.
int64_t ReadInputChunkAt(void* source, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error);

// A HashUnchangedFunction over a regular InputFile: the size and modification
// time it had when it was opened.
bool InputUnchanged(void* source);

struct TextSource {
    const uint8_t* bytes;
    size_t length;
    size_t offset;           // how much has been handed out
};

// A HashReadFunction over a TextSource.
int64_t ReadTextChunk(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error);
