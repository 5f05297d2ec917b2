// TWeakObjectPtr: a reference that does not keep its object alive and turns null once the object is
// destroyed (or marked pending kill). Two weak pointers are equal when index and serial match, so two
// stale pointers to the same dead object compare equal.
#pragma once

#include "CoreUObject/ObjectArray.h"
#include "CoreUObject/PropertyTraits.h"

class UObject;

// Holds no address, only a slot index and a serial, so each use has to be resolved through
// FUObjectArray. A serial of 0 stands for "points at nothing".
struct FWeakObjectPtr
{
    FWeakObjectPtr() = default;
    FWeakObjectPtr(std::nullptr_t) {}
    // Goes through operator=, so a null object, or one without an index yet, leaves the same empty
    // state as Reset().
    FWeakObjectPtr(const UObject* object) { *this = object; }
    FWeakObjectPtr& operator=(const UObject* object);

    // Inline: a slot and serial check, then the object's flags.
    inline UObject* Get(bool bEvenIfPendingKill = false) const;
    bool IsValid(bool bEvenIfPendingKill = false) const { return Get(bEvenIfPendingKill) != nullptr; }
    // Pointed at something once, which is gone now.
    bool IsStale() const;
    void Reset() { m_index = INDEX_NONE; m_serial = 0; }
    // Compares the stored pair without resolving it, so a stale pointer differs from an empty one
    // although Get() gives null for both.
    bool operator==(const FWeakObjectPtr& other) const { return m_index == other.m_index && m_serial == other.m_serial; }
    bool operator!=(const FWeakObjectPtr& other) const { return !(*this == other); }
    int32 GetObjectIndex() const { return m_index; }
    int32 GetSerialNumber() const { return m_serial; }

private:
    int32 m_index = INDEX_NONE;
    int32 m_serial = 0;
};

#include "CoreUObject/Object.h"

inline UObject* FWeakObjectPtr::Get(bool bEvenIfPendingKill) const
{
    // The serial guards against slot reuse: a pointer holding index 7 and serial 3 no longer
    // resolves once slot 7 carries another serial.
    UObject* object = FUObjectArray::Get().GetObjectIfSerialMatches(m_index, m_serial);
    if (!object) return nullptr;
    // The parameter lifts only the pending-kill check; an unreachable object is refused either
    // way.
    const EObjectFlags dead = bEvenIfPendingKill ? RF_Unreachable : (RF_Unreachable | RF_PendingKill);
    return object->HasAnyFlags(dead) ? nullptr : object;
}

// Hashes the same pair that operator== compares, so the hash does not change when the object dies
// and a stale key can still be found in a container.
inline uint32 GetTypeHash(const FWeakObjectPtr& ptr) { return HashCombine(static_cast<uint32>(ptr.GetObjectIndex()), static_cast<uint32>(ptr.GetSerialNumber())); }

template <typename T>
class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    // Converts to T first and to UObject after that, so T must be a complete type derived from
    // UObject where this is used.
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    TWeakObjectPtr(U* object) : m_ptr(static_cast<const UObject*>(static_cast<const T*>(object))) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    TWeakObjectPtr(const TWeakObjectPtr<U>& other) : m_ptr(other.GetWeak()) {}
    TWeakObjectPtr& operator=(T* object) { m_ptr = static_cast<const UObject*>(object); return *this; }

    T* Get(bool bEvenIfPendingKill = false) const { return static_cast<T*>(m_ptr.Get(bEvenIfPendingKill)); }
    T* operator->() const { return Get(); }
    // Needs a pointer that resolves: check IsValid() first, since Get() returns null for an empty
    // or stale one.
    T& operator*() const { return *Get(); }
    bool IsValid(bool bEvenIfPendingKill = false) const { return m_ptr.IsValid(bEvenIfPendingKill); }
    bool IsStale() const { return m_ptr.IsStale(); }
    explicit operator bool() const { return IsValid(); }
    void Reset() { m_ptr.Reset(); }
    bool operator==(const TWeakObjectPtr& other) const { return m_ptr == other.m_ptr; }
    bool operator!=(const TWeakObjectPtr& other) const { return m_ptr != other.m_ptr; }
    bool operator==(const T* object) const { return Get() == object; }
    // True for stale pointers as well as empty ones, unlike a comparison with a
    // default-constructed TWeakObjectPtr, which is false for a stale one.
    bool operator==(std::nullptr_t) const { return !IsValid(); }
    const FWeakObjectPtr& GetWeak() const { return m_ptr; }

private:
    FWeakObjectPtr m_ptr;
};

template <typename T>
uint32 GetTypeHash(const TWeakObjectPtr<T>& ptr) { return GetTypeHash(ptr.GetWeak()); }

template <typename T>
struct TPropertyTraits<TWeakObjectPtr<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::WeakObject;
    static UClass* PropertyClass() { return T::StaticClass(); }
    static FString CPPType() { return FString("TWeakObjectPtr<") + T::StaticCppName() + ">"; }
    static void Serialize(FArchive& ar, TWeakObjectPtr<T>& v)
    {
        // Resolves before writing, so a dead or pending-kill object is saved as null. The value is
        // assigned back only on loading; saving leaves v as it was.
        UObject* object = v.Get();
        ar << object;
        if (ar.IsLoading()) v = static_cast<T*>(object);
    }
    static void Export(FString& out, const TWeakObjectPtr<T>& v, bool) { out += UE::Private::ExportObjectPath(v.Get()); }
    static bool Import(const char*& buffer, TWeakObjectPtr<T>& v, bool bDelimited)
    {
        UObject* object = nullptr;
        // A failed import returns before the assignment, so v keeps its former target.
        if (!UE::Private::ImportObjectText(buffer, object, T::StaticClass(), bDelimited)) return false;
        v = static_cast<T*>(object);
        return true;
    }
};
