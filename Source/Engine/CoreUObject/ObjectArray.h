// FUObjectArray: every live object by index, with a serial number per slot so that weak pointers can
// tell a dead object from a new one in the same slot. Freed slots are reused.
// Slots live in fixed chunks that never move, so a read (a weak pointer's Get, the collector's walk)
// is a few loads without a lock, from any thread; changes take the lock.
#pragma once

#include "Core/CoreMinimal.h"

#include <atomic>
#include <memory>
#include <mutex>

class UObject;

struct FUObjectItem
{
    std::atomic<UObject*> object{nullptr};
    std::atomic<int32> serialNumber{0};  // 0: no weak pointer has asked yet
};

class FUObjectArray
{
public:
    // No guard on the way: a weak pointer's read is a handful of loads.
    static FUObjectArray& Get()
    {
        if (FUObjectArray* array = s_instance.load(std::memory_order_acquire)) [[likely]] return *array;
        return Create();
    }

    int32 AllocateIndex(UObject* object);
    void FreeIndex(int32 index);
    UObject* GetObject(int32 index) const
    {
        const FUObjectItem* item = FindItem(index);
        return item ? item->object.load(std::memory_order_acquire) : nullptr;
    }
    // The slot's serial number, made on first request.
    int32 GetOrAllocateSerialNumber(int32 index);
    int32 GetSerialNumber(int32 index) const
    {
        const FUObjectItem* item = FindItem(index);
        return item ? item->serialNumber.load(std::memory_order_acquire) : 0;
    }
    bool IsValid(int32 index, int32 serialNumber) const { return serialNumber != 0 && GetObjectIfSerialMatches(index, serialNumber) != nullptr; }
    // The slot's object when the serial still matches, else null: a weak pointer's read.
    UObject* GetObjectIfSerialMatches(int32 index, int32 serialNumber) const
    {
        if (serialNumber == 0) return nullptr;
        const FUObjectItem* item = FindItem(index);
        if (!item || item->serialNumber.load(std::memory_order_acquire) != serialNumber) return nullptr;
        UObject* object = item->object.load(std::memory_order_acquire);
        // freed and reused meanwhile (by another thread): the slot's serial has moved on
        return item->serialNumber.load(std::memory_order_relaxed) == serialNumber ? object : nullptr;
    }
    // one past the highest slot ever used
    int32 GetObjectArrayNum() const { return m_num.load(std::memory_order_acquire); }
    int32 GetObjectArrayNumMinusAvailable() const
    {
        std::lock_guard lock(m_mutex);
        return m_num.load(std::memory_order_relaxed) - m_freeIndices.Num();
    }

private:
    static constexpr int32 ChunkShift = 16;
    static constexpr int32 ChunkSize = 1 << ChunkShift;
    static constexpr int32 MaxChunks = 1 << 14;

    FUObjectArray() = default;
    static FUObjectArray& Create();
    const FUObjectItem* FindItem(int32 index) const
    {
        // a slot below the published count sits in a chunk published before it
        if (static_cast<uint32>(index) >= static_cast<uint32>(m_num.load(std::memory_order_acquire))) return nullptr;
        return &m_chunks[index >> ChunkShift].load(std::memory_order_relaxed)[index & (ChunkSize - 1)];
    }
    FUObjectItem& ItemLocked(int32 index) { return m_chunks[index >> ChunkShift].load(std::memory_order_relaxed)[index & (ChunkSize - 1)]; }

    static inline std::atomic<FUObjectArray*> s_instance{nullptr};
    // the count first, next to the first chunks
    std::atomic<int32> m_num{0};
    std::atomic<FUObjectItem*> m_chunks[MaxChunks]{};
    TArray<int32> m_freeIndices;
    int32 m_nextSerial = 1;
    mutable std::mutex m_mutex;  // for changes; no member calls another under it
};
