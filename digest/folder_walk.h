// The files under a folder, listed the same way wherever a folder is walked:
// the window's list of a dropped folder and mhcalc -r give the same files in
// the same order under the same names.
//
// - Names are the walk's prefix (the folder as its caller names it) joined to
//   the path below it with '/', in UTF-8: "photos/2024/a.jpg".
// - Each folder's entries are sorted by CompareWalkNames, and a folder is
//   walked where it stands among them, so the whole walk is in the order of
//   its names.
// - Links (symbolic links, junctions) are never followed, to a file or to a
//   folder: they are reported, so the caller can say so, and nothing outside
//   the folder is opened because a link written by someone else points there.
//   A folder that is one of those it lies in (reached through a mount, or a
//   link the system does not show as one) is reported rather than walked again.
// - Memory is bounded: a folder with more entries than the walk keeps, or a
//   name longer than a path may be, is reported and passed over.
//
// The platform lists one folder at a time; the walk itself is portable.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum WalkKind : uint8_t {
    WalkFile,                // a file: `size` bytes when it was listed
    WalkFolder,              // only in a listing: the walk goes into it
    WalkLink,                // a symbolic link or a junction: not followed
    WalkSpecial,             // a device, a pipe or a socket: not opened
    WalkUnlisted,            // a folder that could not be listed: `error` is the system's code
    WalkLooped,              // a folder that is one of those it lies in: not walked again
    WalkTooLarge,            // a folder with more entries than the walk keeps (WalkMostBytes)
    WalkTooLong,             // a name longer than WalkLongestName bytes
};

// Bytes of all folder listings held at once (those of the folders being
// walked), and of one name.
enum { WalkMostBytes = 64 << 20, WalkLongestName = 3 << 15 };

// Where a folder lies on its volume, for telling when a walk comes back to it.
struct FolderIdentity {
    uint64_t volume;
    uint64_t index;
};

struct FolderListing;

// Adds an entry of the folder being listed: `name` (UTF-8, no separator) and
// what it is. False when the walk's memory is used up: the lister stops then.
bool AddListedEntry(FolderListing* listing, const char* name, size_t length, WalkKind kind, uint64_t size);

// Lists the folder that the walk names `name` (NUL-terminated), entry by entry
// through AddListedEntry, "." and ".." left out; *identity says where it lies.
// Returns 0, or the system's error code when it could not be listed.
typedef uint32_t (*ListFolderFunction)(void* context, const char* name, FolderListing* listing,
                                       FolderIdentity* identity);

struct WalkedEntry {
    const char* name;        // the prefix and the path below it, NUL-terminated; valid until the next step
    size_t nameLength;
    WalkKind kind;           // never WalkFolder
    uint64_t size;           // of a file
    uint32_t error;          // of WalkUnlisted
};

struct FolderWalk;

// Walks the folder that the caller names `prefix` (in UTF-8; "" for names
// without one). NULL when its memory cannot be had.
FolderWalk* StartFolderWalk(const char* prefix, ListFolderFunction list, void* context);

// The next entry; false once the walk is over.
bool NextWalkEntry(FolderWalk* walk, WalkedEntry* entry);

void EndFolderWalk(FolderWalk* walk);

// The walk's order of names, < 0, 0 or > 0: letters A to Z as a to z, then
// byte by byte (so code point by code point), '/' before any other byte: paths
// sort as their folders are walked ("a/x" before "a b" and "a.txt").
int CompareWalkNames(const char* a, size_t aLength, const char* b, size_t bLength);
