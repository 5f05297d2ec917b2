// TSet: a hash set that iterates in insertion order, like TMap.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Templates/TypeHash.h"

#include <unordered_map>

// Holds each item once in a dense array and maps it to its array position through a hash index.
// Add is the one way in and Remove closes the gap it leaves, so index and array agree after both.
// Union, Intersect and Difference build a fresh set from Add and Contains, leaving their operands
// unchanged.
template <typename T>
class TSet
{
public:
    using ElementType = T;

    TSet() = default;
    TSet(std::initializer_list<T> init) { for (const T& item : init) Add(item); }
    explicit TSet(const TArray<T>& items) { Append(items); }

    int32 Num() const { return m_items.Num(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    void Empty(int32 slack = 0) { m_items.Empty(slack); m_index.clear(); }
    void Reset() { Empty(); }
    void Reserve(int32 count) { m_items.Reserve(count); }

    // Adds the item unless present; reports whether it was present already.
    void Add(const T& item, bool* bIsAlreadyInSet = nullptr)
    {
        // Tested first because m_items.Add below runs before emplace could refuse a duplicate, and
        // a second copy would land in the array.
        const bool present = Contains(item);
        if (bIsAlreadyInSet) *bIsAlreadyInSet = present;
        if (present) return;
        m_index.emplace(item, m_items.Add(item));
    }
    void Emplace(const T& item) { Add(item); }
    void Append(const TArray<T>& items) { for (const T& item : items) Add(item); }
    void Append(const TSet& items) { for (const T& item : items) Add(item); }
    bool Contains(const T& item) const { return m_index.find(item) != m_index.end(); }
    const T* Find(const T& item) const
    {
        auto it = m_index.find(item);
        return it == m_index.end() ? nullptr : &m_items[it->second];
    }
    int32 Remove(const T& item)
    {
        auto it = m_index.find(item);
        if (it == m_index.end()) return 0;
        // Copied out since the erase invalidates the iterator. Positions above then drop by one,
        // so removing 0 turns 1 and 2 into 0 and 1.
        const int32 index = it->second;
        m_index.erase(it);
        m_items.RemoveAt(index);
        for (auto& entry : m_index)
        {
            if (entry.second > index) --entry.second;
        }
        return 1;
    }

    TArray<T> Array() const { return m_items; }
    // Own items come first, then those only in other: {1,2} and {2,3} give 1, 2, 3.
    TSet Union(const TSet& other) const { TSet result(*this); result.Append(other); return result; }
    TSet Intersect(const TSet& other) const
    {
        TSet result;
        for (const T& item : m_items) if (other.Contains(item)) result.Add(item);
        return result;
    }
    TSet Difference(const TSet& other) const
    {
        TSet result;
        for (const T& item : m_items) if (!other.Contains(item)) result.Add(item);
        return result;
    }
    bool Includes(const TSet& other) const
    {
        for (const T& item : other) if (!Contains(item)) return false;
        return true;
    }
    // Items are unique, so equal counts plus inclusion one way means the same items, in whatever
    // order.
    bool operator==(const TSet& other) const { return Num() == other.Num() && Includes(other); }

    // Const only: an item changed in place would no longer match its key in m_index.
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    TArray<T> m_items;
    std::unordered_map<T, int32, FTypeHashFunctor> m_index;
};
