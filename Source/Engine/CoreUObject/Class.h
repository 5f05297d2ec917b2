// The reflected types: UField (anything with a name in a package), UStruct (a list of properties and a
// super struct), UClass (an object class: constructor, default object, flags, functions, config section),
// UScriptStruct (a plain reflected structure such as a data-table row).
#pragma once

#include "CoreUObject/Object.h"
#include "CoreUObject/PropertyTraits.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class UFunction;
class UPackageMap;
class UScriptStruct;
struct FTaggedPropertyIndex;

class UField : public UObject
{
    DECLARE_CLASS(UField, UObject)

public:
    using UObject::UObject;
};

class UStruct : public UField
{
    DECLARE_CLASS(UStruct, UField)

public:
    using UField::UField;
    ~UStruct() override;

    UStruct* GetSuperStruct() const;
    void SetLazySuperClass(UClass* (*getter)()) { m_lazyClassSuper = getter; HierarchyChanged(); }
    void SetLazySuperStruct(UScriptStruct* (*getter)()) { m_lazyStructSuper = getter; HierarchyChanged(); }
    void SetSuperStruct(UStruct* super) { m_superStruct = super; HierarchyChanged(); }
    // One compare against the ancestor chain, at any depth. Asked tens of thousands of times a frame:
    // a few loads and no walk once both chains are made.
    bool IsChildOf(const UStruct* other) const
    {
        if (!other) return false;
        const FAncestorChain* mine = m_ancestorChain.load(std::memory_order_acquire);
        const int32 depth = other->m_ancestorDepth.load(std::memory_order_relaxed);
        if (!mine || depth < 0) [[unlikely]] return IsChildOfUnmade(other);
        // the bound is the chain's own depth, so a chain dropped meanwhile is still read inside itself
        return depth <= mine->depth && mine->Ancestors()[depth] == other;
    }

    // Own properties in declaration order, after those of the super struct when bIncludeSuper.
    TArray<FProperty*> GetProperties(bool bIncludeSuper = true) const;
    FProperty* FindPropertyByName(FName name) const;  // also searches the supers
    const TArray<FProperty*>& GetOwnProperties() const { EnsureLinked(); return m_ownProperties; }
    // GetProperties' walk without a list made for it, for what runs often; a false from the visitor stops it.
    template <typename Visitor>
    bool ForEachProperty(Visitor&& visitor) const
    {
        EnsureLinked();
        if (const UStruct* super = GetSuperStruct())
        {
            if (!super->ForEachProperty(visitor)) return false;
        }
        for (FProperty* property : m_ownProperties)
        {
            if (!visitor(property)) return false;
        }
        return true;
    }
    int32 GetPropertiesSize() const { return m_propertiesSize; }

    // Property-by-property work over a container of this type.
    void CopyProperties(void* dest, const void* src) const;
    bool AreIdentical(const void* a, const void* b) const;
    // Tagged by name and type: a reader skips what it does not know. With ar.IsSaveGame() only
    // SaveGame properties are written.
    void SerializeTaggedProperties(FArchive& ar, void* data) const;
    // "(A=1,B="text")" and back
    void ExportText(FString& out, const void* data) const;
    bool ImportText(const char*& buffer, void* data) const;
    // Every object reference held in the reflected properties of data.
    void VisitReferences(void* data, FReferenceVisitor& visitor) const;
    bool HasObjectReferences() const;

    // Adds a property (used by FClassBuilder and by script classes).
    FProperty* AddProperty(std::unique_ptr<FProperty> property);

protected:
    friend class FClassBuilder;
    virtual void Link() const {}
    void EnsureLinked() const;

