// TSubclassOf<T>: a class reference that only holds T or a subclass of it (anything else reads as null).
#pragma once

#include "CoreUObject/UObjectGlobals.h"

// Holds a class pointer that is checked when read, not when stored: any class can be put in, and
// Get gives null unless it is T or a child of T. The operators, hash, export and saving go through
// Get, so a class of the wrong kind acts as null there. Only GetRawRef shows the stored pointer,
// which Visit needs in order to replace it.
template <typename T>
class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(std::nullptr_t) {}
    TSubclassOf(UClass* cls) : m_class(cls) {}
    // Accepts only a U derived from T, so widening compiles and narrowing does not.
    template <typename U>
        requires std::is_base_of_v<T, U>
    TSubclassOf(const TSubclassOf<U>& other) : m_class(other.Get()) {}

    UClass* Get() const { return (m_class && m_class->IsChildOf(T::StaticClass())) ? m_class : nullptr; }
    UClass* operator*() const { return Get(); }
    UClass* operator->() const { return Get(); }
    operator UClass*() const { return Get(); }
    // The cast relies on Get having checked the class.
    T* GetDefaultObject() const { UClass* cls = Get(); return cls ? static_cast<T*>(cls->GetDefaultObject()) : nullptr; }
    bool operator==(const TSubclassOf& other) const { return Get() == other.Get(); }
    bool operator==(const UClass* other) const { return Get() == other; }
    UClass*& GetRawRef() { return m_class; }

private:
    UClass* m_class = nullptr;
};

template <typename T>
uint32 GetTypeHash(const TSubclassOf<T>& cls) { return GetTypeHash(cls.Get()); }

template <typename T>
struct TPropertyTraits<TSubclassOf<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Class;
    static constexpr bool bHasReferences = true;
    static UClass* PropertyClass() { return UClass::StaticClass(); }
    static UClass* MetaClass() { return T::StaticClass(); }
    static FString CPPType() { return FString("TSubclassOf<") + T::StaticCppName() + ">"; }
    static void Serialize(FArchive& ar, TSubclassOf<T>& v)
    {
        UObject* object = v.Get();
        ar << object;
        // An object that is not a class becomes null here; a class outside T is stored but reads
        // as null.
        if (ar.IsLoading()) v = Cast<UClass>(object);
    }
    static void Export(FString& out, const TSubclassOf<T>& v, bool) { out += UE::Private::ExportObjectPath(v.Get()); }
    static bool Import(const char*& buffer, TSubclassOf<T>& v, bool bDelimited)
    {
        UObject* object = nullptr;
        if (!UE::Private::ImportObjectText(buffer, object, UClass::StaticClass(), bDelimited)) return false;
        UClass* cls = static_cast<UClass*>(object);
        // Unlike loading, import refuses a class outside T and leaves v unchanged.
        if (cls && !cls->IsChildOf(T::StaticClass())) return false;
        v = cls;
        return true;
    }
    static void Visit(TSubclassOf<T>& v, FReferenceVisitor& visitor)
    {
        UClass*& raw = v.GetRawRef();
        if (!raw) return;
        UObject* replaced = visitor.Visit(raw, true);
        // Written back only when the visitor answers with a different object.
        if (replaced != raw) raw = Cast<UClass>(replaced);
    }
};
