// Win32 threads with a slim reader/writer lock and condition variables
// (Windows Vista and later).
#include "job_threads.h"
#include <stdlib.h>
#include <windows.h>

struct JobSync {
    SRWLOCK lock;
    CONDITION_VARIABLE signal[JobSignalCount];
};

JobSync* CreateJobSync()
{
    JobSync* sync = static_cast<JobSync*>(malloc(sizeof(JobSync)));
    if (!sync)
        return nullptr;
    InitializeSRWLock(&sync->lock);
    for (int i = 0; i < JobSignalCount; i++)
        InitializeConditionVariable(&sync->signal[i]);
    return sync;
}

void DestroyJobSync(JobSync* sync) { free(sync); }
void LockJobSync(JobSync* sync) { AcquireSRWLockExclusive(&sync->lock); }
void UnlockJobSync(JobSync* sync) { ReleaseSRWLockExclusive(&sync->lock); }
void WaitJobSignal(JobSync* sync, JobSignal signal) { SleepConditionVariableSRW(&sync->signal[signal], &sync->lock, INFINITE, 0); }
void WakeJobSignal(JobSync* sync, JobSignal signal) { WakeAllConditionVariable(&sync->signal[signal]); }

struct JobThread {
    HANDLE handle;
};

// What a new thread is to run: its own record, freed by the thread itself,
// so a detach right after the start cannot pull it away.
struct JobThreadStart {
    JobThreadFunction function;
    void* argument;
};

static DWORD WINAPI RunJobThread(LPVOID record)
{
    // Below the window's thread, so the window answers at once however busy
    // the job keeps every processor.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    JobThreadStart start = *static_cast<JobThreadStart*>(record);
    free(record);
    start.function(start.argument);
    return 0;
}

JobThread* StartJobThread(JobThreadFunction function, void* argument)
{
    JobThread* thread = static_cast<JobThread*>(malloc(sizeof(JobThread)));
    JobThreadStart* start = static_cast<JobThreadStart*>(malloc(sizeof(JobThreadStart)));
    if (thread && start) {
        start->function = function;
        start->argument = argument;
        thread->handle = CreateThread(NULL, 0, RunJobThread, start, 0, NULL);
        if (thread->handle != NULL)
            return thread;
    }
    free(start);
    free(thread);
    return nullptr;
}

void JoinJobThread(JobThread* thread)
{
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    free(thread);
}

void DetachJobThread(JobThread* thread)
{
    CloseHandle(thread->handle);
    free(thread);
}

uint32_t CountJobProcessors()
{
    DWORD_PTR process = 0, system = 0;
    uint32_t count = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        for (; process != 0; process &= process - 1)
            count++;
    return count > 0 ? count : 1;
}

double JobClockSeconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}
