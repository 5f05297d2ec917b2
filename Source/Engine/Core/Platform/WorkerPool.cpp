/*
 * Runs queued tasks on a fixed set of threads, and keeps one process-wide pool that is made on
 * demand. AddTask queues under the mutex and wakes one worker, which takes tasks from the front in
 * Run. Shutdown refuses new tasks, lets the workers empty the queue and joins them.
 */
#include "Core/Platform/WorkerPool.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Platform/PlatformMisc.h"

#include <algorithm>
#include <memory>
#include <pthread.h>
#include <string>

DEFINE_LOG_CATEGORY_STATIC(LogThreadPool, Log, All);

namespace
{
struct FGlobalPool
{
    std::mutex mutex;
    std::unique_ptr<FWorkerPool> pool;
};

FGlobalPool& GlobalPool()
{
    static FGlobalPool global;
    return global;
}
}

FWorkerPool::FWorkerPool(int32 numThreads)
{
    const int32 count = numThreads > 0 ? numThreads : DefaultNumThreads();
    m_threads.Reserve(count);
    for (int32 i = 0; i < count; ++i)
    {
        std::thread& thread = m_threads.Emplace_GetRef([this] { Run(); });
        const std::string name = "Worker " + std::to_string(i);  // at most 15 characters for the kernel
        pthread_setname_np(thread.native_handle(), name.c_str());
    }
}

FWorkerPool::~FWorkerPool() { Shutdown(); }

bool FWorkerPool::AddTask(FTaskFunction&& task)
{
    {
        std::lock_guard lock(m_mutex);
        // Tested before the move, so a refused task is still whole in the caller's hands.
        if (m_stopping) return false;
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void FWorkerPool::Shutdown()
{
    // A worker that joined itself would wait for its own end.
    if (IsInPoolThread())
    {
        UE_LOG(LogThreadPool, Error, "FWorkerPool::Shutdown called from one of its own tasks; shut it down from another thread");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so a worker can't test the flag, miss the change and then sleep
        // through the notify.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
    {
        if (thread.joinable()) thread.join();
    }
    // With no threads left, a second call does nothing, so the destructor may follow an explicit
    // Shutdown.
    m_threads.Empty();
}

int32 FWorkerPool::GetNumQueued() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int32>(m_queue.size());
}

bool FWorkerPool::IsInPoolThread() const
{
    const std::thread::id self = std::this_thread::get_id();
    for (const std::thread& thread : m_threads)
    {
        if (thread.get_id() == self) return true;
    }
    return false;
}

void FWorkerPool::Run()
{
    for (;;)
    {
        FTaskFunction task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping still drains the queue: whoever waits on a queued task's result must get it.
            if (m_queue.empty()) return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Run with the mutex released, so other workers go on and the task itself may call
        // AddTask.
        task();
    }
}

// Leaves one core for the game thread's side: 8 cores give 7 workers, and 1 core still gives 1.
int32 FWorkerPool::DefaultNumThreads() { return std::max(1, FPlatformMisc::NumberOfCores() - 1); }

FWorkerPool& FWorkerPool::Get()
{
    FGlobalPool& global = GlobalPool();
    std::lock_guard lock(global.mutex);
    if (!global.pool) global.pool = std::make_unique<FWorkerPool>();
    return *global.pool;
}

void FWorkerPool::ShutdownGlobal()
{
    std::unique_ptr<FWorkerPool> pool;
    {
        FGlobalPool& global = GlobalPool();
        std::lock_guard lock(global.mutex);
        pool = std::move(global.pool);
    }
    // Outside the lock: the pool's last tasks may still ask for Get().
    pool.reset();
}
