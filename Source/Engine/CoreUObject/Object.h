// UObject: the base of every engine and game object. An object has a name, an outer (the object it
// lives in, up to a package), a class, and flags; it is owned by the garbage-collected object graph:
// nothing deletes an object but the collector, which frees what no root reaches.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"
#include "CoreUObject/ObjectMacros.h"

#include <atomic>

class UClass;
class UPackage;
class UFunction;
class FReferenceCollector;
class FObjectInitializer;
class FClassBuilder;

namespace UE::Private
{
// Type objects made before their own class existed get it here.
void SetObjectClass(UObject* object, UClass* cls);
}

namespace UE::Net::PushModel
{
void MarkPropertyDirty(const UObject* object, FName propertyName);
uint64 TakeMarks(const UObject* object);
bool HasMarks(const UObject* object);
int32 GetNumMarkedObjects();
}

class UObject
{
    DECLARE_BASE_CLASS(UObject)

public:
    UObject();
    explicit UObject(const FObjectInitializer& init);
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    static void DeclareReflection(FClassBuilder& c);

    // identity
    UClass* GetClass() const { return m_class; }
    FName GetFName() const { return m_name; }
    FString GetName() const { return m_name.ToString(); }
    UObject* GetOuter() const { return m_outer; }
    UPackage* GetOutermost() const;
    // "/Script/RKGame.Default__AQGameInfo", "/Game/Maps/Sample.Sample:PersistentLevel.Door_2"
    FString GetPathName(const UObject* stopOuter = nullptr) const;
    FString GetFullName() const;  // "ClassName PathName"
    int32 GetUniqueID() const { return m_internalIndex; }
    // inline in Class.h, which every caller has through the cast helpers
    inline bool IsA(const UClass* cls) const;
    template <typename T>
    bool IsA() const { return IsA(T::StaticClass()); }
    bool IsIn(const UObject* outer) const;
    template <typename T>
    T* GetTypedOuter() const;
    UObject* GetTypedOuter(UClass* cls) const;
    // Moves on whenever an object is renamed into another outer: what was looked up through outers
    // stays true while it has not moved.
    static uint32 GetOuterChangeSerial() { return s_outerChangeSerial.load(std::memory_order_acquire); }
    // The world this object lives in; objects outside a world answer null (the world layer overrides).
    virtual class UWorld* GetWorld() const;

    // flags
    EObjectFlags GetFlags() const { return m_flags; }
    bool HasAnyFlags(EObjectFlags flags) const { return (m_flags & flags) != RF_NoFlags; }
    bool HasAllFlags(EObjectFlags flags) const { return (m_flags & flags) == flags; }
    void SetFlags(EObjectFlags flags) { m_flags |= flags; }
    void ClearFlags(EObjectFlags flags) { m_flags &= ~flags; }
    bool IsTemplate(EObjectFlags templateTypes = RF_ArchetypeObject | RF_ClassDefaultObject) const;
    bool IsPendingKill() const { return HasAnyFlags(RF_PendingKill); }
    void MarkPendingKill();
    bool IsRooted() const { return HasAnyFlags(RF_RootSet); }
    void AddToRoot() { SetFlags(RF_RootSet); }
    void RemoveFromRoot() { ClearFlags(RF_RootSet); }

    // Only in a constructor: a subobject with a fixed name, found again by that name on every instance.
    template <typename T>
    T* CreateDefaultSubobject(FName name, bool bTransient = false);

    // naming
    bool Rename(const char* newName = nullptr, UObject* newOuter = nullptr);

    // lifecycle hooks
    virtual void PostInitProperties() {}
    virtual void PostLoad() {}
    virtual void BeginDestroy();
    virtual bool IsReadyForFinishDestroy() { return true; }
    virtual void FinishDestroy();
    bool ConditionalBeginDestroy();
    bool ConditionalFinishDestroy();
    bool HasBegunDestroy() const { return HasAnyFlags(RF_BeginDestroyed); }

    // References the reflected properties do not show; overrides call Super first.
    virtual void AddReferencedObjects(FReferenceCollector& collector);
    // Reflected-property serialisation (tagged by name, so it survives added and removed properties).
    virtual void Serialize(FArchive& ar);

    // configuration, under the class's section ("/Script/RKGame.QBeaconManager")
    void LoadConfig(UClass* configClass = nullptr, const char* filename = nullptr);
    void SaveConfig(uint64 flags = 0, const char* filename = nullptr);
    FString GetConfigSection() const;
    const char* GetConfigFilename() const;

    // class default object of this object's class
    UObject* GetArchetype() const;

    // script functions
    UFunction* FindFunction(FName name) const;
    UFunction* FindFunctionChecked(FName name) const;
    // Runs a function with its parameter frame (parameters then return value).
    virtual void ProcessEvent(UFunction* function, void* parms);
    // Runs "FunctionName arg1 arg2" on this object; false when there is no such function.
    bool CallFunctionByNameWithArguments(const char* command, FOutputDevice& ar, UObject* executor = nullptr, bool bForceCallWithNonExec = false);

private:
    friend class FUObjectArray;
    friend class FObjectInitializer;
    friend class UClass;
    friend void UE::Private::SetObjectClass(UObject*, UClass*);
    friend void UE::Net::PushModel::MarkPropertyDirty(const UObject*, FName);
    friend uint64 UE::Net::PushModel::TakeMarks(const UObject*);
    friend bool UE::Net::PushModel::HasMarks(const UObject*);
    friend int32 UE::Net::PushModel::GetNumMarkedObjects();

    static inline std::atomic<uint32> s_outerChangeSerial{1};
    // objects whose replication marks are not yet taken (game thread only, as the marks are)
    static inline int32 s_numNetPushMarked = 0;

    EObjectFlags m_flags = RF_NoFlags;
    int32 m_internalIndex = INDEX_NONE;
    UClass* m_class = nullptr;
    FName m_name;
    UObject* m_outer = nullptr;
    // the bits of the replicated properties marked since the server last took them (Net/PushModel.h):
    // kept in the object, so that a mark and a take cost no lookup and go with the object
    mutable uint64 m_netPushMarks = 0;
};

#include "CoreUObject/ObjectInitializer.h"

template <typename T>
T* UObject::CreateDefaultSubobject(FName name, bool bTransient)
{
    FObjectInitializer* init = FObjectInitializer::Get();
    checkf(init && init->GetObj() == this, "CreateDefaultSubobject (%s) can only be used in the constructor of %s", *name.ToString(), *GetName());
    return init->CreateDefaultSubobject<T>(this, name, bTransient);
}

template <typename T>
T* UObject::GetTypedOuter() const
{
    return static_cast<T*>(GetTypedOuter(T::StaticClass()));
}
