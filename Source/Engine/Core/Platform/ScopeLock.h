// Holds an FCriticalSection for the rest of the scope: FScopeLock lock(&m_criticalSection);
#pragma once

#include "Core/Platform/CriticalSection.h"

class FScopeLock
{
public:
    explicit FScopeLock(FCriticalSection* criticalSection) : m_criticalSection(criticalSection)
    {
        if (m_criticalSection) m_criticalSection->Lock();
    }
    ~FScopeLock() { Unlock(); }
    FScopeLock(const FScopeLock&) = delete;
    FScopeLock& operator=(const FScopeLock&) = delete;

    // Releases early; the destructor then does nothing.
    void Unlock()
    {
        if (m_criticalSection)
        {
            m_criticalSection->Unlock();
            m_criticalSection = nullptr;
        }
    }

private:
    FCriticalSection* m_criticalSection;
};
