// TObjectIterator<T>: every live object of class T (subclasses included), in index order; class default
// objects and archetypes are skipped unless asked for. Safe while objects are made during the walk.
#pragma once

#include "CoreUObject/ObjectArray.h"
#include "CoreUObject/UObjectGlobals.h"

// Walks the global object array by index, stopping only at objects that pass the class and flag
// filters. The constructor already moves to the first match, so a loop tests the iterator before
// its first increment; TObjectIterator only fixes the class and casts the result.
class FObjectIterator
{
public:
    explicit FObjectIterator(UClass* cls = UObject::StaticClass(), bool bIncludeTemplates = false)
        : m_class(cls), m_includeTemplates(bIncludeTemplates) { Advance(); }

    explicit operator bool() const { return m_object != nullptr; }
    UObject* operator*() const { return m_object; }
    UObject* operator->() const { return m_object; }
    FObjectIterator& operator++() { Advance(); return *this; }

private:
    void Advance()
    {
        FUObjectArray& array = FUObjectArray::Get();
        m_object = nullptr;
        // The count is read again at each step, so the walk also reaches objects added at higher
        // indices meanwhile.
        while (++m_index < array.GetObjectArrayNum())
        {
            UObject* object = array.GetObject(m_index);
            // Slots can be empty, hence the null test before the flags are read.
            if (!object || object->HasAnyFlags(RF_Unreachable) || !object->IsA(m_class)) continue;
            if (!m_includeTemplates && object->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) continue;
            m_object = object;
            return;
        }
    }

    UClass* m_class;
    bool m_includeTemplates;
    // Advance increments before it looks: -1 makes slot 0 the first one tried.
    int32 m_index = -1;
    UObject* m_object = nullptr;
};

template <typename T>
class TObjectIterator : public FObjectIterator
{
public:
    explicit TObjectIterator(bool bIncludeTemplates = false) : FObjectIterator(T::StaticClass(), bIncludeTemplates) {}
    // The unchecked cast holds because Advance stops only at objects that are a T.
    T* operator*() const { return static_cast<T*>(FObjectIterator::operator*()); }
    T* operator->() const { return static_cast<T*>(FObjectIterator::operator*()); }
    TObjectIterator& operator++() { FObjectIterator::operator++(); return *this; }
};
