// Many readers or one writer. Not recursive: a thread holding it must not take it again.
#pragma once

#include <shared_mutex>

class FRWLock
{
public:
    FRWLock() = default;
    FRWLock(const FRWLock&) = delete;
    FRWLock& operator=(const FRWLock&) = delete;

    void ReadLock() { m_mutex.lock_shared(); }
    void ReadUnlock() { m_mutex.unlock_shared(); }
    void WriteLock() { m_mutex.lock(); }
    void WriteUnlock() { m_mutex.unlock(); }

private:
    std::shared_mutex m_mutex;
};
