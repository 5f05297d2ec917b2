// Making, finding, loading and casting objects.
#pragma once

#include "CoreUObject/Class.h"
#include "CoreUObject/Interface.h"
#include "CoreUObject/ObjectInitializer.h"
#include "CoreUObject/Package.h"

#include <functional>

DECLARE_LOG_CATEGORY_EXTERN(LogUObjectGlobals, Log, All);

// The package of objects that belong nowhere; rooted.
UPackage* GetTransientPackage();
// "/Script/RKGame", "/Game/Maps/Sample": found or made (rooted when a script package).
UPackage* CreatePackage(UObject* outer, const char* packageName);
UPackage* FindPackage(UObject* outer, const char* packageName);

// "ClassName_N" with a number not used yet by any object of that outer.
FName MakeUniqueObjectName(UObject* outer, UClass* cls, FName baseName = NAME_None);

struct FStaticConstructObjectParameters
{
    UClass* cls = nullptr;
    UObject* outer = nullptr;
    FName name;
    EObjectFlags flags = RF_NoFlags;
    UObject* templateObject = nullptr;  // archetype to copy from; the class default object when null
};
UObject* StaticConstructObject(const FStaticConstructObjectParameters& params);

template <typename T>
T* NewObject(UObject* outer = GetTransientPackage(), UClass* cls = T::StaticClass(), FName name = NAME_None,
             EObjectFlags flags = RF_NoFlags, UObject* templateObject = nullptr)
{
    if (!cls) cls = T::StaticClass();
    checkf(cls->IsChildOf(T::StaticClass()), "NewObject: class %s is not a %s", *cls->GetName(), T::StaticCppName());
    FStaticConstructObjectParameters params;
    params.cls = cls;
    params.outer = outer ? outer : GetTransientPackage();
    params.name = name;
    params.flags = flags;
    params.templateObject = templateObject;
    return static_cast<T*>(StaticConstructObject(params));
}

template <typename T>
T* NewObject(UObject* outer, FName name, EObjectFlags flags = RF_NoFlags, UObject* templateObject = nullptr)
{
    return NewObject<T>(outer, T::StaticClass(), name, flags, templateObject);
}

// Finds by path: "/Script/RKGame.QPawn", "/Game/Maps/Sample.Sample:PersistentLevel.Door_2", the short
// package form "RKGame.QE_EnemyType", or a bare name with outer null (any package). Classes answer to their
// name with or without the prefix letter.
UObject* StaticFindObject(UClass* cls, UObject* outer, const char* name, bool bExactClass = false);
UObject* StaticFindObjectFast(UClass* cls, UObject* outer, FName name, bool bExactClass = false);
template <typename T>
T* FindObject(UObject* outer, const char* name, bool bExactClass = false)
{
    return static_cast<T*>(StaticFindObject(T::StaticClass(), outer, name, bExactClass));
}
template <typename T>
T* FindObjectChecked(UObject* outer, const char* name)
{
    T* found = FindObject<T>(outer, name);
    checkf(found, "Failed to find object '%s'", name);
    return found;
}
UObject* const ANY_PACKAGE_PTR = reinterpret_cast<UObject*>(static_cast<UPTRINT>(-1));
#define ANY_PACKAGE (ANY_PACKAGE_PTR)

// Finds an object by path, loading its package through the loader when it is not in memory yet.
UObject* StaticLoadObject(UClass* cls, UObject* outer, const char* name);
UClass* StaticLoadClass(UClass* baseClass, UObject* outer, const char* name);
template <typename T>
T* LoadObject(UObject* outer, const char* name) { return static_cast<T*>(StaticLoadObject(T::StaticClass(), outer, name)); }
template <typename T>
UClass* LoadClass(UObject* outer, const char* name) { return StaticLoadClass(T::StaticClass(), outer, name); }

// The content layer installs the loader: given a path, make the object exist (or fail).
using FObjectLoader = std::function<UObject*(const FString& path, UClass* cls)>;
void SetObjectLoader(FObjectLoader loader);
const FObjectLoader& GetObjectLoader();

// Objects whose outer is outer (and their inners, when nested), in creation order.
void GetObjectsWithOuter(const UObject* outer, TArray<UObject*>& results, bool bIncludeNestedObjects = true);

// Every class registered so far, in registration order.
const TArray<UClass*>& GetAllClasses();
// Every class's made names start again from "_0", as in a fresh process; a name an object of the same
// outer still has is skipped as always. For test and benchmark sessions run one after another: the
// names travel with what a server sends, so a session that went on from the last one's numbers
// would send other bytes and play another game.
void ResetUniqueObjectNamesForTests();
UClass* FindClassByName(const FString& name);  // "AQPawn", "QPawn" or "/Script/RKGame.QPawn"
UEnum* FindEnumByPath(const FString& path);

// ---------------------------------------------------------------------------------------------
// casts

template <typename T>
concept CUObjectType = std::is_base_of_v<UObject, T>;

template <typename T>
concept CInterfaceType = requires { typename T::UClassType; } && !std::is_base_of_v<UObject, T>;

template <typename To, typename From>
To* Cast(From* src)
{
    if (!src) return nullptr;
    if constexpr (CUObjectType<To> && CUObjectType<From>)
    {
        return src->IsA(To::StaticClass()) ? static_cast<To*>(src) : nullptr;
    }
    else if constexpr (CInterfaceType<To>)
    {
        UObject* object;
        if constexpr (CUObjectType<From>) object = const_cast<std::remove_const_t<From>*>(src);
        else object = dynamic_cast<UObject*>(src);
        return object ? dynamic_cast<To*>(object) : nullptr;
    }
    else
    {
        return dynamic_cast<To*>(src);
    }
}

template <typename To, typename From>
To* CastChecked(From* src)
{
    To* result = Cast<To>(src);
    checkf(!src || result, "Cast of %s to %s failed", *static_cast<const UObject*>(src)->GetPathName(), To::StaticCppName());
    return result;
}

template <typename To, typename From>
const To* Cast(const From* src) { return Cast<To>(const_cast<From*>(src)); }

// Does the class (or object) implement the interface whose reflected side is U?
template <typename U>
bool Implements(const UObject* object) { return object && object->GetClass()->ImplementsInterface(U::StaticClass()); }

// ---------------------------------------------------------------------------------------------
// reflection traits of object and class references

template <typename T>
    requires std::is_base_of_v<UObject, T>
struct TPropertyTraits<T*>
{
    static constexpr EPropertyKind Kind = EPropertyKind::Object;
    static constexpr bool bHasReferences = true;
    static UClass* PropertyClass() { return T::StaticClass(); }
    static FString CPPType() { return FString(T::StaticCppName()) + "*"; }
    static void Serialize(FArchive& ar, T*& v)
    {
        UObject* object = v;
        ar << object;
        if (ar.IsLoading()) v = (object && object->IsA(T::StaticClass())) ? static_cast<T*>(object) : nullptr;
    }
    static void Export(FString& out, T* const& v, bool) { out += UE::Private::ExportObjectPath(v); }
    static bool Import(const char*& buffer, T*& v, bool bDelimited)
    {
        UObject* object = nullptr;
        if (!UE::Private::ImportObjectText(buffer, object, T::StaticClass(), bDelimited)) return false;
        v = static_cast<T*>(object);
        return true;
    }
    static void Visit(T*& v, FReferenceVisitor& visitor)
    {
        if (!v) return;
        UObject* replaced = visitor.Visit(v, false);
        if (replaced != v) v = (replaced && replaced->IsA(T::StaticClass())) ? static_cast<T*>(replaced) : nullptr;
    }
};
