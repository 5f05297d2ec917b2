/*
 * Keeps timers in a packed array and runs the due ones against a clock that only Tick advances.
 * Add and RemoveAt keep two indexes in step with the array: handle to slot, and bound object to
 * its handles. Tick picks the earliest due timer, reschedules or removes it, then calls a copy of
 * its delegate, so a callback may set or clear timers, its own included. Handles count up from 1,
 * which leaves 0 to mean none.
 */
#include "Engine/TimerManager.h"

#include <algorithm>

// The pointer holds only until the next Add or RemoveAt, which may move timers within the array.
FTimerManager::FTimer* FTimerManager::Find(FTimerHandle handle)
{
    if (!handle.IsValid()) return nullptr;
    const auto found = m_slotOfHandle.find(handle.m_handle);
    return found != m_slotOfHandle.end() ? &m_timers[found->second] : nullptr;
}

const FTimerManager::FTimer* FTimerManager::Find(FTimerHandle handle) const
{
    return const_cast<FTimerManager*>(this)->Find(handle);
}

void FTimerManager::Add(FTimer&& timer)
{
    m_slotOfHandle[timer.handle] = m_timers.Num();
    if (const void* object = timer.delegate.GetBoundObject()) m_handlesOfObject[object].Add(timer.handle);
    m_timers.Add(std::move(timer));
}

void FTimerManager::Remove(uint64 handle)
{
    // A one-shot has left the array before its callback runs, so the clearing is noted even when
    // the lookup below finds nothing. For a looping timer it stops the catch-up calls still to
    // come in Tick.
    if (handle == m_executingHandle) m_executingCleared = true;
    const auto found = m_slotOfHandle.find(handle);
    if (found != m_slotOfHandle.end()) RemoveAt(found->second);
}

void FTimerManager::RemoveAt(int32 slot)
{
    const uint64 handle = m_timers[slot].handle;
    if (const void* object = m_timers[slot].delegate.GetBoundObject())
    {
        const auto handles = m_handlesOfObject.find(object);
        if (handles != m_handlesOfObject.end())
        {
            handles->second.RemoveSingleSwap(handle);
            if (handles->second.IsEmpty()) m_handlesOfObject.erase(handles);
        }
    }
    m_slotOfHandle.erase(handle);
    const int32 last = m_timers.Num() - 1;
    // Fills the gap with the last timer so no others shift, then repoints that timer's slot:
    // removing slot 1 of 4 moves slot 3 into 1.
    if (slot != last)
    {
        m_timers[slot] = std::move(m_timers[last]);
        m_slotOfHandle[m_timers[slot].handle] = slot;
    }
    m_timers.RemoveAt(last);
}

void FTimerManager::SetTimer(FTimerHandle& handle, FTimerDelegate delegate, float rate, bool bLoop, float firstDelay)
{
    if (handle.IsValid()) ClearTimer(handle);
    if (rate <= 0.0f) return;
    FTimer timer;
    timer.handle = m_nextHandle++;
    timer.delegate = std::move(delegate);
    timer.rate = rate;
    timer.loop = bLoop;
    // A first delay of 0 is due at the current time, so a timer set that way from a callback runs
    // within the same Tick.
    timer.expireTime = m_time + (firstDelay >= 0.0f ? firstDelay : rate);
    timer.status = EStatus::Active;
    timer.order = m_nextOrder++;
    handle.m_handle = timer.handle;
    Add(std::move(timer));
}

FTimerHandle FTimerManager::SetTimerForNextTick(FTimerDelegate delegate)
{
    FTimer timer;
    timer.handle = m_nextHandle++;
    timer.delegate = std::move(delegate);
    timer.rate = 0.0f;
    timer.expireTime = m_time;
    // The timer is already due by time, so Pending is what holds it back: when set from a
    // callback, the scan passes over it until the next Tick turns it Active.
    timer.status = EStatus::Pending;
    timer.order = m_nextOrder++;
    FTimerHandle handle;
    handle.m_handle = timer.handle;
    Add(std::move(timer));
    return handle;
}

void FTimerManager::ClearTimer(FTimerHandle& handle)
{
    if (handle.IsValid()) Remove(handle.m_handle);
    handle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* object)
{
    if (!object) return;
    const auto found = m_handlesOfObject.find(object);
    if (found == m_handlesOfObject.end()) return;
    // A copy, because Remove edits this list and erases it along with its last handle.
    const TArray<uint64> doomed = found->second;
    for (uint64 handle : doomed) Remove(handle);
}

