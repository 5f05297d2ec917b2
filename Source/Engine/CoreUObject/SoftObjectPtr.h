// Soft references: a path to an object that may not be loaded. FStringAssetReference is the path;
// TAssetPtr<T> adds a weak pointer to the loaded object; TAssetSubclassOf<T> is the same for classes.
#pragma once

#include "CoreUObject/UObjectGlobals.h"
#include "CoreUObject/WeakObjectPtr.h"

// Keeps references to assets as path text, so an object can be named, compared and saved without
// being loaded. Get in both wrappers finds only what is loaded already, while LoadSynchronous
// tries Get first and then goes to the loader; what a path gives is checked against T and reads as
// null on a mismatch. TAssetPtr also remembers its last find weakly, while the class form resolves
// its path on each call. The property traits at the end store the path alone, so a value read back
// starts with no remembered object.
struct FStringAssetReference
{
    FStringAssetReference() = default;
    FStringAssetReference(const FString& path) { SetPath(path); }
    FStringAssetReference(const char* path) { SetPath(path); }
    FStringAssetReference(const UObject* object);

    const FString& ToString() const { return m_assetLongPathname; }
    const FString& GetAssetPathString() const { return m_assetLongPathname; }
    // "/Game/Maps/Sample.Sample" from "/Game/Maps/Sample" or "Class'/Game/Maps/Sample.Sample'"
    void SetPath(const FString& path);
    FString GetLongPackageName() const;  // "/Game/Maps/Sample"
    FString GetAssetName() const;        // "Sample"
    bool IsValid() const { return !m_assetLongPathname.IsEmpty(); }
    bool IsNull() const { return m_assetLongPathname.IsEmpty(); }
    void Reset() { m_assetLongPathname.Empty(); }
    UObject* ResolveObject() const;  // when loaded
    UObject* TryLoad() const;        // through the loader
    // Paths that differ only in case are equal, so a hash container needs a text hash that ignores
    // case too.
    bool operator==(const FStringAssetReference& other) const { return m_assetLongPathname.Equals(other.m_assetLongPathname, ESearchCase::IgnoreCase); }
    bool operator!=(const FStringAssetReference& other) const { return !(*this == other); }

    // Empty means null. Serialize reads straight into this member without SetPath, so a loaded
    // path stays exactly as it was stored.
    FString m_assetLongPathname;
};

inline uint32 GetTypeHash(const FStringAssetReference& ref) { return GetTypeHash(ref.m_assetLongPathname); }
using FStringClassReference = FStringAssetReference;

template <typename T>
class TAssetPtr
{
public:
    TAssetPtr() = default;
    TAssetPtr(std::nullptr_t) {}
    TAssetPtr(const FStringAssetReference& ref) : m_ref(ref) {}
    TAssetPtr(T* object) : m_ref(object), m_weak(object) {}

    T* Get() const
    {
        // Needs no class check, since only T pointers are ever put in m_weak. Once the object is
        // gone this reads null and the path is resolved again, which can find a new object under
        // the same name.
        if (T* cached = m_weak.Get()) return cached;
        UObject* resolved = m_ref.ResolveObject();
        T* typed = (resolved && resolved->IsA(T::StaticClass())) ? static_cast<T*>(resolved) : nullptr;
        // Written from a const method, so Get is not a pure read: threads sharing one pointer need
        // a lock around it.
        m_weak = typed;
        return typed;
    }
    T* LoadSynchronous() const
    {
        if (T* loaded = Get()) return loaded;
        UObject* object = m_ref.TryLoad();
        // The result is not remembered here; the next Get finds it by path and fills m_weak.
        return (object && object->IsA(T::StaticClass())) ? static_cast<T*>(object) : nullptr;
    }
    const FStringAssetReference& ToStringReference() const { return m_ref; }
    FString ToString() const { return m_ref.ToString(); }
    bool IsValid() const { return Get() != nullptr; }
    bool IsNull() const { return m_ref.IsNull(); }
    // Also true when the path leads to a loaded object that is not a T, because Get gives null for
    // it; loading again does not change that.
    bool IsPending() const { return !m_ref.IsNull() && !Get(); }
    void Reset() { m_ref.Reset(); m_weak.Reset(); }
    bool operator==(const TAssetPtr& other) const { return m_ref == other.m_ref; }
    // Never loads, so it gives null for a pending reference; test the pointer or call
    // LoadSynchronous first.
    T* operator->() const { return Get(); }

private:
    FStringAssetReference m_ref;
    mutable TWeakObjectPtr<T> m_weak;
};

