/*
 * Opens inputs and supplies the read callbacks that the hashing engine calls with an opaque source
 * pointer. The source is an InputFile for a file or standard input, and a TextSource for a string
 * in memory. OpenInput fills the InputFile, recording size and modification time only for a
 * regular file, and CloseInput releases it. ReadInputChunkAt and InputUnchanged rely on those
 * recorded fields, so they suit only a regular file. Failures are reported as errno values.
 */
#include "read_input.h"
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenInput(const char* path, bool walked, InputFile* input, int* error)
{
    // Opening a pipe would wait for a writer; a regular file reads the same either way.
    int walkedFlags = walked ? O_NOFOLLOW | O_NONBLOCK : 0;
    // A walked path is never standard input, so a file literally named "-" found in a walk opens
    // as a file.
    input->standardInput = !walked && strcmp(path, "-") == 0;
    input->fd = input->standardInput ? STDIN_FILENO : open(path, O_RDONLY | O_CLOEXEC | walkedFlags);
    // These fields are reset before any failure path, so a failed open leaves size 0 and regular
    // false.
    input->size = 0;
    input->regular = false;
    if (input->fd < 0) {
        *error = errno;
        return false;
    }
    struct stat info;
    int failure = 0;
    // The descriptor is examined, not the path, so the checks apply to the object actually opened
    // even if the path changed in between.
    if (fstat(input->fd, &info) != 0)
        failure = errno;
    else if (S_ISDIR(info.st_mode))
        failure = EISDIR;
    else if (walked && !S_ISREG(info.st_mode))
        failure = ENODEV;
    else if (S_ISREG(info.st_mode)) {
        input->regular = true;
        input->size = (uint64_t)info.st_size;
        input->modified = info.st_mtim;
    }
    if (failure != 0) {
        // CloseInput leaves standard input open and marks the descriptor -1.
        CloseInput(input);
        *error = failure;
        return false;
    }
    return true;
}

void CloseInput(InputFile* input)
{
    if (!input->standardInput && input->fd >= 0)
        close(input->fd);
    input->fd = -1;
}

// Fills the whole buffer unless the input ends: a pipe hands over 64 KiB at a
// time, and every chunk costs the engine a hand-over between threads.
int64_t ReadInputChunk(void* source, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    InputFile* input = static_cast<InputFile*>(source);
    uint32_t filled = 0;
    // Short reads continue until the buffer is full, read returns 0 at the end, or a real error
    // occurs; EINTR is retried. A pipe giving 64 KiB per read fills a 1 MiB buffer in 16 reads,
    // and a call at the end returns 0.
    while (filled < capacity) {
        ssize_t got = read(input->fd, buffer + filled, capacity - filled);
        if (got == 0)
            break;
        if (got > 0) {
            filled += (uint32_t)got;
        } else if (errno != EINTR) {
            *error = (uint32_t)errno;
            return -1;
        }
    }
    return filled;
}

int64_t ReadInputChunkAt(void* source, uint64_t offset, uint8_t* buffer, uint32_t capacity, uint32_t* error)
{
    InputFile* input = static_cast<InputFile*>(source);
    for (;;) {
        // pread leaves the file position alone. A short read is returned as it is, and 0 means the
        // offset is at or past the end.
        ssize_t got = pread(input->fd, buffer, capacity, (off_t)offset);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            *error = (uint32_t)errno;
            return -1;
        }
    }
}

bool InputUnchanged(void* source)
{
    InputFile* input = static_cast<InputFile*>(source);
    struct stat info;
    // The file counts as unchanged only when its size and both parts of its modification time
    // equal those recorded by OpenInput.
    return fstat(input->fd, &info) == 0 && (uint64_t)info.st_size == input->size &&
           info.st_mtim.tv_sec == input->modified.tv_sec && info.st_mtim.tv_nsec == input->modified.tv_nsec;
}

int64_t ReadTextChunk(void* source, uint8_t* buffer, uint32_t capacity, uint32_t*)
{
    TextSource* text = static_cast<TextSource*>(source);
    // offset never passes length because n is at most left, so once everything has been handed out
    // each call returns 0. The error argument is never set.
    size_t left = text->length - text->offset;
    size_t n = left < capacity ? left : capacity;
    if (n > 0)
        memcpy(buffer, text->bytes + text->offset, n);
    text->offset += n;
    return (int64_t)n;
}
