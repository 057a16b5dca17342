// The one worker thread of a window that shows a results list (the verify
// window, the list window): a thread that owns its record and a cancel event
// that the window sets when the list goes. The window waits for the thread's
// end, then frees what the thread posted that is still queued.
#pragma once
#include <windows.h>
#include "job_threads.h"

struct WindowWorker {
    JobThread* thread;
    HANDLE cancel;           // manual reset: set by the window, seen by the worker
};

// The cancel event, before the worker's record that holds it is made; false
// when the system has none to give.
bool OpenWindowWorker(WindowWorker* worker);
// Starts the thread; false (and the event closed) when it cannot start.
bool StartWindowWorker(WindowWorker* worker, JobThreadFunction run, void* argument);
// After the worker's last message: lets its thread go.
void FinishWindowWorker(WindowWorker* worker);
// When the window goes: stops the worker at once, waits for it, and hands each
// message from `first` to `last` still queued for `window` to `freeQueued`.
void EndWindowWorker(WindowWorker* worker, HWND window, UINT first, UINT last, void (*freeQueued)(const MSG& message));

bool WorkerCancelled(HANDLE cancel);
