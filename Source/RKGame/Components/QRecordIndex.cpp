/*
 * Maps 64-bit keys to positions by open addressing: a key's mixed hash picks its first slot, and
 * linear probing steps on from there, wrapping at the end. The capacity is a power of two, so a
 * mask replaces the modulo. Add and Reserve keep the table at most half full and no single key is
 * ever taken out, so a probe may stop at the first unused slot.
 */
#include "Components/QRecordIndex.h"

void FQRecordIndex::Reset()
{
    m_slots.Empty();
    m_num = 0;
}

uint32 FQRecordIndex::SlotOf(uint64 key, uint32 mask)
{
    // keys are an object slot beside a small property index: mixed, so that neighbours spread
    uint64 h = key * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<uint32>(h) & mask;
}

void FQRecordIndex::Reserve(int32 count)
{
    int32 capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > m_slots.Num()) Grow(capacity);
}

void FQRecordIndex::Grow(int32 capacity)
{
    TArray<FSlot> old = std::move(m_slots);
    m_slots.Reset();
    m_slots.SetNum(capacity);
    const uint32 mask = static_cast<uint32>(capacity - 1);
    for (const FSlot& slot : old)
    {
        if (!slot.bUsed) continue;
        uint32 at = SlotOf(slot.key, mask);
        while (m_slots[static_cast<int32>(at)].bUsed) at = (at + 1) & mask;
        m_slots[static_cast<int32>(at)] = slot;
    }
}

const int32* FQRecordIndex::Find(uint64 key) const
{
    if (m_num == 0) return nullptr;
    const uint32 mask = static_cast<uint32>(m_slots.Num() - 1);
    for (uint32 at = SlotOf(key, mask);; at = (at + 1) & mask)
    {
        const FSlot& slot = m_slots[static_cast<int32>(at)];
        if (!slot.bUsed) return nullptr;
        if (slot.key == key) return &slot.position;
    }
}

void FQRecordIndex::Add(uint64 key, int32 position)
{
    // An unused slot must remain or the probe loops would not end. With 16 slots the eighth key
    // fits (16 > 16 is false), the ninth doubles the table to 32.
    if ((m_num + 1) * 2 > m_slots.Num()) Grow(m_slots.IsEmpty() ? 16 : m_slots.Num() * 2);
    const uint32 mask = static_cast<uint32>(m_slots.Num() - 1);
    uint32 at = SlotOf(key, mask);
    while (m_slots[static_cast<int32>(at)].bUsed)
    {
        FSlot& slot = m_slots[static_cast<int32>(at)];
        if (slot.key == key)
        {
            slot.position = position;
            return;
        }
        at = (at + 1) & mask;
    }
    m_slots[static_cast<int32>(at)] = FSlot{key, position, true};
    ++m_num;
}
