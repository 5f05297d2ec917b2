// Behind FPlatformProcess::GetSynchEventFromPool: keeps returned events, reset, for the next caller
// that wants the same kind (auto- or manual-reset).
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Platform/Event.h"

#include <mutex>

class FEventPool
{
public:
    static FEventPool& Get();
    ~FEventPool();

    FEvent* Acquire(bool bIsManualReset);
    void Release(FEvent* event);
    // Events waiting for reuse, of both kinds.
    int32 GetNumPooled() const;

private:
    mutable std::mutex m_mutex;
    TArray<FEvent*> m_autoReset;
    TArray<FEvent*> m_manualReset;
};