template <typename T>
class TAssetSubclassOf
{
public:
    TAssetSubclassOf() = default;
    TAssetSubclassOf(std::nullptr_t) {}
    TAssetSubclassOf(const FStringAssetReference& ref) : m_ref(ref) {}
    TAssetSubclassOf(UClass* cls) : m_ref(cls) {}

    UClass* Get() const
    {
        // Cast gives null when the path names something other than a class, so IsChildOf runs only
        // on a real one.
        UClass* cls = Cast<UClass>(m_ref.ResolveObject());
        return (cls && cls->IsChildOf(T::StaticClass())) ? cls : nullptr;
    }
    UClass* LoadSynchronous() const
    {
        if (UClass* loaded = Get()) return loaded;
        UClass* cls = Cast<UClass>(m_ref.TryLoad());
        return (cls && cls->IsChildOf(T::StaticClass())) ? cls : nullptr;
    }
    const FStringAssetReference& ToStringReference() const { return m_ref; }
    bool IsNull() const { return m_ref.IsNull(); }
    bool IsValid() const { return Get() != nullptr; }
    bool IsPending() const { return !m_ref.IsNull() && !Get(); }
    void Reset() { m_ref.Reset(); }
    bool operator==(const TAssetSubclassOf& other) const { return m_ref == other.m_ref; }

private:
    FStringAssetReference m_ref;
};

namespace UE::Private
{
void ExportSoftPath(FString& out, const FStringAssetReference& ref);
bool ImportSoftPath(const char*& buffer, FStringAssetReference& ref, bool bDelimited);
}

template <>
struct TPropertyTraits<FStringAssetReference>
{
    static constexpr EPropertyKind Kind = EPropertyKind::SoftObject;
    static FString CPPType() { return "FStringAssetReference"; }
    static void Serialize(FArchive& ar, FStringAssetReference& v) { ar << v.m_assetLongPathname; }
    static void Export(FString& out, const FStringAssetReference& v, bool) { UE::Private::ExportSoftPath(out, v); }
    static bool Import(const char*& buffer, FStringAssetReference& v, bool d) { return UE::Private::ImportSoftPath(buffer, v, d); }
};

template <typename T>
struct TPropertyTraits<TAssetPtr<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::SoftObject;
    static UClass* PropertyClass() { return T::StaticClass(); }
    static FString CPPType() { return FString("TAssetPtr<") + T::StaticCppName() + ">"; }
    static void Serialize(FArchive& ar, TAssetPtr<T>& v)
    {
        // Works on a copy, as the reference is only readable from outside. On loading, v is
        // rebuilt from it, which also clears m_weak; otherwise Get would go on returning the
        // object of the old path.
        FStringAssetReference ref = v.ToStringReference();
        TPropertyTraits<FStringAssetReference>::Serialize(ar, ref);
        if (ar.IsLoading()) v = TAssetPtr<T>(ref);
    }
    static void Export(FString& out, const TAssetPtr<T>& v, bool d) { UE::Private::ExportSoftPath(out, v.ToStringReference()); }
    static bool Import(const char*& buffer, TAssetPtr<T>& v, bool d)
    {
        // Parsed into a local first, so text that fails to import leaves v as it was.
        FStringAssetReference ref;
        if (!UE::Private::ImportSoftPath(buffer, ref, d)) return false;
        v = TAssetPtr<T>(ref);
        return true;
    }
};

template <typename T>
struct TPropertyTraits<TAssetSubclassOf<T>>
{
    static constexpr EPropertyKind Kind = EPropertyKind::SoftClass;
    static UClass* MetaClass() { return T::StaticClass(); }
    static FString CPPType() { return FString("TAssetSubclassOf<") + T::StaticCppName() + ">"; }
    static void Serialize(FArchive& ar, TAssetSubclassOf<T>& v)
    {
        FStringAssetReference ref = v.ToStringReference();
        TPropertyTraits<FStringAssetReference>::Serialize(ar, ref);
        if (ar.IsLoading()) v = TAssetSubclassOf<T>(ref);
    }
    static void Export(FString& out, const TAssetSubclassOf<T>& v, bool) { UE::Private::ExportSoftPath(out, v.ToStringReference()); }
    static bool Import(const char*& buffer, TAssetSubclassOf<T>& v, bool d)
    {
        FStringAssetReference ref;
        if (!UE::Private::ImportSoftPath(buffer, ref, d)) return false;
        v = TAssetSubclassOf<T>(ref);
        return true;
    }
};
