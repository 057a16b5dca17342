#include "file_job.h"
#include <stdlib.h>
#include <string.h>
#include "hash_job.h"

enum { PercentNotYet = 0xFF, LastProgressPercent = 99 };

// Owned by the job: made by the window thread before the job starts, then only
// read, except each row's lastPercent, which only that row's calls write.
// Freed by the job's last call.
struct FileJobContext {
    HWND window;
    WPARAM generation;
    FileSource source;
    uint8_t lastPercent[DigestCount];
};

// The window thread's own view of the job.
static HashJob* RunningJob;
static WPARAM CurrentGeneration;
// Whether some box shows a result of the running job.
static bool ResultShown;

// Posts a row's progress only when its whole percent moves, so a large file
// sends each box at most a hundred messages. 100 % waits for the result.
static void PostProgress(void* context, uint32_t row, uint64_t bytesDone)
{
    FileJobContext* job = static_cast<FileJobContext*>(context);
    uint64_t percent = job->source.size == 0 ? 0 : bytesDone * 100 / job->source.size;
    if (percent > LastProgressPercent)
        percent = LastProgressPercent;
    if (percent == job->lastPercent[row])
        return;
    job->lastPercent[row] = uint8_t(percent);
    PostMessageW(job->window, WM_APP_FILE_PROGRESS, job->generation, MAKELPARAM(row, percent));
}

static void PostResult(void* context, uint32_t row, const char* hex)
{
    FileJobContext* job = static_cast<FileJobContext*>(context);
    FileResult* result = static_cast<FileResult*>(malloc(sizeof(FileResult)));
    if (result == NULL)
        return;
    result->row = row;
    strncpy(result->hex, hex, LongestDigestHex);
    result->hex[LongestDigestHex] = 0;
    if (!PostMessageW(job->window, WM_APP_FILE_RESULT, job->generation, reinterpret_cast<LPARAM>(result)))
        free(result);
}

static void PostEnd(void* context, HashJobStatus status, uint32_t error)
{
    FileJobContext* job = static_cast<FileJobContext*>(context);
    if (status != HashJobCancelled) {
        // A failed read always carries a reason, even one the system left out.
        LPARAM reason = status == HashJobCompleted      ? 0
                        : status == HashJobInputChanged ? FileChangedReason
                        : error != 0                    ? error
                                                        : ERROR_READ_FAULT;
        PostMessageW(job->window, WM_APP_FILE_ENDED, job->generation, reason);
    }
    CloseFileSource(&job->source);
    free(job);
}

DWORD StartFileJob(HWND window, FileSource source)
{
    FileJobContext* context = static_cast<FileJobContext*>(malloc(sizeof(FileJobContext)));
    if (context == NULL)
        return ERROR_NOT_ENOUGH_MEMORY;
    context->window = window;
    context->generation = CurrentGeneration + 1;
    context->source = source;
    memset(context->lastPercent, PercentNotYet, sizeof context->lastPercent);
    HashJobSettings settings = {};
    settings.read = ReadFileSource;
    settings.readAt = ReadFileSourceAt;
    settings.unchanged = FileSourceUnchanged;
    settings.source = &context->source;
    settings.expectedSize = source.size;
    settings.rows = AllDigestRows;
    settings.listener = {context, PostProgress, PostResult, PostEnd};
    HashJob* job = StartHashJob(&settings);
    if (job == NULL) {
        free(context);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    CancelFileJob();
    RunningJob = job;
    CurrentGeneration = context->generation;
    ResultShown = false;
    return 0;
}

void CancelFileJob()
{
    CurrentGeneration++;
    if (RunningJob == NULL)
        return;
    CancelHashJob(RunningJob);
    ReleaseHashJob(RunningJob);
    RunningJob = NULL;
}

bool FileJobRunning() { return RunningJob != NULL; }

bool IsCurrentFileJob(WPARAM generation) { return RunningJob != NULL && generation == CurrentGeneration; }

static void FreeFileResult(FileResult* result) { free(result); }

// After the running job's WM_APP_FILE_ENDED.
static void FinishFileJob()
{
    // Its last call has posted the end and is returning: this wait is short.
    WaitHashJob(RunningJob);
    RunningJob = NULL;
}

FileNews ReadFileJobMessage(UINT message, WPARAM generation, LPARAM value)
{
    FileNews news = {};
    bool current = IsCurrentFileJob(generation);
    switch (message) {
    case WM_APP_FILE_PROGRESS:
        if (current) {
            news.kind = FileNewsProgress;
            news.row = LOWORD(value) % DigestCount;
            news.percent = HIWORD(value);
        }
        break;
    case WM_APP_FILE_RESULT: {
        FileResult* result = reinterpret_cast<FileResult*>(value);
        if (current) {
            ResultShown = true;
            news.kind = FileNewsResult;
            news.row = int(result->row % DigestCount);
            strncpy(news.hex, result->hex, LongestDigestHex);
        }
        FreeFileResult(result);
        break;
    }
    case WM_APP_FILE_ENDED:
        if (current) {
            FinishFileJob();
            news.kind = value == 0 ? FileNewsNone : ResultShown ? FileNewsMd2Missing : FileNewsRefused;
            news.reason = DWORD(value);
        }
        break;
    }
    return news;
}

void EndFileJobs(HWND window)
{
    CurrentGeneration++;
    if (RunningJob != NULL) {
        CancelHashJob(RunningJob);
        WaitHashJob(RunningJob);
        RunningJob = NULL;
    }
    MSG message;
    while (PeekMessageW(&message, window, WM_APP_FILE_RESULT, WM_APP_FILE_RESULT, PM_REMOVE))
        FreeFileResult(reinterpret_cast<FileResult*>(message.lParam));
}
