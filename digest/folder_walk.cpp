// A walk is a stack of sorted folder listings, one per folder it is in; the
// name of the folder being walked is kept in one buffer that each level
// extends and cuts back.
#include "folder_walk.h"
#include <stdlib.h>
#include <string.h>

// One child of a listed folder; its name sits unterminated in the listing's shared names buffer,
// nameLength bytes long.
struct ListedEntry {
    const char* name;        // set once the listing is complete; `nameOffset` until then
    uint32_t nameOffset;
    uint32_t nameLength;
    uint64_t size;
    WalkKind kind;
};

// One level of the walk's stack: a folder's children, sorted once listing ends and handed out in
// order through next. bytesCounted is what the level added to the walk's bytesHeld and is given
// back when the level is dropped. full stays set once any entry was refused.
struct FolderListing {
    FolderWalk* walk;
    ListedEntry* entries;
    uint32_t count, capacity;
    char* names;
    size_t namesUsed, namesCapacity;
    size_t bytesCounted;     // of the walk's budget
    bool full;
    uint32_t next;           // the next entry to hand out
    size_t nameEnd;          // of the walk's name: this folder's own
    FolderIdentity identity;
};

// levels[0..depth) are the folders being walked, outermost first. name holds the current entry's
// path plus one byte for its NUL. bytesHeld sums every level's bytesCounted against WalkMostBytes.
struct FolderWalk {
    ListFolderFunction list;
    void* context;
    FolderListing* levels;
    uint32_t depth, levelCapacity;
    size_t bytesHeld;
    bool started;
    size_t nameLength;
    char name[WalkLongestName + 1];
};

static unsigned char WalkByte(char c)
{
    // Mapping '/' to 0 puts it before every other byte: "a/x" against "a b" differs at index 1 as
    // 0 against 32, so "a/x" comes first.
    if (c == '/')
        return 0;
    return c >= 'A' && c <= 'Z' ? (unsigned char)(c - 'A' + 'a') : (unsigned char)c;
}

int CompareWalkNames(const char* a, size_t aLength, const char* b, size_t bLength)
{
    size_t common = aLength < bLength ? aLength : bLength;
    // The first raw difference breaks ties between names that are equal once folded, so "A"
    // against "a" gives 65 - 97 = -32. A length difference outranks it: "a" comes before "Ab".
    int tie = 0;
    for (size_t i = 0; i < common; i++) {
        int difference = int(WalkByte(a[i])) - int(WalkByte(b[i]));
        if (difference != 0)
            return difference;
        if (tie == 0)
            tie = int((unsigned char)a[i]) - int((unsigned char)b[i]);
    }
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    return tie;
}

static int CompareEntries(const void* a, const void* b)
{
    // Relies on each entry's name pointer, which EnterFolder sets before sorting.
    const ListedEntry* x = static_cast<const ListedEntry*>(a);
    const ListedEntry* y = static_cast<const ListedEntry*>(b);
    return CompareWalkNames(x->name, x->nameLength, y->name, y->nameLength);
}

// Grows `*block` of `*capacity` items of `size` bytes to hold `wanted`.
static bool Reserve(void** block, size_t* capacity, size_t wanted, size_t size)
{
    if (wanted <= *capacity)
        return true;
    // At least 64 items, else double, never below wanted: capacity 0 wanting 1 gives 64, and 64
    // wanting 65 gives 128. On failure the block and capacity stay as they were.
    size_t grown = *capacity < 64 ? 64 : 2 * *capacity;
    grown = grown < wanted ? wanted : grown;
    void* moved = realloc(*block, grown * size);
    if (moved == NULL)
        return false;
    *block = moved;
    *capacity = grown;
    return true;
}

bool AddListedEntry(FolderListing* listing, const char* name, size_t length, WalkKind kind, uint64_t size)
{
    FolderWalk* walk = listing->walk;
    // Each entry is charged its record plus its name bytes against the walk-wide budget, checked
    // before any memory grows.
    size_t bytes = sizeof(ListedEntry) + length;
    size_t entryCapacity = listing->capacity;
    // The chain stops at the first failure, so once full nothing more is reserved and every later
    // call returns false at once.
    listing->full = listing->full || walk->bytesHeld + bytes > WalkMostBytes ||
                    !Reserve(reinterpret_cast<void**>(&listing->entries), &entryCapacity, listing->count + 1,
                             sizeof(ListedEntry)) ||
                    !Reserve(reinterpret_cast<void**>(&listing->names), &listing->namesCapacity,
                             listing->namesUsed + length, 1);
    listing->capacity = uint32_t(entryCapacity);
    if (listing->full)
        return false;
    ListedEntry& entry = listing->entries[listing->count++];
    // An offset, not a pointer, because a later Reserve may move the names buffer.
    entry.nameOffset = uint32_t(listing->namesUsed);
    entry.nameLength = uint32_t(length);
    entry.size = size;
    entry.kind = kind;
    memcpy(listing->names + listing->namesUsed, name, length);
    listing->namesUsed += length;
    listing->bytesCounted += bytes;
    walk->bytesHeld += bytes;
    return true;
}

static void DropLevel(FolderWalk* walk)
{
    // The walk's name is not cut back here; callers reset nameLength themselves where it matters.
    FolderListing& level = walk->levels[--walk->depth];
    walk->bytesHeld -= level.bytesCounted;
    free(level.entries);
    free(level.names);
}

static bool SameFolder(const FolderIdentity& a, const FolderIdentity& b)
{
    return a.volume == b.volume && a.index == b.index;
}

