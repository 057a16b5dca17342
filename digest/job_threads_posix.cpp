/*
 * Wraps POSIX mutexes, condition variables and threads in the handles the hash job uses, and reads
 * the processor count and a monotonic clock. A JobSync pairs one mutex with one condition per
 * JobSignal, so waits and wakes name only the signal, and a wait is made with that lock taken.
 * Thread handles are heap records that the join or detach frees.
 */
#include "job_threads.h"
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

struct JobSync {
    pthread_mutex_t lock;
    pthread_cond_t signal[JobSignalCount];
};

JobSync* CreateJobSync()
{
    JobSync* sync = static_cast<JobSync*>(malloc(sizeof(JobSync)));
    if (!sync)
        return nullptr;
    pthread_mutex_init(&sync->lock, nullptr);
    for (int i = 0; i < JobSignalCount; i++)
        pthread_cond_init(&sync->signal[i], nullptr);
    return sync;
}

void DestroyJobSync(JobSync* sync)
{
    for (int i = 0; i < JobSignalCount; i++)
        pthread_cond_destroy(&sync->signal[i]);
    pthread_mutex_destroy(&sync->lock);
    free(sync);
}

void LockJobSync(JobSync* sync) { pthread_mutex_lock(&sync->lock); }
void UnlockJobSync(JobSync* sync) { pthread_mutex_unlock(&sync->lock); }
// pthread_cond_wait may return without a wake, so the caller tests its own condition again in a
// loop.
void WaitJobSignal(JobSync* sync, JobSignal signal) { pthread_cond_wait(&sync->signal[signal], &sync->lock); }
void WakeJobSignal(JobSync* sync, JobSignal signal) { pthread_cond_broadcast(&sync->signal[signal]); }

struct JobThread {
    pthread_t thread;
};

// What a new thread is to run: its own record, freed by the thread itself,
// so a detach right after the start cannot pull it away.
struct JobThreadStart {
    JobThreadFunction function;
    void* argument;
};

static void* RunJobThread(void* record)
{
    // The record is copied and freed before the function runs, so a join or detach right after the
    // start cannot touch it.
    JobThreadStart start = *static_cast<JobThreadStart*>(record);
    free(record);
    start.function(start.argument);
    return nullptr;
}

JobThread* StartJobThread(JobThreadFunction function, void* argument)
{
    JobThread* thread = static_cast<JobThread*>(malloc(sizeof(JobThread)));
    JobThreadStart* start = static_cast<JobThreadStart*>(malloc(sizeof(JobThreadStart)));
    if (thread && start) {
        start->function = function;
        start->argument = argument;
        if (pthread_create(&thread->thread, nullptr, RunJobThread, start) == 0)
            return thread;
    }
    // Reached only on failure; free of a null pointer does nothing, so either allocation may be
    // the one that failed.
    free(start);
    free(thread);
    return nullptr;
}

void JoinJobThread(JobThread* thread)
{
    pthread_join(thread->thread, nullptr);
    free(thread);
}

void DetachJobThread(JobThread* thread)
{
    pthread_detach(thread->thread);
    free(thread);
}

uint32_t CountJobProcessors()
{
    cpu_set_t allowed;
    // The affinity mask counts only the processors this process may run on; when it cannot be
    // read, the online count stands in, and 1 when that fails too.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return (uint32_t)CPU_COUNT(&allowed);
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? (uint32_t)count : 1;
}

double JobClockSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}
