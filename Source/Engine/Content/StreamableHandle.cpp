/*
 * Cancels a request by dropping its completion, and turns the weak references it gathered into
 * plain pointers, null for objects since destroyed.
 */
#include "Content/StreamableHandle.h"

void FStreamableHandle::CancelHandle()
{
    if (m_completed) return;
    m_canceled = true;
    m_completion = nullptr;
}

void FStreamableHandle::GetLoadedAssets(TArray<UObject*>& outAssets) const
{
    outAssets.Reset();
    for (const TWeakObjectPtr<UObject>& loaded : m_loaded) outAssets.Add(loaded.Get());
}

UObject* FStreamableHandle::GetLoadedAsset() const
{
    return m_loaded.IsEmpty() ? nullptr : m_loaded[0].Get();
}