// Lists the folder the walk's name holds as a new level, sorted. WalkFolder
// when it is one to walk; otherwise what to report of it (the level is gone).
static WalkKind EnterFolder(FolderWalk* walk, uint32_t* error)
{
    size_t capacity = walk->levelCapacity;
    if (!Reserve(reinterpret_cast<void**>(&walk->levels), &capacity, walk->depth + 1, sizeof(FolderListing)))
        return WalkTooLarge;
    walk->levelCapacity = uint32_t(capacity);
    // Taken only after Reserve, since levels may have moved.
    FolderListing& level = walk->levels[walk->depth++];
    memset(&level, 0, sizeof level);
    level.walk = walk;
    // The folder's own name ends here, and NameEntry writes each child's name after it.
    level.nameEnd = walk->nameLength;
    walk->name[walk->nameLength] = '\0';
    *error = walk->list(walk->context, walk->name, &level, &level.identity);
    bool looped = false;
    // Only the shallower levels are checked; the new level is the last one.
    for (uint32_t i = 0; i + 1 < walk->depth; i++)
        looped = looped || SameFolder(walk->levels[i].identity, level.identity);
    // A listing error is reported before a loop, and a loop before a full listing.
    WalkKind kind = *error != 0 ? WalkUnlisted : looped ? WalkLooped : level.full ? WalkTooLarge : WalkFolder;
    if (kind != WalkFolder) {
        DropLevel(walk);
        return kind;
    }
    // The names buffer no longer moves once listing ends, so the pointers are fixed now, before
    // qsort needs them.
    for (uint32_t i = 0; i < level.count; i++)
        level.entries[i].name = level.names + level.entries[i].nameOffset;
    qsort(level.entries, level.count, sizeof(ListedEntry), CompareEntries);
    return WalkFolder;
}

// The walk's name becomes that of the entry in the folder it holds; false
// when it would be too long (the name is then the folder's).
static bool NameEntry(FolderWalk* walk, const FolderListing& level, const ListedEntry& entry)
{
    size_t length = level.nameEnd;
    // No separator follows an empty prefix or one already ending in '/': "photos/" with "a.jpg"
    // gives "photos/a.jpg", and "" with "a.jpg" gives "a.jpg".
    bool separator = length > 0 && walk->name[length - 1] != '/';
    // Keeping the length within WalkLongestName leaves room for the NUL that Found writes.
    if (length + separator + entry.nameLength > WalkLongestName)
        return false;
    walk->name[length] = '/';
    memcpy(walk->name + length + separator, entry.name, entry.nameLength);
    walk->nameLength = length + separator + entry.nameLength;
    return true;
}

static bool Found(FolderWalk* walk, WalkKind kind, uint64_t size, uint32_t error, WalkedEntry* entry)
{
    // The name points into the walk's buffer, which the next step overwrites. Found returns true
    // so callers can return its result directly.
    walk->name[walk->nameLength] = '\0';
    entry->name = walk->name;
    entry->nameLength = walk->nameLength;
    entry->kind = kind;
    entry->size = size;
    entry->error = error;
    return true;
}

bool NextWalkEntry(FolderWalk* walk, WalkedEntry* entry)
{
    uint32_t error = 0;
    // The first call lists the prefix itself. If it is not a folder to walk, it alone is reported,
    // and with depth 0 the next call returns false.
    if (!walk->started) {
        walk->started = true;
        WalkKind kind = EnterFolder(walk, &error);
        if (kind != WalkFolder)
            return Found(walk, kind, 0, error, entry);
    }
    while (walk->depth > 0) {
        // The top level is fetched again on each pass, since EnterFolder may move levels.
        FolderListing& level = walk->levels[walk->depth - 1];
        if (level.next == level.count) {
            // An exhausted level cuts the name back to its folder's before the level is dropped.
            walk->nameLength = level.nameEnd;
            DropLevel(walk);
            continue;
        }
        const ListedEntry& listed = level.entries[level.next++];
        if (!NameEntry(walk, level, listed)) {
            // The entry is reported under its folder's name, since its own did not fit.
            walk->nameLength = level.nameEnd;
            return Found(walk, WalkTooLong, 0, 0, entry);
        }
        if (listed.kind != WalkFolder)
            return Found(walk, listed.kind, listed.size, 0, entry);
        // A child folder is not reported itself: its entries follow at once, keeping name order. A
        // folder that cannot be walked is reported under its own name.
        WalkKind kind = EnterFolder(walk, &error);
        if (kind != WalkFolder)
            return Found(walk, kind, 0, error, entry);
    }
    return false;
}

FolderWalk* StartFolderWalk(const char* prefix, ListFolderFunction list, void* context)
{
    size_t length = strlen(prefix);
    // A prefix too long for the name buffer fails the same way as a lack of memory does. calloc
    // leaves depth, budget and levels at zero.
    FolderWalk* walk = length <= WalkLongestName ? static_cast<FolderWalk*>(calloc(1, sizeof(FolderWalk))) : NULL;
    if (walk == NULL)
        return NULL;
    walk->list = list;
    walk->context = context;
    // The name is not terminated here; EnterFolder adds the NUL before listing.
    memcpy(walk->name, prefix, length);
    walk->nameLength = length;
    return walk;
}

void EndFolderWalk(FolderWalk* walk)
{
    if (walk == NULL)
        return;
    // This may run mid-walk, so every level still held is freed first.
    while (walk->depth > 0)
        DropLevel(walk);
    free(walk->levels);
    free(walk);
}
