// Flag words of objects, classes and properties, and the declaration macros every reflected class uses:
//
//   class AQGameInfo : public AQAkAudioEngineGameMode
//   {
//       DECLARE_CLASS(AQGameInfo, AQAkAudioEngineGameMode)
//   public:
//       static void DeclareReflection(FClassBuilder& c);   // optional: properties and functions
//   };
//   IMPLEMENT_CLASS(AQGameInfo, "/Script/RKGame", CLASS_Config)   // in the .cpp
#pragma once

#include "Core/CoreTypes.h"

#include <type_traits>
#include <utility>

// Object flags. Bits 24 and 25 are the pool marks the collector honours (see GarbageCollection.h).
enum EObjectFlags : uint32
{
    RF_NoFlags = 0,
    RF_Public = 1u << 0,
    RF_Standalone = 1u << 1,
    RF_Native = 1u << 2,
    RF_Transactional = 1u << 3,
    RF_ClassDefaultObject = 1u << 4,
    RF_ArchetypeObject = 1u << 5,
    RF_Transient = 1u << 6,
    RF_RootSet = 1u << 7,
    RF_Unreachable = 1u << 8,
    RF_TagGarbageTemp = 1u << 9,
    RF_NeedLoad = 1u << 10,
    RF_AsyncLoading = 1u << 11,
    RF_NeedPostLoad = 1u << 12,
    RF_NeedPostLoadSubobjects = 1u << 13,
    RF_PendingKill = 1u << 14,
    RF_BeginDestroyed = 1u << 15,
    RF_FinishDestroyed = 1u << 16,
    RF_BeingRegenerated = 1u << 17,
    RF_DefaultSubObject = 1u << 18,
    RF_WasLoaded = 1u << 19,
    RF_TextExportTransient = 1u << 20,
    RF_LoadCompleted = 1u << 21,
    RF_InheritableComponentTemplate = 1u << 22,
    RF_MarkedByCooker = 1u << 23,
    RF_PoolPendingReturn = 1u << 24,  // a released pooled object: references to it are cleared
    RF_PoolKeeper = 1u << 25,         // the pool's keeper: its references to pending-return objects stay
    RF_AllFlags = (1u << 26) - 1,
};
constexpr EObjectFlags operator|(EObjectFlags a, EObjectFlags b) { return static_cast<EObjectFlags>(uint32(a) | uint32(b)); }
constexpr EObjectFlags operator&(EObjectFlags a, EObjectFlags b) { return static_cast<EObjectFlags>(uint32(a) & uint32(b)); }
constexpr EObjectFlags operator~(EObjectFlags a) { return static_cast<EObjectFlags>(~uint32(a) & uint32(RF_AllFlags)); }
constexpr EObjectFlags& operator|=(EObjectFlags& a, EObjectFlags b) { return a = a | b; }
constexpr EObjectFlags& operator&=(EObjectFlags& a, EObjectFlags b) { return a = a & b; }

// Flags that an object keeps from its archetype when instanced.
constexpr EObjectFlags RF_PropagateToSubObjects = RF_Public | RF_ArchetypeObject | RF_Transactional | RF_Transient;

enum EClassFlags : uint32
{
    CLASS_None = 0,
    CLASS_Abstract = 1u << 0,
    CLASS_DefaultConfig = 1u << 1,
    CLASS_Config = 1u << 2,
    CLASS_Transient = 1u << 3,
    CLASS_Native = 1u << 4,
    CLASS_PerObjectConfig = 1u << 5,
    CLASS_GlobalUserConfig = 1u << 6,
    CLASS_Interface = 1u << 7,
    CLASS_CompiledFromBlueprint = 1u << 8,  // a script class ("..._C")
    CLASS_NotPlaceable = 1u << 9,
    CLASS_Deprecated = 1u << 10,
    CLASS_Const = 1u << 11,
    CLASS_MinimalAPI = 1u << 12,
};
constexpr EClassFlags operator|(EClassFlags a, EClassFlags b) { return static_cast<EClassFlags>(uint32(a) | uint32(b)); }
constexpr EClassFlags operator&(EClassFlags a, EClassFlags b) { return static_cast<EClassFlags>(uint32(a) & uint32(b)); }
constexpr EClassFlags& operator|=(EClassFlags& a, EClassFlags b) { return a = a | b; }
// Flags a class hands down to its subclasses.
constexpr EClassFlags CLASS_Inherit = CLASS_Transient | CLASS_DefaultConfig | CLASS_Config | CLASS_PerObjectConfig |
                                      CLASS_GlobalUserConfig | CLASS_NotPlaceable | CLASS_Const;

