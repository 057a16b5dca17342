// A large file hashed off the window thread. The job's threads never touch a
// control: they post what they have to the window, each message tagged with the
// job's generation. Starting or cancelling a job moves the generation on, so
// whatever an older job still posts is recognised and dropped.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "digest.h"
#include "file_source.h"

enum {
    // wParam generation; lParam MAKELPARAM(row, percent): a row's share of the file taken in.
    WM_APP_FILE_PROGRESS = WM_APP + 0x40,
    // wParam generation; lParam a malloc'd FileResult*, which ReadFileJobMessage frees.
    WM_APP_FILE_RESULT,
    // wParam generation; lParam 0 when every row has reported, else why the rows that
    // did not report have no result: the system's error code of a read that failed
    // part-way, or FileChangedReason. The last message of a job.
    WM_APP_FILE_ENDED,
};

// The file changed before MD2 had read it a second time. No system code says
// so: this is one of the application's own (bit 29 set).
enum : DWORD { FileChangedReason = 0x20000001 };

struct FileResult {
    uint32_t row;                        // of DigestTable
    char hex[LongestDigestHex + 1];
};

// Hashes the opened file with every row on the job's threads, which own the
// source from then on and close it. The results come as each row is done:
// MD2's, read a second time on its own, long after the others'. Cancels the job that ran before, but only
// once this one has started. Returns 0, or an error code when no thread could be
// started (the source is then still the caller's, and the earlier job runs on).
DWORD StartFileJob(HWND window, FileSource source);

// Drops the running job: it stops within a fraction of a second on its own,
// and nothing it posts from now on is current. Returns at once.
void CancelFileJob();

bool FileJobRunning();

// Whether a message's generation is that of the running job.
bool IsCurrentFileJob(WPARAM generation);

// What one of the job's messages asks of the window. An older job's message
// asks nothing.
enum FileNewsKind {
    FileNewsNone,
    FileNewsProgress,   // row has taken in percent of the file
    FileNewsResult,     // row's result: hex
    // The job ended, for reason, before any row had a result: the window goes
    // back to what it showed before the first of the files that ran one after
    // another, and says why.
    FileNewsRefused,
    // MD2 failed, for reason, once others had their results: those stand.
    FileNewsMd2Missing,
};

struct FileNews {
    FileNewsKind kind;
    int row;
    unsigned percent;
    DWORD reason;
    char hex[LongestDigestHex + 1];
};

// Reads one of the job's WM_APP_FILE_* messages on the window thread: drops an
// older job's, frees the result it carries, and lets the job's threads go after
// its end.
FileNews ReadFileJobMessage(UINT message, WPARAM generation, LPARAM value);

// When the window goes: stops the job, waits for its threads, and frees the
// results still queued for the window.
void EndFileJobs(HWND window);
