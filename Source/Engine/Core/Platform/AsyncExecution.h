// How Async runs its function. The worker pool serves all of them except TaskGraphMainThread, which
// runs on the game thread at its next pump; the engine's "Thread" (a thread of its own) also uses the
// pool here, since nothing in the game waits on such a thread for long.
#pragma once

enum class EAsyncExecution
{
    TaskGraph,
    TaskGraphMainThread,
    Thread,
    ThreadPool,
};
