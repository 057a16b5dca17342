// The files of the list window, hashed off the window thread. A worker names
// the files, the given ones and those under the given folders, walked as
// folder_walk.h walks them (sorted, links and junctions not followed), each
// relative to the common folder, and posts them as rows; then a crew of
// hashers, one per processor, takes the files one after another, each through
// the hash job as a single file is hashed (worker_hash.h), and posts their
// results. Each message carries the list's generation; the window drops those
// of a list that is not its current one.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "digest.h"
#include "result_rows.h"

enum {
    // wParam generation; lParam a RowBlock*: the next rows, with their sizes.
    WM_APP_LIST_ROWS = WM_APP + 0x60,
    // lParam a ListResults*, which the window frees with FreeListResults.
    WM_APP_LIST_RESULTS,
    // lParam row * ListPercentSteps + percent: the file of that row is this far.
    WM_APP_LIST_PERCENT,
    // lParam 1 when there were more files than a list holds; the last message.
    WM_APP_LIST_ENDED,
};

// A list holds at most MostListedFiles rows; results are posted at most
// ResultsPerPost at a time, every PostInterval milliseconds.
enum { MostListedFiles = 1 << 18, ListPercentSteps = 128, ResultsPerPost = 64 };
enum { ListHexCapacity = AlgorithmCount * (LongestAlgorithmHex + 1) };

// A row's state once it is known (ResultRow.state; RowWaiting before).
enum ListRowState : uint8_t {
    ListRowHashed,
    ListRowUnreadable,       // the file could not be opened or read: `error` says why
    ListRowLink,             // a link or a junction found in a folder: not followed
    ListRowFolderUnreadable, // a folder that could not be listed: `error` says why
    ListRowLooped,           // a folder that is one of those it lies in: not walked again
    ListRowTooLarge,         // a folder with more entries than a walk keeps
    ListRowNotOpened,        // a device's name: `detail` is its ListedNameKind
};

struct ListResult {
    uint32_t row;
    uint32_t error;          // of ListRowUnreadable and ListRowFolderUnreadable
    uint8_t state;
    uint8_t detail;
    // The results of the chosen algorithms in row order, uppercase hex, one
    // after the other (each DigestHexLength digits), NUL-terminated.
    char hex[ListHexCapacity];
};

struct ListResults {
    uint32_t count;
    ListResult results[ResultsPerPost];
};

// The full path of each given file or folder (a table and the paths in one
// block, which the caller frees) and their common folder (up to its last
// backslash, or empty when they share none), `capacity` units at most: the
// names of the rows are relative to it. NULL when a path cannot be had, with
// the system's reason in *error.
wchar_t** FullGivenPaths(const wchar_t* const* paths, uint32_t count, wchar_t* common, uint32_t capacity,
                         DWORD* error);

// Starts naming and hashing the files at `paths` (full paths, `count` of
// them) with the algorithms `rows` (bit r: row r of DigestTable) for `window`;
// false when the worker could not start.
bool StartListHash(HWND window, const wchar_t* const* paths, uint32_t count, const wchar_t* common, uint32_t rows,
                   WPARAM generation);
// After WM_APP_LIST_ENDED: lets the worker's thread go.
void FinishListHash();
// When the list goes: stops the worker and its hashers at once, waits for
// them, and frees what they posted that is still queued.
void EndListHash(HWND window);
void FreeListResults(ListResults* results);
