// The few thread primitives the hash job needs, over the system's own (POSIX
// threads, or Win32 threads with a slim lock and condition variables) rather
// than the C++ runtime's thread library, which would more than double the
// size of the Windows program.
#pragma once
#include <stdint.h>

// A lock and the conditions waited on under it.
struct JobSync;
enum JobSignal { ChunkReadySignal, SlotFreeSignal, Md2Signal, JobSignalCount };

JobSync* CreateJobSync();  // NULL when out of memory
void DestroyJobSync(JobSync* sync);
void LockJobSync(JobSync* sync);
void UnlockJobSync(JobSync* sync);
// With the lock held: releases it, sleeps until woken (or spuriously), retakes it.
void WaitJobSignal(JobSync* sync, JobSignal signal);
// Wakes every thread waiting on `signal`.
void WakeJobSignal(JobSync* sync, JobSignal signal);

struct JobThread;
typedef void (*JobThreadFunction)(void* argument);

// NULL when the thread could not be started.
JobThread* StartJobThread(JobThreadFunction function, void* argument);
// Waits for the thread's end and frees the handle.
void JoinJobThread(JobThread* thread);
// Lets the thread run on alone; frees the handle.
void DetachJobThread(JobThread* thread);

// Processors the system lets this process run on, at least 1.
uint32_t CountJobProcessors();

// Seconds on a clock that only goes forward, from some fixed moment.
double JobClockSeconds();
