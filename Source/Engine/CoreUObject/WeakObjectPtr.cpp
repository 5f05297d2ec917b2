/*
 * Points a weak pointer at an object by storing its array index and a serial number obtained on
 * demand, and tells stale from empty.
 */
#include "CoreUObject/WeakObjectPtr.h"

#include "CoreUObject/Object.h"

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* object)
{
    if (object && object->GetUniqueID() != INDEX_NONE)
    {
        m_index = object->GetUniqueID();
        m_serial = FUObjectArray::Get().GetOrAllocateSerialNumber(m_index);
    }
    else
    {
        Reset();
    }
    return *this;
}

bool FWeakObjectPtr::IsStale() const
{
    return m_serial != 0 && !FUObjectArray::Get().IsValid(m_index, m_serial);
}
