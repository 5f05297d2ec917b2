// Worker threads for work that must not hold up the game thread (saving a profile, a QoS ping table,
// asynchronous loads). Tasks run in the order they were added, on whichever worker is free; results
// come back to the game thread through FGameThreadTasks (AsyncTask) or a TFuture (Async).
// The process-wide pool, Get(), has NumberOfCores - 1 threads (at least 1) and is made on first use.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Platform/TaskFunction.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class FWorkerPool
{
public:
    // numThreads 0 means DefaultNumThreads().
    explicit FWorkerPool(int32 numThreads = 0);
    // Shutdown.
    ~FWorkerPool();
    FWorkerPool(const FWorkerPool&) = delete;
    FWorkerPool& operator=(const FWorkerPool&) = delete;

    // False once Shutdown has begun; the task is then left with the caller, not run.
    bool AddTask(FTaskFunction&& task);
    // Stops taking tasks, runs every task already queued, and joins the threads. Idempotent; not from
    // one of this pool's own tasks (logged and refused: a thread cannot join itself).
    void Shutdown();

    int32 GetNumThreads() const { return m_threads.Num(); }
    // Queued and not yet started.
    int32 GetNumQueued() const;
    bool IsInPoolThread() const;

    static int32 DefaultNumThreads();
    // The process-wide pool, made on first use (again after ShutdownGlobal).
    static FWorkerPool& Get();
    // Shuts the process-wide pool down and destroys it. Only when no other thread is using it: at exit,
    // or between tests.
    static void ShutdownGlobal();

private:
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<FTaskFunction> m_queue;
    bool m_stopping = false;
    TArray<std::thread> m_threads;
};
