#include "Core/Platform/TaskGraph.h"

#include "Core/Platform/GameThreadTasks.h"
#include "Core/Platform/PlatformTLS.h"
#include "Core/Platform/WorkerPool.h"

uint32 GGameThreadId = 0;
bool GIsGameThreadIdInitialized = false;

void FTaskGraph::InitGameThread()
{
    const uint32 id = FPlatformTLS::GetCurrentThreadId();
    // Written only when it changes, so a second call from the same thread (a test) races with nothing.
    if (!GIsGameThreadIdInitialized || GGameThreadId != id)
    {
        GGameThreadId = id;
        GIsGameThreadIdInitialized = true;
    }
}

void FTaskGraph::Shutdown()
{
    FWorkerPool::ShutdownGlobal();
    FGameThreadTasks::Reset();
}

bool IsInGameThread()
{
    return !GIsGameThreadIdInitialized || FPlatformTLS::GetCurrentThreadId() == GGameThreadId;
}
