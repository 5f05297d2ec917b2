// A flag threads wait on. Auto-reset: Trigger lets exactly one waiter through (or the next one to
// wait, when nobody waits yet) and the flag falls again. Manual-reset: Trigger lets every waiter
// through, now and later, until Reset.
// Get one from FPlatformProcess::GetSynchEventFromPool and give it back with ReturnSynchEventToPool.
#pragma once

#include "Core/CoreTypes.h"

#include <condition_variable>
#include <mutex>

class FEvent
{
public:
    static constexpr uint32 WaitForever = MAX_uint32;

    explicit FEvent(bool bIsManualReset) : m_manualReset(bIsManualReset) {}
    FEvent(const FEvent&) = delete;
    FEvent& operator=(const FEvent&) = delete;

    void Trigger();
    void Reset();
    // True when triggered within waitTimeMs milliseconds (0 only looks); false on timeout.
    bool Wait(uint32 waitTimeMs);
    bool Wait() { return Wait(WaitForever); }
    bool IsManualReset() const { return m_manualReset; }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    const bool m_manualReset;
    bool m_triggered = false;
};
