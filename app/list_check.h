// A checksum list checked off the window thread. A worker thread reads the
// list through the checker (checksum_check.h), hashes the files it names, each
// by its name relative to the list's folder, and never one whose name reaches
// past the local files (listed_name.h), and posts what it finds to the window:
// rows as lines are read, verdicts as files are hashed, how far a large file
// is, and the end. Each message carries the check's generation; the window
// drops those of a check that is not its current one. Verdicts are gathered
// and posted every few tens of milliseconds, so however fast lines go by, the
// window's queue holds a few messages at most.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "checksum_check.h"
#include "result_rows.h"

enum {
    // wParam generation; lParam a RowBlock*: the next rows, one per line with
    // an entry, in order. The window keeps the block or frees it.
    WM_APP_CHECK_ROWS = WM_APP + 0x50,
    // lParam a CheckProgress*, which the window frees with FreeCheckProgress.
    WM_APP_CHECK_VERDICTS,
    // lParam row * CheckPercentSteps + percent: the file of that row is this far.
    WM_APP_CHECK_PERCENT,
    // lParam a CheckProgress* with the last verdicts and the final counts; the last message.
    WM_APP_CHECK_ENDED,
};

// A window keeps at most this many rows; lines past them are still checked
// and counted in the summary.
enum { MostShownRows = 1 << 20, CheckPercentSteps = 128 };

enum { OkAsText = 1 };   // RowVerdict.detail of an OK: a report's typed text matched, not the file it names

struct RowVerdict {
    uint32_t row;
    uint8_t verdict;         // a LineVerdict
    uint8_t detail;          // VerdictRefused: the ListedNameKind; VerdictOk: OkAsText or 0
};

struct CheckProgress {
    CheckSummary summary;    // the counts so far
    uint32_t hashingRow;     // the first row of the file being hashed now
    DWORD listError;         // the checksum file could not be opened or read: the system's code
    bool rowsCut;            // more lines than MostShownRows
    uint32_t count;
    RowVerdict verdicts[RowBlockRows];
};

// Starts checking the list at `path` for `window`; false when the worker
// could not start.
bool StartListCheck(HWND window, const wchar_t* path, WPARAM generation);
// After WM_APP_CHECK_ENDED: lets the worker's thread go.
void FinishListCheck();
// When the window goes: stops the worker at once, waits for it, and frees
// what it posted that is still queued.
void EndListCheck(HWND window);
void FreeCheckProgress(CheckProgress* progress);
