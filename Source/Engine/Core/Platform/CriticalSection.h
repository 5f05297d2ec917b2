// The engine's mutex. Recursive, as the engine's is on every platform: a thread that holds it may
// take it again (code written against the engine relies on that), and must release it as often.
#pragma once

#include <mutex>

class FCriticalSection
{
public:
    FCriticalSection() = default;
    FCriticalSection(const FCriticalSection&) = delete;
    FCriticalSection& operator=(const FCriticalSection&) = delete;

    void Lock() { m_mutex.lock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    void Unlock() { m_mutex.unlock(); }

    // BasicLockable, for std::lock_guard and std::condition_variable_any
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex m_mutex;
};
