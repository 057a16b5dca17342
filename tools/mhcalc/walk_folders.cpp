/*
 * Lists one folder at a time for the folder walk. ListFolderEntries opens the folder and reports
 * its device and inode as its identity. It then passes each entry except "." and ".." to
 * AddListedEntry, with its kind taken without following links and a size given only for a regular
 * file. IsFolder, unlike the listing, follows links when it decides whether an operand is a
 * folder.
 */
#include "walk_folders.h"
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static WalkKind KindOf(const struct stat& info)
{
    if (S_ISLNK(info.st_mode))
        return WalkLink;
    if (S_ISDIR(info.st_mode))
        return WalkFolder;
    return S_ISREG(info.st_mode) ? WalkFile : WalkSpecial;
}

uint32_t ListFolderEntries(void*, const char* name, FolderListing* listing, FolderIdentity* identity)
{
    // An empty name stands for the current directory.
    int folder = open(name[0] != '\0' ? name : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info;
    if (folder < 0 || fstat(folder, &info) != 0) {
        int error = errno;
        if (folder >= 0)
            close(folder);
        return uint32_t(error);
    }
    identity->volume = uint64_t(info.st_dev);
    identity->index = uint64_t(info.st_ino);
    DIR* entries = fdopendir(folder);
    if (entries == NULL) {
        int error = errno;
        close(folder);
        return uint32_t(error);
    }
    uint32_t error = 0;
    for (;;) {
        // readdir returns NULL both at the end and on an error; only errno tells them apart, so it
        // is cleared first and an ordinary end returns 0.
        errno = 0;
        struct dirent* entry = readdir(entries);
        if (entry == NULL) {
            error = uint32_t(errno);
            break;
        }
        const char* entryName = entry->d_name;
        if (strcmp(entryName, ".") == 0 || strcmp(entryName, "..") == 0)
            continue;
        // An entry gone since it was listed is left out, as if listed a moment later.
        if (fstatat(dirfd(entries), entryName, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        WalkKind kind = KindOf(info);
        // When AddListedEntry refuses an entry, the listing stops early and still returns 0.
        if (!AddListedEntry(listing, entryName, strlen(entryName), kind, kind == WalkFile ? uint64_t(info.st_size) : 0))
            break;
    }
    closedir(entries);
    return error;
}

bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
