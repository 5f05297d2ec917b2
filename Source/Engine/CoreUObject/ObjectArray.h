// FUObjectArray: every live object by index, with a serial number per slot so that weak pointers can
// tell a dead object from a new one in the same slot. Freed slots are reused.
#pragma once

#include "Core/CoreMinimal.h"

#include <mutex>

class UObject;

struct FUObjectItem
{
    UObject* object = nullptr;
    int32 serialNumber = 0;  // 0: no weak pointer has asked yet
};

class FUObjectArray
{
public:
    static FUObjectArray& Get();

    int32 AllocateIndex(UObject* object);
    void FreeIndex(int32 index);
    UObject* GetObject(int32 index) const;
    // The slot's serial number, made on first request.
    int32 GetOrAllocateSerialNumber(int32 index);
    int32 GetSerialNumber(int32 index) const;
    bool IsValid(int32 index, int32 serialNumber) const;
    // The slot's object when the serial still matches, else null: one lock for a weak pointer's read.
    UObject* GetObjectIfSerialMatches(int32 index, int32 serialNumber) const;
    // one past the highest slot ever used
    int32 GetObjectArrayNum() const { return m_items.Num(); }
    int32 GetObjectArrayNumMinusAvailable() const { return m_items.Num() - m_freeIndices.Num(); }

private:
    TArray<FUObjectItem> m_items;
    TArray<int32> m_freeIndices;
    int32 m_nextSerial = 1;
    mutable std::mutex m_mutex;  // no member calls another under it
};
