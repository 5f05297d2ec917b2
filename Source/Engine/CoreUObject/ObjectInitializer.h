// FObjectInitializer: the object being constructed, handed to constructors. It lets a constructor
// create default subobjects, lets a subclass swap the class of a parent's subobject before the parent
// creates it, and after the constructors have run copies what must come from the archetype.
#pragma once

#include "CoreUObject/Object.h"

class FObjectInitializer
{
public:
    FObjectInitializer(UObject* obj, UClass* cls, FName name, UObject* outer, EObjectFlags flags, UObject* archetype, bool bCopyAllFromArchetype);
    ~FObjectInitializer();
    FObjectInitializer(const FObjectInitializer&) = delete;
    FObjectInitializer& operator=(const FObjectInitializer&) = delete;

    UObject* GetObj() const { return m_obj; }
    UClass* GetClass() const { return m_class; }
    UObject* GetArchetype() const { return m_archetype; }

    template <typename T>
    T* CreateDefaultSubobject(UObject* outer, FName name, bool bTransient = false) const
    {
        return static_cast<T*>(CreateDefaultSubobject(outer, name, T::StaticClass(), T::StaticClass(), bTransient));
    }
    template <typename T>
    T* CreateEditorOnlyDefaultSubobject(UObject* outer, FName name) const { return nullptr; }
    // A subobject the class may replace with a subclass of returnType, or leave out (then null).
    UObject* CreateDefaultSubobject(UObject* outer, FName name, UClass* returnType, UClass* classToCreate, bool bTransient) const;

    // Called from a subclass's constructor before the parent's runs: the parent's subobject of this name is made of this class.
    template <typename T>
    const FObjectInitializer& SetDefaultSubobjectClass(FName name) const { return SetDefaultSubobjectClass(name, T::StaticClass()); }
    const FObjectInitializer& SetDefaultSubobjectClass(FName name, UClass* cls) const;
    const FObjectInitializer& DoNotCreateDefaultSubobject(FName name) const;

    // The initializer of the innermost object being constructed on this thread, or null.
    static FObjectInitializer* Get();

    // After the constructors: archetype values, then PostInitProperties of subobjects and object.
    void PostConstructInit();

private:
    friend class UObject;

    UObject* m_obj;
    UClass* m_class;
    FName m_name;
    UObject* m_outer;
    EObjectFlags m_flags;
    UObject* m_archetype;
    bool m_copyAllFromArchetype;
    bool m_baseConstructed = false;  // the UObject base of m_obj has taken its identity
    struct FDeferredSubobject
    {
        UObject* object;
        UObject* archetype;
        bool bCopyAll;
    };
    mutable TArray<TPair<FName, UClass*>> m_subobjectOverrides;  // class null: do not create
    TArray<FDeferredSubobject> m_deferred;                      // every subobject made below this object
    FObjectInitializer* m_previous;
};
