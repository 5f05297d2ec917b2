// Reflected plain structures (data-table rows, replicated records, saved records):
//
//   struct FQLootEntry : public FTableRowBase
//   {
//       DECLARE_STRUCT_DERIVED(FQLootEntry, FTableRowBase)
//   public:
//       static void DeclareReflection(FClassBuilder& c);
//       void PostSerialize(const FArchive& ar);   // optional: runs after a loading archive read the row
//       ...
//   };
//   IMPLEMENT_STRUCT(FQLootEntry, "/Script/RKGame")
#pragma once

#include "CoreUObject/ClassBuilder.h"

// Makes plain C++ structs known to reflection. The declare macros add StaticStruct and the
// StructSuper alias, and IMPLEMENT_STRUCT defines StaticStruct so that its first call registers
// the struct and later calls return the same pointer. The helpers between them test at compile
// time which optional members a struct has and pass on a function or null for each. The traits at
// the end let such a struct be a property value itself by forwarding to its UScriptStruct.
#define DECLARE_STRUCT(TStruct)                                          \
public:                                                                  \
    using StructSuper = void;                                            \
    static UScriptStruct* StaticStruct();                                \
    static constexpr const char* StaticCppName() { return #TStruct; }    \
                                                                         \
private:

// Leaves the access private, so a struct needs its own public label before the members that
// follow.
#define DECLARE_STRUCT_DERIVED(TStruct, TSuperStruct)                    \
public:                                                                  \
    using Super = TSuperStruct;                                          \
    using StructSuper = TSuperStruct;                                    \
    static UScriptStruct* StaticStruct();                                \
    static constexpr const char* StaticCppName() { return #TStruct; }    \
                                                                         \
private:

// A child struct without a macro of its own inherits both names and passes as well, but its
// StaticStruct then describes the parent.
template <typename T>
concept CReflectedStruct = requires { T::StaticStruct(); typename T::StructSuper; };

namespace UE::Private
{
UScriptStruct* RegisterNativeStruct(const char* name, const char* packageName, const FPropertyTypeOps& ops, UScriptStruct* (*super)(),
                                    void (*declare)(FClassBuilder&), void (*postSerialize)(void*, const FArchive&));

template <typename T>
void (*StructPostSerializeHook())(void*, const FArchive&)
{
    // The member must be public: a private one fails this test without an error and the hook is
    // null. One inherited from a parent counts too.
    if constexpr (requires(T& t, const FArchive& ar) { t.PostSerialize(ar); })
        return [](void* data, const FArchive& ar) { static_cast<T*>(data)->PostSerialize(ar); };
    else
        return nullptr;
}

template <typename T>
void (*StructDeclareHook())(FClassBuilder&)
{
    if constexpr (requires(FClassBuilder& c) { T::DeclareReflection(c); })
    {
        // A child that declares no DeclareReflection of its own finds its parent's by name lookup.
        // The two addresses are then equal and null is returned, so the parent's declarations are
        // not run a second time for the child.
        if constexpr (std::is_void_v<typename T::StructSuper>)
            return &T::DeclareReflection;
        else if constexpr (requires(FClassBuilder& c) { T::StructSuper::DeclareReflection(c); })
            return (&T::DeclareReflection != &T::StructSuper::DeclareReflection) ? &T::DeclareReflection : nullptr;
        else
            return &T::DeclareReflection;
    }
    else
        return nullptr;
}

template <typename T>
UScriptStruct* AttachNetSerialize(UScriptStruct* structType)
{
    // Attached after registration because it needs the finished UScriptStruct, which is handed
    // back so the macro can do both in one initialiser.
    if constexpr (requires(T& t, FArchive& ar, UPackageMap* map, bool& bOutSuccess) { t.NetSerialize(ar, map, bOutSuccess); })
    {
        structType->SetNetSerialize([](void* data, FArchive& ar, UPackageMap* map, bool& bOutSuccess) -> bool {
            return static_cast<T*>(data)->NetSerialize(ar, map, bOutSuccess);
        });
    }
    return structType;
}

// Gives the parent's getter rather than its result, so nothing is registered by asking; null marks
// a struct without a parent.
template <typename T>
UScriptStruct* (*StructSuperGetter())()
{
    if constexpr (std::is_void_v<typename T::StructSuper>) return nullptr;
    else return &T::StructSuper::StaticStruct;
}
}

// The static local makes registration happen once even with several threads calling. Nothing run
// during it may call the same StaticStruct, as re-entering a static's initialiser is undefined.
// TStruct is pasted into a variable name, so it must be a plain name without a namespace.
#define IMPLEMENT_STRUCT(TStruct, PackageName)                                                                      \
    UScriptStruct* TStruct::StaticStruct()                                                                          \
    {                                                                                                               \
        static UScriptStruct* const s = UE::Private::AttachNetSerialize<TStruct>(UE::Private::RegisterNativeStruct(  \
            #TStruct, PackageName, TTypeOps<TStruct>::Get(), UE::Private::StructSuperGetter<TStruct>(),              \
            UE::Private::StructDeclareHook<TStruct>(), UE::Private::StructPostSerializeHook<TStruct>()));           \
        return s;                                                                                                   \
    }                                                                                                               \
    static const UE::Private::FAutoRegisterClass DAV_AutoRegisterStruct_##TStruct(                                 \
        []() -> UClass* { TStruct::StaticStruct(); return nullptr; });

template <typename T>
    requires CReflectedStruct<T>
struct TPropertyTraits<T>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Struct;
    static constexpr bool bHasReferences = true;  // checked per property at run time
    static UScriptStruct* Struct() { return T::StaticStruct(); }
    static FString CPPType() { return T::StaticCppName(); }
    static constexpr int64 MinSerializedBytes() { return 8; }  // a tagged stream holds at least its end tag's two counts
    static bool Identical(const T& a, const T& b)
    {
        // The struct's own operator== decides when there is one. A parent's can match as well and
        // sees only the parent's members, so a child that adds some needs its own.
        if constexpr (requires { a == b; }) return a == b;
        else return Struct()->AreIdentical(&a, &b);
    }
    static void Serialize(FArchive& ar, T& v)
    {
        Struct()->SerializeTaggedProperties(ar, &v);
        // Runs after the whole stream, and also when reading stopped early on an error, so a hook
        // can meet partly read data.
        if (ar.IsLoading()) Struct()->PostSerialize(&v, ar);
    }
    static void Export(FString& out, const T& v, bool) { Struct()->ExportText(out, &v); }
    static bool Import(const char*& buffer, T& v, bool) { return Struct()->ImportText(buffer, &v); }
    static void Visit(T& v, FReferenceVisitor& visitor) { Struct()->VisitReferences(&v, visitor); }
};
