/*
 * Nested scopes form a per-thread chain in which only the innermost one is counting.
 */
#include "Core/Stats/FrameParts.h"

DEFINE_STAT(STAT_FramePart_Navigation);
DEFINE_STAT(STAT_FramePart_Movement);
DEFINE_STAT(STAT_FramePart_PhysicsQueries);
DEFINE_STAT(STAT_FramePart_PhysicsSimulation);
DEFINE_STAT(STAT_FramePart_Replication);

namespace
{
thread_local FExclusiveCycleCounter* GInnermostExclusiveScope = nullptr;
}

void FExclusiveCycleCounter::Open(FStatEntry* entry)
{
    m_entry = entry;
    m_resumed = StatsPrivate::FScopeClock::Now();
    m_parent = GInnermostExclusiveScope;
    // Bank the parent's time so far. With the parent open from 100 to 200 and a child from 130 to
    // 170, the parent gets 30 + 30 = 60 ticks and the child 40.
    if (m_parent) m_parent->m_ticks += m_resumed - m_parent->m_resumed;
    GInnermostExclusiveScope = this;
}

void FExclusiveCycleCounter::Close()
{
    const int64 now = StatsPrivate::FScopeClock::Now();
    m_entry->AddCycleSample(StatsPrivate::FScopeClock::ToNanoseconds(m_ticks + now - m_resumed));
    GInnermostExclusiveScope = m_parent;
    if (m_parent) m_parent->m_resumed = now;
}
