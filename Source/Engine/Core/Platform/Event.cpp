/*
 * Builds the event from a flag under a mutex and a condition variable; Wait tests the flag, not
 * the wake-up, so a Trigger that comes before the wait still counts.
 */
#include "Core/Platform/Event.h"

#include <chrono>

void FEvent::Trigger()
{
    {
        std::lock_guard lock(m_mutex);
        m_triggered = true;
    }
    if (m_manualReset) m_condition.notify_all();
    else m_condition.notify_one();
}

void FEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_triggered = false;
}

bool FEvent::Wait(uint32 waitTimeMs)
{
    std::unique_lock lock(m_mutex);
    const auto isTriggered = [this] { return m_triggered; };
    if (waitTimeMs == WaitForever)
    {
        m_condition.wait(lock, isTriggered);
    }
    else if (!m_condition.wait_for(lock, std::chrono::milliseconds(waitTimeMs), isTriggered))
    {
        return false;
    }
    // Cleared while the lock is still held, so one trigger cannot let two waiters through.
    if (!m_manualReset) m_triggered = false;
    return true;
}
