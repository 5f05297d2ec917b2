/*
 * One set of relaxed atomics serves all stat kinds: the integer holds counts, bytes or
 * nanoseconds, the float the fractional stats, and the call count the cycle scopes. Updates go to
 * the live values. AdvanceFrame copies those into the last-frame fields, and the kind decides
 * whether they restart at zero.
 */
#include "Core/Stats/StatEntry.h"

// A null or empty description falls back to the stat name.
FStatEntry::FStatEntry(const char* statName, const char* description, const char* groupName, EStatKind kind)
    : m_statName(statName), m_description(description && *description ? description : statName), m_groupName(groupName), m_kind(kind)
{
}

bool FStatEntry::IsClearedEveryFrame() const
{
    return m_kind == EStatKind::Cycle || m_kind == EStatKind::DwordCounter || m_kind == EStatKind::FloatCounter;
}

FString FStatEntry::GetValueString() const
{
    switch (m_kind)
    {
    case EStatKind::Cycle:
        return FString::Printf("%.3f ms (%lld calls)", GetCycleSeconds() * 1000.0, static_cast<long long>(GetCallCount()));
    case EStatKind::FloatCounter:
    case EStatKind::FloatAccumulator: return FString::Printf("%.3f", GetFloat());
    case EStatKind::Memory: return FString::Printf("%.2f KB", static_cast<double>(GetInt()) / 1024.0);
    case EStatKind::DwordCounter:
    case EStatKind::DwordAccumulator: break;
    }
    return FString::Printf("%lld", static_cast<long long>(GetInt()));
}

void FStatEntry::AdvanceFrame()
{
    if (IsClearedEveryFrame())
    {
        // Each exchange reads and clears in one step, so an add from another thread lands in this
        // frame or the next and is not lost.
        m_lastFrameInt.store(m_int.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
        m_lastFrameFloat.store(m_float.exchange(0.0, std::memory_order_relaxed), std::memory_order_relaxed);
        m_lastFrameCallCount.store(m_callCount.exchange(0, std::memory_order_relaxed), std::memory_order_relaxed);
    }
    else
    {
        m_lastFrameInt.store(GetInt(), std::memory_order_relaxed);
        m_lastFrameFloat.store(GetFloat(), std::memory_order_relaxed);
        m_lastFrameCallCount.store(GetCallCount(), std::memory_order_relaxed);
    }
}

// Unlike AdvanceFrame, this zeroes accumulators and memory stats too, along with the last-frame
// values.
void FStatEntry::Reset()
{
    m_int.store(0, std::memory_order_relaxed);
    m_float.store(0.0, std::memory_order_relaxed);
    m_callCount.store(0, std::memory_order_relaxed);
    m_lastFrameInt.store(0, std::memory_order_relaxed);
    m_lastFrameFloat.store(0.0, std::memory_order_relaxed);
    m_lastFrameCallCount.store(0, std::memory_order_relaxed);
}