enum EPropertyFlags : uint64
{
    CPF_None = 0,
    CPF_Edit = 1ull << 0,
    CPF_ConstParm = 1ull << 1,
    CPF_BlueprintVisible = 1ull << 2,
    CPF_ExportObject = 1ull << 3,
    CPF_BlueprintReadOnly = 1ull << 4,
    CPF_Net = 1ull << 5,             // replicated
    CPF_EditFixedSize = 1ull << 6,
    CPF_Parm = 1ull << 7,
    CPF_OutParm = 1ull << 8,
    CPF_ZeroConstructor = 1ull << 9,
    CPF_ReturnParm = 1ull << 10,
    CPF_DisableEditOnTemplate = 1ull << 11,
    CPF_Transient = 1ull << 13,
    CPF_Config = 1ull << 14,
    CPF_DisableEditOnInstance = 1ull << 16,
    CPF_EditConst = 1ull << 17,
    CPF_GlobalConfig = 1ull << 18,
    CPF_InstancedReference = 1ull << 19,
    CPF_DuplicateTransient = 1ull << 21,
    CPF_SubobjectReference = 1ull << 22,
    CPF_SaveGame = 1ull << 24,
    CPF_NoClear = 1ull << 25,
    CPF_ReferenceParm = 1ull << 27,
    CPF_BlueprintAssignable = 1ull << 28,
    CPF_Deprecated = 1ull << 29,
    CPF_IsPlainOldData = 1ull << 30,
    CPF_RepSkip = 1ull << 31,
    CPF_RepNotify = 1ull << 32,
    CPF_Interp = 1ull << 33,
    CPF_NonTransactional = 1ull << 34,
    CPF_EditorOnly = 1ull << 35,
    CPF_NoDestructor = 1ull << 36,
    CPF_AutoWeak = 1ull << 38,
    CPF_ContainsInstancedReference = 1ull << 39,
    CPF_AssetRegistrySearchable = 1ull << 40,
    CPF_SimpleDisplay = 1ull << 41,
    CPF_AdvancedDisplay = 1ull << 42,
    CPF_Protected = 1ull << 43,
    CPF_BlueprintCallable = 1ull << 44,
    CPF_BlueprintAuthorityOnly = 1ull << 45,
    CPF_TextExportTransient = 1ull << 46,
    CPF_NonPIEDuplicateTransient = 1ull << 47,
    CPF_ExposeOnSpawn = 1ull << 48,
    CPF_PersistentInstance = 1ull << 49,
    CPF_UObjectWrapper = 1ull << 50,
    CPF_HasGetValueTypeHash = 1ull << 51,
    CPF_NativeAccessSpecifierPublic = 1ull << 52,
    CPF_NotReplicated = 1ull << 53,  // a struct member left out of the struct's replication
    CPF_BlueprintReadWrite = CPF_BlueprintVisible,
};
constexpr EPropertyFlags operator|(EPropertyFlags a, EPropertyFlags b) { return static_cast<EPropertyFlags>(uint64(a) | uint64(b)); }
constexpr EPropertyFlags operator&(EPropertyFlags a, EPropertyFlags b) { return static_cast<EPropertyFlags>(uint64(a) & uint64(b)); }
constexpr EPropertyFlags operator~(EPropertyFlags a) { return static_cast<EPropertyFlags>(~uint64(a)); }
constexpr EPropertyFlags& operator|=(EPropertyFlags& a, EPropertyFlags b) { return a = a | b; }

class UObject;
class UClass;
class FObjectInitializer;
class FClassBuilder;

