// TMulticastDelegate<void(Args...)>: a list of listeners called together, the engine's events
// ("health changed", "level loaded"). Each Add returns a handle for Remove; RemoveAll drops every
// listener of an object.
//
// Broadcast calls the listeners from the most recently added to the first added; game code relies on
// that order. A listener may add, remove or clear listeners while a broadcast runs: a removed one is
// not called afterwards, one added is first called by the next broadcast. Listeners whose object died
// (shared-pointer and object-model bindings) are skipped and dropped from the list.
//
// Not thread-safe: add, remove and broadcast on one thread.
#pragma once

#include "Core/Delegates/Delegate.h"

#include <memory>
#include <vector>

template <typename Signature>
class TMulticastDelegate;

template <typename... Args>
class TMulticastDelegate<void(Args...)>
{
public:
    using FDelegate = TDelegate<void(Args...)>;

    TMulticastDelegate() = default;
    TMulticastDelegate(const TMulticastDelegate& other) { CopyFrom(other); }
    TMulticastDelegate& operator=(const TMulticastDelegate& other)
    {
        if (this != &other)
        {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    TMulticastDelegate(TMulticastDelegate&&) = default;
    TMulticastDelegate& operator=(TMulticastDelegate&&) = default;

    // adding; an unbound delegate is not added and gives an invalid handle
    FDelegateHandle Add(const FDelegate& delegate)
    {
        if (!delegate.IsBound()) return FDelegateHandle();
        CompactIfIdle();
        m_entries.push_back(std::make_unique<FEntry>(FEntry{delegate, false}));
        return delegate.GetHandle();
    }
    template <typename... Params>
    FDelegateHandle AddStatic(Params&&... params) { return Add(FDelegate::CreateStatic(std::forward<Params>(params)...)); }
    template <typename... Params>
    FDelegateHandle AddLambda(Params&&... params) { return Add(FDelegate::CreateLambda(std::forward<Params>(params)...)); }
    template <typename... Params>
    FDelegateHandle AddRaw(Params&&... params) { return Add(FDelegate::CreateRaw(std::forward<Params>(params)...)); }
    template <typename... Params>
    FDelegateHandle AddSP(Params&&... params) { return Add(FDelegate::CreateSP(std::forward<Params>(params)...)); }
    template <typename... Params>
    FDelegateHandle AddThreadSafeSP(Params&&... params) { return Add(FDelegate::CreateSP(std::forward<Params>(params)...)); }
    template <typename... Params>
    FDelegateHandle AddSPLambda(Params&&... params) { return Add(FDelegate::CreateSPLambda(std::forward<Params>(params)...)); }
    template <typename... Params>
    FDelegateHandle AddUObject(Params&&... params) { return Add(FDelegate::CreateUObject(std::forward<Params>(params)...)); }
    template <typename... Params>
    FDelegateHandle AddWeakLambda(Params&&... params) { return Add(FDelegate::CreateWeakLambda(std::forward<Params>(params)...)); }
    template <typename UserClass>
    FDelegateHandle AddUFunction(UserClass* object, const FName& functionName)
    {
        return Add(FDelegate::CreateUFunction(object, functionName));
    }

    // removing
    // Reports whether a listener had that handle.
    bool Remove(FDelegateHandle handle)
    {
        if (!handle.IsValid()) return false;
        return RemoveWhere([&](const FDelegate& delegate) { return delegate.GetHandle() == handle; }, true) > 0;
    }
    // Removes every listener bound to object; returns how many.
    template <typename UserClass>
    int32 RemoveAll(const UserClass* object)
    {
        const void* key = FDelegateObjectLiveness::GetObjectKey(object);
        if (!key) return 0;
        return RemoveWhere([key](const FDelegate& delegate) { return delegate.GetBoundObject() == key; }, false);
    }
    void Clear()
    {
        RemoveWhere([](const FDelegate&) { return true; }, false);
    }

    // state
    bool IsBound() const
    {
        for (const auto& entry : m_entries)
        {
            if (!entry->bRemoved && entry->delegate.IsBound()) return true;
        }
        return false;
    }
    template <typename UserClass>
    bool IsBoundToObject(const UserClass* object) const
    {
        for (const auto& entry : m_entries)
        {
            if (!entry->bRemoved && entry->delegate.IsBoundToObject(object)) return true;
        }
        return false;
    }
    // Live listeners, not counting removed or lapsed ones.
    int32 Num() const
    {
        int32 count = 0;
        for (const auto& entry : m_entries) count += (!entry->bRemoved && entry->delegate.IsBound()) ? 1 : 0;
        return count;
    }

    // calling
    void Broadcast(Args... args) const
    {
        ++m_broadcastDepth;
        // Entries are heap-allocated and only flagged during a broadcast, so the one being called
        // stays put while listeners add or remove others; additions land past the starting count.
        for (SIZE_T i = m_entries.size(); i-- > 0;)
        {
            const FEntry& entry = *m_entries[i];
            if (entry.bRemoved) continue;
            if (!entry.delegate.IsBound()) continue;  // lapsed; compacted below
            entry.delegate.Execute(args...);
        }
        --m_broadcastDepth;
        CompactIfIdle();
    }

protected:
    struct FEntry
    {
        FDelegate delegate;
        bool bRemoved = false;
    };

    // Removes (or, during a broadcast, flags) the listeners matching the predicate; stops after the
    // first when firstOnly. Returns how many were removed.
    template <typename Predicate>
    int32 RemoveWhere(Predicate predicate, bool firstOnly)
    {
        int32 removed = 0;
        for (auto& entry : m_entries)
        {
            if (entry->bRemoved || !predicate(entry->delegate)) continue;
            entry->bRemoved = true;
            ++removed;
            if (firstOnly) break;
        }
        CompactIfIdle();
        return removed;
    }

    template <typename Predicate>
    const FDelegate* FindWhere(Predicate predicate) const
    {
        for (const auto& entry : m_entries)
        {
            if (!entry->bRemoved && predicate(entry->delegate)) return &entry->delegate;
        }
        return nullptr;
    }

private:
    void CompactIfIdle() const
    {
        if (m_broadcastDepth > 0) return;
        std::erase_if(m_entries, [](const std::unique_ptr<FEntry>& entry) { return entry->bRemoved || !entry->delegate.IsBound(); });
    }

    void CopyFrom(const TMulticastDelegate& other)
    {
        for (const auto& entry : other.m_entries)
        {
            if (!entry->bRemoved) m_entries.push_back(std::make_unique<FEntry>(FEntry{entry->delegate, false}));
        }
    }

    // Compacting is a side effect of the const Broadcast, hence mutable.
    mutable std::vector<std::unique_ptr<FEntry>> m_entries;
    mutable int32 m_broadcastDepth = 0;
};
