// Where AsyncTask runs its work: the game thread (at its next FGameThreadTasks::Pump) or any worker.
#pragma once

namespace ENamedThreads
{
enum Type
{
    AnyThread,
    GameThread,
    // the engine's finer choices of worker; all of them mean the worker pool here
    AnyBackgroundThreadNormalTask,
    AnyHiPriThreadNormalTask,
    AnyHiPriThreadHiPriTask,
    AnyNormalThreadNormalTask,
};
}