// What IMPLEMENT_CLASS needs of a class to build its UClass.
struct FClassRegistrationInfo
{
    const char* name;          // C++ name, "AQGameInfo"
    const char* packageName;   // "/Script/RKGame"
    uint32 classFlags;
    uint32 size;
    UClass* (*superClass)();
    UObject* (*constructor)(const FObjectInitializer&);
    void (*declareReflection)(FClassBuilder&);
    void* (*castToInterface)(UObject*);  // interfaces only: the I-side pointer of an object, or null
};

// Reflection a macro declares in a class body (a remote call, see Net/RemoteCall.h) is numbered there in
// declaration order and run by the class's IMPLEMENT_CLASS, after its DeclareReflection: only the class's
// source file, which sees the types the declarations name complete, instantiates it.
//   DAV_DECLARE_BODY_REFLECTION(Tag, Declare)  in the class body: Declare<ThisClass>(FClassBuilder&) runs
//                                              at link; Tag is a name unique in the class.
// The number is found by overload ranking: each declaration adds the count function that the next one's
// lookup ranks best (a TBodyRank<N> converts to every TBodyRank below N, the nearest base best).
namespace UE::Private
{
constexpr int MaxBodyReflection = 255;
template <int N>
struct TBodyRank : TBodyRank<N - 1>
{
};
template <>
struct TBodyRank<0>
{
};
template <int N>
struct TBodyCount
{
    static constexpr int Value = N;
};
template <int N>
struct TBodyIndex
{
};
}

// Each class starts its own count (hiding its parent's).
#define DAV_BODY_REFLECTION_START static UE::Private::TBodyCount<0> DAV_BodyReflectionCount(UE::Private::TBodyRank<0>);

