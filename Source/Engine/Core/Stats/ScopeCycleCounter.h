// FScopeCycleCounter: times a scope into a cycle stat (SCOPE_CYCLE_COUNTER). It reads the processor's
// time stamp counter on entry and exit (a few cycles, against tens of nanoseconds for a clock call;
// the counter runs at a constant rate here and is turned into nanoseconds once per scope), and does
// nothing for an invalid stat id or while cycle timing is switched off in FStatsRegistry. It is off
// until something that reads the timings switches it on: the scopes sit in the hottest code, and a
// server that nobody profiles should not pay for clock reads nobody looks at.
#pragma once

#include "Core/Stats/StatId.h"

#include <atomic>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#define DAV_STATS_TSC 1
#else
#define DAV_STATS_TSC 0
#endif

namespace StatsPrivate
{
inline std::atomic<bool> GCycleTimingEnabled{false};

// The scope clock: raw ticks, and their length measured once against the steady clock.
struct FScopeClock
{
    static int64 Now()
    {
#if DAV_STATS_TSC
        return static_cast<int64>(__builtin_ia32_rdtsc());
#else
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
    }
    static double NanosecondsPerTick()
    {
        static const double nanosecondsPerTick = MeasureNanosecondsPerTick();
        return nanosecondsPerTick;
    }
    static int64 ToNanoseconds(int64 ticks) { return ticks > 0 ? static_cast<int64>(static_cast<double>(ticks) * NanosecondsPerTick()) : 0; }
    static double MeasureNanosecondsPerTick();
};
}

class FScopeCycleCounter
{
public:
    explicit FScopeCycleCounter(TStatId statId)
    {
        if (!statId.IsValidStat() || !StatsPrivate::GCycleTimingEnabled.load(std::memory_order_relaxed)) return;
        m_entry = statId.GetEntry();
        m_start = StatsPrivate::FScopeClock::Now();
    }
    ~FScopeCycleCounter()
    {
        if (!m_entry) return;
        m_entry->AddCycleSample(StatsPrivate::FScopeClock::ToNanoseconds(StatsPrivate::FScopeClock::Now() - m_start));
    }
    FScopeCycleCounter(const FScopeCycleCounter&) = delete;
    FScopeCycleCounter& operator=(const FScopeCycleCounter&) = delete;

private:
    FStatEntry* m_entry = nullptr;
    int64 m_start = 0;
};
