#include "read_input.h"
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char TooLarge[] = "4 GiB or larger (at most 4294967295 bytes can be hashed)";

static bool ReadAll(int fd, std::vector<uint8_t>& bytes, std::string& error)
{
    const size_t chunk = 1 << 20;
    size_t used = 0;
    for (;;) {
        if (bytes.size() < used + chunk)
            bytes.resize(used + chunk);
        ssize_t got = read(fd, bytes.data() + used, chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = strerror(errno);
            return false;
        }
        if (got == 0)
            break;
        used += (size_t)got;
        if (used > LargestInput) {
            error = TooLarge;
            return false;
        }
    }
    bytes.resize(used);
    return true;
}

bool ReadInput(const char* path, std::vector<uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    bool standardInput = strcmp(path, "-") == 0;
    int fd = standardInput ? STDIN_FILENO : open(path, O_RDONLY);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    if (!ok) {
        error = strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = "is a directory";
        ok = false;
    } else if (S_ISREG(info.st_mode) && (uint64_t)info.st_size > LargestInput) {
        error = TooLarge;
        ok = false;
    } else {
        if (S_ISREG(info.st_mode))
            bytes.reserve((size_t)info.st_size + 1);
        ok = ReadAll(fd, bytes, error);
    }
    if (!standardInput)
        close(fd);
    return ok;
}