#define DAV_DECLARE_BODY_REFLECTION(Tag, Declare)                                                                         \
    static constexpr int DAV_BodySlot_##Tag =                                                                              \
        decltype(DAV_BodyReflectionCount(UE::Private::TBodyRank<UE::Private::MaxBodyReflection>{}))::Value;             \
    static_assert(DAV_BodySlot_##Tag < UE::Private::MaxBodyReflection, "too many remote calls in one class");          \
    static UE::Private::TBodyCount<DAV_BodySlot_##Tag + 1> DAV_BodyReflectionCount(UE::Private::TBodyRank<DAV_BodySlot_##Tag + 1>); \
    template <typename Self>                                                                                               \
    static void DAV_BodyReflection(FClassBuilder& c, UE::Private::TBodyIndex<DAV_BodySlot_##Tag>)                       \
    {                                                                                                                      \
        Declare<Self>(c);                                                                                                  \
    }

// Declared in the class body. Super and ThisClass as the engine names them.
#define DECLARE_CLASS(TClass, TSuperClass)                                     \
public:                                                                        \
    using Super = TSuperClass;                                                 \
    using ThisClass = TClass;                                                  \
    static UClass* StaticClass();                                              \
    static const FClassRegistrationInfo& StaticRegistrationInfo();             \
    static UObject* StaticConstructInstance(const FObjectInitializer& init);   \
    static constexpr const char* StaticCppName() { return #TClass; }           \
    DAV_BODY_REFLECTION_START                                                  \
                                                                               \
private:

// Declared in the body of a class that has no reflected parent (UObject only).
#define DECLARE_BASE_CLASS(TClass)                                             \
public:                                                                        \
    using ThisClass = TClass;                                                  \
    static UClass* StaticClass();                                              \
    static const FClassRegistrationInfo& StaticRegistrationInfo();             \
    static UObject* StaticConstructInstance(const FObjectInitializer& init);   \
    static constexpr const char* StaticCppName() { return #TClass; }           \
    DAV_BODY_REFLECTION_START                                                  \
                                                                               \
private:

namespace UE::Private
{
template <typename T>
concept HasDeclareReflection = requires(FClassBuilder& c) { T::DeclareReflection(c); };

template <typename T, typename TSuper>
void DeclareOwnReflection(FClassBuilder& c)
{
    // Only a class's own DeclareReflection: an inherited one belongs to the parent.
    if constexpr (HasDeclareReflection<T>)
    {
        if constexpr (std::is_void_v<TSuper>)
        {
            T::DeclareReflection(c);
        }
        else if constexpr (!HasDeclareReflection<TSuper>)
        {
            T::DeclareReflection(c);
        }
        else if (&T::DeclareReflection != &TSuper::DeclareReflection)
        {
            T::DeclareReflection(c);
        }
    }
}

template <typename T, int... I>
void DeclareBodyReflectionAt(FClassBuilder& c, std::integer_sequence<int, I...>)
{
    (T::template DAV_BodyReflection<T>(c, TBodyIndex<I>{}), ...);
}

template <typename T>
void DeclareBodyReflection(FClassBuilder& c)
{
    constexpr int count = decltype(T::DAV_BodyReflectionCount(TBodyRank<MaxBodyReflection>{}))::Value;
    if constexpr (count > 0) DeclareBodyReflectionAt<T>(c, std::make_integer_sequence<int, count>{});
}

template <typename T, typename TSuper>
void DeclareClassReflection(FClassBuilder& c)
{
    DeclareOwnReflection<T, TSuper>(c);
    DeclareBodyReflection<T>(c);
}

UClass* RegisterNativeClass(const FClassRegistrationInfo& info);
UObject* ConstructNative(const FObjectInitializer& init, UObject* (*create)(const FObjectInitializer&));

template <typename T>
UObject* CreateNative(const FObjectInitializer& init)
{
    if constexpr (std::is_abstract_v<T>)
    {
        return nullptr;
    }
    else if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
    {
        return new T(init);
    }
    else
    {
        return new T();
    }
}

struct FAutoRegisterClass
{
    explicit FAutoRegisterClass(UClass* (*get)()) { get(); }
};
}

#define DAV_IMPLEMENT_CLASS_IMPL(TClass, TSuperGetter, TSuperType, PackageName, ClassFlags, CastFn)              \
    const FClassRegistrationInfo& TClass::StaticRegistrationInfo()                                               \
    {                                                                                                            \
        static const FClassRegistrationInfo info{#TClass,                                                        \
                                                 PackageName,                                                    \
                                                 static_cast<uint32>(ClassFlags),                                \
                                                 static_cast<uint32>(sizeof(TClass)),                            \
                                                 TSuperGetter,                                                   \
                                                 &TClass::StaticConstructInstance,                               \
                                                 &UE::Private::DeclareClassReflection<TClass, TSuperType>,       \
                                                 CastFn};                                                        \
        return info;                                                                                             \
    }                                                                                                            \
    UObject* TClass::StaticConstructInstance(const FObjectInitializer& init)                                     \
    {                                                                                                            \
        return UE::Private::ConstructNative(init, &UE::Private::CreateNative<TClass>);                           \
    }                                                                                                            \
    UClass* TClass::StaticClass()                                                                                \
    {                                                                                                            \
        static UClass* const cls = UE::Private::RegisterNativeClass(StaticRegistrationInfo());                   \
        return cls;                                                                                              \
    }                                                                                                            \
    static UE::Private::FAutoRegisterClass DAV_AutoRegister_##TClass(&TClass::StaticClass);

// In the class's source file.
#define IMPLEMENT_CLASS(TClass, PackageName, ClassFlags) \
    DAV_IMPLEMENT_CLASS_IMPL(TClass, &TClass::Super::StaticClass, TClass::Super, PackageName, ClassFlags, nullptr)

#define IMPLEMENT_BASE_CLASS(TClass, PackageName, ClassFlags) \
    DAV_IMPLEMENT_CLASS_IMPL(TClass, nullptr, void, PackageName, ClassFlags, nullptr)

// An interface: UQInterface_Foo (the reflected side, derives from UInterface) and IQInterface_Foo (the C++ side).
#define IMPLEMENT_INTERFACE(UClassName, IClassName, PackageName)                                                   \
    DAV_IMPLEMENT_CLASS_IMPL(UClassName, &UClassName::Super::StaticClass, UClassName::Super, PackageName,          \
                             CLASS_Interface | CLASS_Abstract,                                                     \
                             [](UObject* obj) -> void* { return obj ? dynamic_cast<IClassName*>(obj) : nullptr; })

// The I-side of an interface names its reflected side so Cast<IFoo> and Implements<UFoo> can find it.
#define DECLARE_INTERFACE_CLASS(IClassName, UClassName) \
public:                                                 \
    using UClassType = UClassName;                      \
    virtual ~IClassName() = default;                    \
                                                        \
private:
