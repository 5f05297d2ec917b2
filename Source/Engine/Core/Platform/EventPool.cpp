/*
 * Lends out events from two free lists, one for each kind, and makes a new event when the wanted
 * list is empty; the caller holds it from Acquire until Release.
 */
#include "Core/Platform/EventPool.h"

FEventPool& FEventPool::Get()
{
    static FEventPool pool;
    return pool;
}

FEventPool::~FEventPool()
{
    // Deletes just the events that were given back; those still lent out are not in the lists.
    for (FEvent* event : m_autoReset) delete event;
    for (FEvent* event : m_manualReset) delete event;
}

FEvent* FEventPool::Acquire(bool bIsManualReset)
{
    {
        std::lock_guard lock(m_mutex);
        TArray<FEvent*>& pooled = bIsManualReset ? m_manualReset : m_autoReset;
        if (!pooled.IsEmpty()) return pooled.Pop();
    }
    return new FEvent(bIsManualReset);
}

void FEventPool::Release(FEvent* event)
{
    if (!event) return;
    // The next owner must not find it already triggered.
    event->Reset();
    std::lock_guard lock(m_mutex);
    (event->IsManualReset() ? m_manualReset : m_autoReset).Add(event);
}

int32 FEventPool::GetNumPooled() const
{
    std::lock_guard lock(m_mutex);
    return m_autoReset.Num() + m_manualReset.Num();
}
