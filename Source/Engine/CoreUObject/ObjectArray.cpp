#include "CoreUObject/ObjectArray.h"

FUObjectArray& FUObjectArray::Get()
{
    static FUObjectArray* array = new FUObjectArray;  // objects may die during static destruction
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
        index = m_items.AddDefaulted();
    }
    m_items[index].object = object;
    m_items[index].serialNumber = 0;
    return index;
}

void FUObjectArray::FreeIndex(int32 index)
{
    std::lock_guard lock(m_mutex);
    if (!m_items.IsValidIndex(index)) return;
    m_items[index].object = nullptr;
    m_items[index].serialNumber = 0;  // every weak pointer to the old object is stale now
    m_freeIndices.Add(index);
}

UObject* FUObjectArray::GetObject(int32 index) const
{
    std::lock_guard lock(m_mutex);
    return m_items.IsValidIndex(index) ? m_items[index].object : nullptr;
}

int32 FUObjectArray::GetOrAllocateSerialNumber(int32 index)
{
    std::lock_guard lock(m_mutex);
    if (!m_items.IsValidIndex(index)) return 0;
    FUObjectItem& item = m_items[index];
    if (item.serialNumber == 0) item.serialNumber = m_nextSerial++;
    return item.serialNumber;
}

int32 FUObjectArray::GetSerialNumber(int32 index) const
{
    std::lock_guard lock(m_mutex);
    return m_items.IsValidIndex(index) ? m_items[index].serialNumber : 0;
}

bool FUObjectArray::IsValid(int32 index, int32 serialNumber) const
{
    std::lock_guard lock(m_mutex);
    return serialNumber != 0 && m_items.IsValidIndex(index) && m_items[index].object && m_items[index].serialNumber == serialNumber;
}

UObject* FUObjectArray::GetObjectIfSerialMatches(int32 index, int32 serialNumber) const
{
    std::lock_guard lock(m_mutex);
    if (serialNumber == 0 || !m_items.IsValidIndex(index)) return nullptr;
    const FUObjectItem& item = m_items[index];
    return item.serialNumber == serialNumber ? item.object : nullptr;
}
