/*
 * Runs a window's single worker: OpenWindowWorker makes the manual-reset cancel event,
 * StartWindowWorker launches the thread, and FinishWindowWorker or EndWindowWorker joins it and
 * closes the event. EndWindowWorker sets the event first, so the worker stops before the join.
 */
#include "window_worker.h"

bool OpenWindowWorker(WindowWorker* worker)
{
    worker->thread = NULL;
    worker->cancel = CreateEventW(NULL, TRUE, FALSE, NULL);
    return worker->cancel != NULL;
}

bool StartWindowWorker(WindowWorker* worker, JobThreadFunction run, void* argument)
{
    worker->thread = StartJobThread(run, argument);
    if (worker->thread == NULL)
        FinishWindowWorker(worker);
    return worker->thread != NULL;
}

void FinishWindowWorker(WindowWorker* worker)
{
    if (worker->thread != NULL)
        JoinJobThread(worker->thread);
    worker->thread = NULL;
    if (worker->cancel != NULL)
        CloseHandle(worker->cancel);
    worker->cancel = NULL;
}

void EndWindowWorker(WindowWorker* worker, HWND window, UINT first, UINT last, void (*freeQueued)(const MSG& message))
{
    if (worker->cancel != NULL)
        SetEvent(worker->cancel);
    FinishWindowWorker(worker);
    MSG message;
    // The queue is drained only after the join, so the worker can post nothing more after this
    // loop.
    while (PeekMessageW(&message, window, first, last, PM_REMOVE))
        freeQueued(message);
}

bool WorkerCancelled(HANDLE cancel) { return WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0; }
