/*
 * Keeps one locked queue that Post appends to and Pump and Reset empty. Both swap the whole queue
 * into a local one under the lock and let go of it before tasks run or are destroyed.
 */
#include "Core/Platform/GameThreadTasks.h"

#include "Core/Misc/AssertionMacros.h"
#include "Core/Platform/TaskGraph.h"

#include <deque>
#include <mutex>

namespace
{
struct FGameThreadQueue
{
    std::mutex mutex;
    std::deque<FTaskFunction> tasks;
};

FGameThreadQueue& Queue()
{
    // Made on first use, so posting works even during static initialization.
    static FGameThreadQueue queue;
    return queue;
}
}

void FGameThreadTasks::Post(FTaskFunction&& task)
{
    FGameThreadQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.tasks.push_back(std::move(task));
}

int32 FGameThreadTasks::Pump()
{
    checkf(IsInGameThread(), "FGameThreadTasks::Pump must run on the game thread");
    std::deque<FTaskFunction> batch;
    {
        FGameThreadQueue& queue = Queue();
        std::lock_guard lock(queue.mutex);
        batch.swap(queue.tasks);
    }
    // The lock must be free here: the mutex is not recursive, and a task that posts would lock it
    // again on the same thread.
    for (FTaskFunction& task : batch) task();
    return static_cast<int32>(batch.size());
}

int32 FGameThreadTasks::GetNumPending()
{
    FGameThreadQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return static_cast<int32>(queue.tasks.size());
}

void FGameThreadTasks::Reset()
{
    std::deque<FTaskFunction> dropped;
    {
        FGameThreadQueue& queue = Queue();
        std::lock_guard lock(queue.mutex);
        dropped.swap(queue.tasks);
    }
    // Destroyed outside the lock: what a task owns may post again while it goes.
}
