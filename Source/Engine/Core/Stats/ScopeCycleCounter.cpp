#include "Core/Stats/ScopeCycleCounter.h"

#include "Core/Stats/StatsRegistry.h"

FScopeCycleCounter::FScopeCycleCounter(TStatId statId)
{
    if (!statId.IsValidStat() || !FStatsRegistry::IsCycleTimingEnabled()) return;
    m_entry = statId.GetEntry();
    m_start = std::chrono::steady_clock::now();
}

FScopeCycleCounter::~FScopeCycleCounter()
{
    if (!m_entry) return;
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    m_entry->AddCycleSample(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}