    mutable UStruct* m_superStruct = nullptr;
    // native types name their parent by getter, resolved on first use (registration order is free)
    UClass* (*m_lazyClassSuper)() = nullptr;
    UScriptStruct* (*m_lazyStructSuper)() = nullptr;
    std::vector<std::unique_ptr<FProperty>> m_ownedProperties;
    TArray<FProperty*> m_ownProperties;
    int32 m_propertiesSize = 0;
    mutable bool m_linked = false;
    mutable bool m_linking = false;

private:
    // This struct's supers from the root down to itself (Ancestors()[depth] is this), made on first use
    // and dropped when a super on the way changes (a rare event: classes made at run time). A chain is
    // never changed once published; one dropped while other threads may still read it is freed with
    // its struct.
    struct alignas(64) FAncestorChain
    {
        int32 depth;
        // depth + 1 of them right after the depth word: up to seven share its cache line
        const UStruct* const* Ancestors() const
        {
            return reinterpret_cast<const UStruct* const*>(reinterpret_cast<const char*>(this) + sizeof(void*));
        }
    };
    void HierarchyChanged();
    // Drops this struct's chain and every chain that holds it; the caller holds the chains' lock.
    void DropChainsThrough() const;
    const FAncestorChain& GetAncestorChain() const
    {
        const FAncestorChain* chain = m_ancestorChain.load(std::memory_order_acquire);
        if (chain) [[likely]] return *chain;
        return BuildAncestorChain();
    }
    const FAncestorChain& BuildAncestorChain() const;
    bool IsChildOfUnmade(const UStruct* other) const;
    mutable std::atomic<const FAncestorChain*> m_ancestorChain{nullptr};
    // this struct's depth while its chain stands, -1 before it is made: what IsChildOf reads of the
    // struct asked about, without going to its chain
    mutable std::atomic<int32> m_ancestorDepth{-1};
    // the chain of some struct below this one holds it: a change of its super drops chains beside its own
    mutable bool m_inOtherAncestorChain = false;
    // where this struct stands in the list of structs with a chain, -1 while it has none
    mutable int32 m_ancestorListIndex = -1;
    mutable std::vector<const FAncestorChain*> m_oldAncestorChains;

    // The tagged reader's view of the properties (their names as text), made by the first read.
    const FTaggedPropertyIndex& GetTaggedPropertyIndex() const;
    void ResetTaggedPropertyIndex();
    mutable std::atomic<FTaggedPropertyIndex*> m_taggedIndex{nullptr};
};

class UClass : public UStruct
{
    DECLARE_CLASS(UClass, UStruct)

public:
    using UStruct::UStruct;
    ~UClass() override;

    // construction
    using FConstructor = UObject* (*)(const FObjectInitializer&);
    FConstructor GetConstructor() const { return m_constructor; }
    void SetConstructor(FConstructor constructor) { m_constructor = constructor; }
    // Built on first use; native classes load their config properties into it.
    UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
    template <typename T>
    T* GetDefaultObject() const { return static_cast<T*>(GetDefaultObject()); }
    // The class-default-object name, "Default__AQGameInfo".
    FName GetDefaultObjectName() const;

    // hierarchy and flags
    UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
    EClassFlags GetClassFlags() const { return m_classFlags; }
    bool HasAnyClassFlags(EClassFlags flags) const { return (m_classFlags & flags) != CLASS_None; }
    bool HasAllClassFlags(EClassFlags flags) const { return (m_classFlags & flags) == flags; }
    void SetClassFlags(EClassFlags flags) { m_classFlags |= flags; }
    bool IsNative() const { return !HasAnyClassFlags(CLASS_CompiledFromBlueprint); }
    // The nearest native class: itself for native classes.
    UClass* GetNativeClass() const;
    // The C++ name with its prefix letter ("AQGameInfo"); GetName() is without ("QGameInfo"), as the engine names classes.
    FString GetPrefixCPP() const { return m_cppPrefix; }
    FString GetNameCPP() const { return m_cppPrefix + GetName(); }
    SIZE_T GetNativeSize() const { return m_nativeSize; }

    // interfaces
    bool ImplementsInterface(const UClass* interfaceClass) const;
    void* GetInterfaceAddress(UObject* object) const { return m_castToInterface ? m_castToInterface(object) : nullptr; }

    // functions
    UFunction* FindFunctionByName(FName name, bool bIncludeSuper = true) const;
    void AddFunction(UFunction* function);
    const TArray<UFunction*>& GetOwnFunctions() const { EnsureLinked(); return m_functions; }
    // Script events: a native class declares them, a script class (or test subclass) says it implements them.
    void DeclareScriptEvent(FName name) { m_scriptEvents.AddUnique(name); }
    void MarkScriptEventImplemented(FName name) { m_implementedEvents.AddUnique(name); }
    bool IsFunctionImplementedInScript(FName name) const;

