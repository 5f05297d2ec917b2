// A fresh statistics object and a clock of the test's for the scope: entries, ids and retention start
// empty, creation times are what the test sets. The process-wide object comes back after.
#pragma once

#include "Core/Misc/DateTime.h"
#include "Statistics/QStatistics.h"

class FScopedStatistics
{
public:
    FScopedStatistics()
    {
        m_statistics = NewObject<UQStatistics>(GetTransientPackage());
        m_statistics->AddToRoot();
        m_previous = UQStatistics::SwapInstanceForTests(m_statistics);
        UQStatistics::SetClockForTests([this] { return m_now; });
    }
    ~FScopedStatistics()
    {
        UQStatistics::SetClockForTests(nullptr);
        UQStatistics::SwapInstanceForTests(m_previous);
        m_statistics->RemoveFromRoot();
    }
    FScopedStatistics(const FScopedStatistics&) = delete;
    FScopedStatistics& operator=(const FScopedStatistics&) = delete;

    UQStatistics* operator->() const { return m_statistics; }
    UQStatistics* Get() const { return m_statistics; }
    void Advance(double seconds) { m_now += static_cast<int64>(seconds * UQStatistics::TicksPerSecond); }

    int64 m_now = FDateTime(2027, 1, 1).GetTicks();

private:
    UQStatistics* m_statistics = nullptr;
    UQStatistics* m_previous = nullptr;
};
