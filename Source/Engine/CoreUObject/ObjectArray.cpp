/*
 * Hands out and takes back the slots behind object indices and weak pointers, and keeps the
 * counter that tells caches an object has died. Changes run under m_mutex, while readers take no
 * lock, so the order of the atomic stores is what keeps their view consistent.
 */
#include "CoreUObject/ObjectArray.h"

#include "CoreUObject/ObjectDeathSerial.h"

#include <cstdio>
#include <cstdlib>

FUObjectArray& FUObjectArray::Create()
{
    static FUObjectArray* array = [] {
        FUObjectArray* made = new FUObjectArray;  // never freed: objects may die during static destruction
        // Pairs with the acquire load in Get, which then sees a fully built array.
        s_instance.store(made, std::memory_order_release);
        return made;
    }();
    return *array;
}

int32 FUObjectArray::AllocateIndex(UObject* object)
{
    std::lock_guard lock(m_mutex);
    int32 index;
    if (!m_freeIndices.IsEmpty())
    {
        index = m_freeIndices.Pop();
    }
    else
    {
        index = m_num.load(std::memory_order_relaxed);
        // Index 65536 gives chunk 1, slot 0. The limit is 16384 chunks of 65536 slots, 1073741824
        // objects.
        const int32 chunk = index >> ChunkShift;
        if (chunk >= MaxChunks)
        {
            std::fprintf(stderr, "FUObjectArray: more than %d objects\n", MaxChunks * ChunkSize);
            std::abort();
        }
        if (!m_chunks[chunk].load(std::memory_order_relaxed)) m_chunks[chunk].store(new FUObjectItem[ChunkSize], std::memory_order_release);
    }
    FUObjectItem& item = ItemLocked(index);
    item.serialNumber.store(0, std::memory_order_relaxed);
    item.object.store(object, std::memory_order_release);
    // A reused slot leaves the count alone. For a new slot the count goes up last, since FindItem
    // trusts that any index below it has its chunk in place.
    if (index == m_num.load(std::memory_order_relaxed)) m_num.store(index + 1, std::memory_order_release);
    return index;
}

void FUObjectArray::FreeIndex(int32 index)
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= m_num.load(std::memory_order_relaxed)) return;
    FUObjectItem& item = ItemLocked(index);
    item.object.store(nullptr, std::memory_order_release);
    item.serialNumber.store(0, std::memory_order_release);  // every weak pointer to the old object is stale now
    // The free list is not searched for duplicates, so an index may be freed once per allocation.
    m_freeIndices.Add(index);
    UE::CoreUObject::NoteObjectDeath();
}

int32 FUObjectArray::GetOrAllocateSerialNumber(int32 index)
{
    // made already (the usual case: a weak pointer made for a look-up): no lock
    if (const int32 serial = GetSerialNumber(index)) return serial;
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= m_num.load(std::memory_order_relaxed)) return 0;
    FUObjectItem& item = ItemLocked(index);
    // Read again under the lock, because another thread may have made the number since the check
    // above.
    int32 serial = item.serialNumber.load(std::memory_order_relaxed);
    if (serial == 0)
    {
        // The counter is shared by all slots, so a reused slot gets a different number from the
        // one its former object had.
        serial = m_nextSerial++;
        item.serialNumber.store(serial, std::memory_order_release);
    }
    return serial;
}

namespace
{
std::atomic<uint32> GObjectDeathSerial{0};
}

uint32 UE::CoreUObject::GetObjectDeathSerial()
{
    return GObjectDeathSerial.load(std::memory_order_acquire);
}

void UE::CoreUObject::NoteObjectDeath()
{
    GObjectDeathSerial.fetch_add(1, std::memory_order_acq_rel);
}