    // configuration
    FName GetConfigName() const;                  // "Engine", "Game", "Input"
    void SetConfigName(FName name) { m_configName = name; }
    // The section of this class's config properties, "/Script/RKGame.QBeaconManager".
    FString GetConfigSectionName() const { return GetPathName(); }

    // replication: every replicated property of the class and its supers, in declaration order
    const TArray<FProperty*>& GetReplicatedProperties() const;

    // For MakeUniqueObjectName: "QPawn_0", "QPawn_1", ...
    int32 NextUniqueNumber() { return m_uniqueCounter++; }
    void ResetUniqueNumberForTests() { m_uniqueCounter = 0; }

    // Registers a class made at run time (script classes from content) under its package.
    static UClass* CreateScriptClass(UClass* parent, const FString& packageName, const FString& className);

    // Reflection a class declares outside its DeclareReflection (remote calls declared in the class
    // body register themselves here at start-up): run right after it when the class links. The key is
    // the class's StaticRegistrationInfo().
    static void RegisterExtraReflection(const FClassRegistrationInfo* key, void (*declare)(FClassBuilder&));

protected:
    void Link() const override;

private:
    friend UClass* UE::Private::RegisterNativeClass(const FClassRegistrationInfo& info);
    friend class FClassBuilder;

    FConstructor m_constructor = nullptr;
    void* (*m_castToInterface)(UObject*) = nullptr;
    void (*m_declareReflection)(FClassBuilder&) = nullptr;
    const FClassRegistrationInfo* m_registrationInfo = nullptr;
    EClassFlags m_classFlags = CLASS_None;
    FString m_cppPrefix;
    SIZE_T m_nativeSize = 0;
    FName m_configName;
    mutable UObject* m_defaultObject = nullptr;
    mutable bool m_creatingDefaultObject = false;
    TArray<UFunction*> m_functions;
    TArray<FName> m_scriptEvents;
    TArray<FName> m_implementedEvents;
    int32 m_uniqueCounter = 0;
    mutable TArray<FProperty*> m_replicatedProperties;
    mutable bool m_replicatedBuilt = false;
};

inline bool UObject::IsA(const UClass* cls) const
{
    return m_class && m_class->IsChildOf(cls);
}

// A reflected plain structure. Its ops construct, copy and destroy instances whose C++ type it does not know.
class UScriptStruct : public UStruct
{
    DECLARE_CLASS(UScriptStruct, UStruct)

public:
    using UStruct::UStruct;

    const FPropertyTypeOps& GetStructOps() const { return *m_ops; }
    void SetStructOps(const FPropertyTypeOps* ops) { m_ops = ops; }
    UScriptStruct* GetSuperScriptStruct() const { return static_cast<UScriptStruct*>(GetSuperStruct()); }
    int32 GetStructureSize() const { return m_ops ? m_ops->GetSize() : 0; }
    void InitializeStruct(void* dest) const { m_ops->Construct(dest); }
    void DestroyStruct(void* dest) const { m_ops->Destruct(dest); }
    // The hook a row structure runs after a loading archive has read it, when it has one.
    using FPostSerialize = void (*)(void* data, const FArchive& ar);
    void SetPostSerialize(FPostSerialize hook) { m_postSerialize = hook; }
    bool HasPostSerialize() const { return m_postSerialize != nullptr; }
    void PostSerialize(void* data, const FArchive& ar) const { if (m_postSerialize) m_postSerialize(data, ar); }

    void SetDeclareReflection(void (*declare)(FClassBuilder&)) { m_declareReflection = declare; }
    // The native type's own network form (a NetSerialize member), when it has one: the net archives
    // use it wherever a value of the struct travels, nested in another struct too.
    using FNetSerialize = bool (*)(void* data, FArchive& ar, UPackageMap* map, bool& bOutSuccess);
    void SetNetSerialize(FNetSerialize hook) { m_netSerialize = hook; }
    bool HasNetSerialize() const { return m_netSerialize != nullptr; }
    bool NetSerialize(void* data, FArchive& ar, UPackageMap* map, bool& bOutSuccess) const { return m_netSerialize(data, ar, map, bOutSuccess); }


protected:
    void Link() const override;

private:
    const FPropertyTypeOps* m_ops = nullptr;
    FPostSerialize m_postSerialize = nullptr;
    FNetSerialize m_netSerialize = nullptr;
    void (*m_declareReflection)(FClassBuilder&) = nullptr;

};
