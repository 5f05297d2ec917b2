// TFlatMap: values by key in one table of slots side by side (a power of two, at most half of them
// used, probed in a row), so that a look-up reads a slot's line where TMap reads its bucket, its node
// and its pair. For indexes asked many times a frame. Entries are only added or replaced; the whole
// map is emptied at once. It cannot be walked, so nothing can come to depend on its order.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Templates/TypeHash.h"

#include <utility>

// The bits a key is spread from: its type hash; a 64-bit key whole, as its type hash folds the halves
// (an object slot beside a small index would collide with its neighbours).
template <typename K>
inline uint64 FlatMapKeyBits(const K& key)
{
    return GetTypeHash(key);
}
inline uint64 FlatMapKeyBits(uint64 key)
{
    return key;
}

template <typename K, typename V>
class TFlatMap
{
public:
    bool IsEmpty() const { return m_num == 0; }
    int32 Num() const { return m_num; }
    // Lets the storage go: the map is built again from nothing.
    void Reset()
    {
        m_slots.Empty();
        m_num = 0;
    }
    // Room for count entries without growing.
    void Reserve(int32 count)
    {
        int32 capacity = MinCapacity;
        while (capacity < count * 2) capacity *= 2;
        if (capacity > m_slots.Num()) Grow(capacity);
    }
    const V* Find(const K& key) const
    {
        if (m_num == 0) return nullptr;
        const uint32 mask = static_cast<uint32>(m_slots.Num() - 1);
        for (uint32 at = SlotOf(key, mask);; at = (at + 1) & mask)
        {
            const FSlot& slot = m_slots[static_cast<int32>(at)];
            if (!slot.bUsed) return nullptr;
            if (slot.Key == key) return &slot.Value;
        }
    }
    V* Find(const K& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
    bool Contains(const K& key) const { return Find(key) != nullptr; }
    // Adds the entry, or replaces the value of the key's entry.
    V& Add(const K& key, const V& value)
    {
        if ((m_num + 1) * 2 > m_slots.Num()) Grow(m_slots.IsEmpty() ? MinCapacity : m_slots.Num() * 2);
        const uint32 mask = static_cast<uint32>(m_slots.Num() - 1);
        uint32 at = SlotOf(key, mask);
        for (; m_slots[static_cast<int32>(at)].bUsed; at = (at + 1) & mask)
        {
            FSlot& slot = m_slots[static_cast<int32>(at)];
            if (slot.Key == key) return slot.Value = value;
        }
        FSlot& slot = m_slots[static_cast<int32>(at)];
        slot = FSlot{key, value, true};
        ++m_num;
        return slot.Value;
    }

private:
    static constexpr int32 MinCapacity = 16;
    struct FSlot
    {
        K Key{};
        V Value{};
        bool bUsed = false;
    };
    static uint32 SlotOf(const K& key, uint32 mask)
    {
        // mixed, so that keys that differ in a few low bits spread over the table
        uint64 h = FlatMapKeyBits(key) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        return static_cast<uint32>(h) & mask;
    }
    void Grow(int32 capacity)
    {
        TArray<FSlot> old = std::move(m_slots);
        m_slots.Reset();
        m_slots.SetNum(capacity);
        const uint32 mask = static_cast<uint32>(capacity - 1);
        for (const FSlot& slot : old)
        {
            if (!slot.bUsed) continue;
            uint32 at = SlotOf(slot.Key, mask);
            while (m_slots[static_cast<int32>(at)].bUsed) at = (at + 1) & mask;
            m_slots[static_cast<int32>(at)] = slot;
        }
    }

    TArray<FSlot> m_slots;
    int32 m_num = 0;
};