void FTimerManager::PauseTimer(FTimerHandle handle)
{
    FTimer* timer = Find(handle);
    if (!timer || timer->status == EStatus::Paused) return;
    // Keeps the time left rather than a due time, as the clock runs on: due at 5 and paused at 3
    // stores 2, and resuming at 10 makes it due at 12.
    timer->pausedRemaining = std::max(0.0, timer->expireTime - m_time);
    timer->status = EStatus::Paused;
}

void FTimerManager::UnPauseTimer(FTimerHandle handle)
{
    FTimer* timer = Find(handle);
    if (!timer || timer->status != EStatus::Paused) return;
    timer->expireTime = m_time + timer->pausedRemaining;
    timer->status = EStatus::Active;
}

bool FTimerManager::IsTimerActive(FTimerHandle handle) const
{
    const FTimer* timer = Find(handle);
    return timer && timer->status != EStatus::Paused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle handle) const
{
    const FTimer* timer = Find(handle);
    return timer && timer->status == EStatus::Paused;
}

bool FTimerManager::IsTimerPending(FTimerHandle handle) const
{
    const FTimer* timer = Find(handle);
    return timer && timer->status == EStatus::Pending;
}

bool FTimerManager::TimerExists(FTimerHandle handle) const { return Find(handle) != nullptr; }

float FTimerManager::GetTimerRate(FTimerHandle handle) const
{
    const FTimer* timer = Find(handle);
    return timer ? timer->rate : -1.0f;
}

float FTimerManager::GetTimerElapsed(FTimerHandle handle) const
{
    const FTimer* timer = Find(handle);
    if (!timer) return -1.0f;
    const double remaining = timer->status == EStatus::Paused ? timer->pausedRemaining : timer->expireTime - m_time;
    return static_cast<float>(timer->rate - remaining);
}

float FTimerManager::GetTimerRemaining(FTimerHandle handle) const
{
    const FTimer* timer = Find(handle);
    if (!timer) return -1.0f;
    return static_cast<float>(timer->status == EStatus::Paused ? timer->pausedRemaining : timer->expireTime - m_time);
}

void FTimerManager::Tick(float deltaTime)
{
    m_time += deltaTime;
    // next-tick timers become due now
    for (FTimer& timer : m_timers)
    {
        if (timer.status == EStatus::Pending) timer.status = EStatus::Active;
    }
    for (;;)
    {
        // the earliest due timer; equal times in the order they were set
        int32 next = INDEX_NONE;
        for (int32 i = 0; i < m_timers.Num(); ++i)
        {
            const FTimer& timer = m_timers[i];
            if (timer.status != EStatus::Active || timer.expireTime > m_time) continue;
            if (next == INDEX_NONE || timer.expireTime < m_timers[next].expireTime ||
                (timer.expireTime == m_timers[next].expireTime && timer.order < m_timers[next].order))
            {
                next = i;
            }
        }
        if (next == INDEX_NONE) break;

        FTimer& due = m_timers[next];
        int32 calls = 1;
        if (due.loop && due.rate > 0.0f)
        {
            // One call for the due time plus one for each further full period: due at 1.0 with
            // rate 0.5 and the clock at 2.2 gives 1 + 2 = 3 calls. The due time then moves to 2.5,
            // past the clock, so the scan doesn't pick it again in this Tick.
            calls = 1 + static_cast<int32>((m_time - due.expireTime) / due.rate);
        }
        // Copied out, as RemoveAt or a callback that sets timers can leave the reference stale.
        const uint64 handle = due.handle;
        FTimerDelegate delegate = due.delegate;  // the timer may be cleared or reset by its own call
        const bool loop = due.loop;
        const float rate = due.rate;
        if (loop)
        {
            due.expireTime += static_cast<double>(calls) * rate;
        }
        else
        {
            RemoveAt(next);
        }
        m_executingHandle = handle;
        m_executingCleared = false;
        for (int32 i = 0; i < calls && !m_executingCleared; ++i)
        {
            if (!delegate.IsBound())
            {
                Remove(handle);  // its object is gone
                break;
            }
            delegate.Execute();
        }
        m_executingHandle = 0;
    }
}
