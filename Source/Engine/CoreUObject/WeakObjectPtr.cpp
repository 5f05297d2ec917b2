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

UObject* FWeakObjectPtr::Get(bool bEvenIfPendingKill) const
{
    UObject* object = FUObjectArray::Get().GetObjectIfSerialMatches(m_index, m_serial);
    if (!object || object->HasAnyFlags(RF_Unreachable) || (!bEvenIfPendingKill && object->IsPendingKill())) return nullptr;
    return object;
}

bool FWeakObjectPtr::IsStale() const
{
    return m_serial != 0 && !FUObjectArray::Get().IsValid(m_index, m_serial);
}
