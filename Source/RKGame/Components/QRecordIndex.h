// FQRecordIndex: a record's position by a 64-bit key, in one flat table of slots side by side. Every
// player's record array has one, and a property write looks up each player's record in it, so a
// look-up reads one slot (a cache line) where a node-based map reads its bucket, its node and its pair.
// Entries are only added or replaced; the whole index is emptied at once.
#pragma once

#include "Core/CoreMinimal.h"

class FQRecordIndex
{
public:
    bool IsEmpty() const { return m_num == 0; }
    int32 Num() const { return m_num; }
    // Lets the storage go: the index is built again from nothing.
    void Reset();
    // Room for count entries without growing.
    void Reserve(int32 count);
    const int32* Find(uint64 key) const;
    bool Contains(uint64 key) const { return Find(key) != nullptr; }
    // Adds the entry, or replaces the position of the key's entry.
    void Add(uint64 key, int32 position);

private:
    struct FSlot
    {
        uint64 key = 0;
        int32 position = 0;
        bool bUsed = false;
    };
    static uint32 SlotOf(uint64 key, uint32 mask);
    void Grow(int32 capacity);

    TArray<FSlot> m_slots;  // a power of two, at most half of them used
    int32 m_num = 0;
};
