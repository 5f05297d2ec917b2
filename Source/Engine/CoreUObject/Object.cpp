/*
 * Gives each object its identity when it is built, answers questions about its place in the outer
 * chain and runs its teardown in two guarded steps. The constructor takes class, name, outer and
 * flags from the current FObjectInitializer, then enters the object in the index array and the
 * object hash; the destructor undoes both. Path, world, template and typed-outer queries walk
 * m_outer upwards. Rename changes the identity the hash was given, so it takes the object out
 * first and puts it back after.
 */
#include "CoreUObject/Object.h"

#include "CoreUObject/Class.h"
#include "CoreUObject/Function.h"
#include "CoreUObject/ObjectArray.h"
#include "CoreUObject/ObjectDeathSerial.h"
#include "CoreUObject/ObjectHash.h"
#include "CoreUObject/ObjectInitializer.h"
#include "CoreUObject/Package.h"
#include "CoreUObject/UObjectGlobals.h"

IMPLEMENT_BASE_CLASS(UObject, "/Script/CoreUObject", CLASS_None)

UObject::UObject()
{
    FObjectInitializer* init = FObjectInitializer::Get();
    // One initializer serves one object: a plain new inside another object's constructor finds
    // m_baseConstructed already set and stops here.
    checkf(init && !init->m_baseConstructed, "Objects are made with NewObject, not with new");
    init->m_baseConstructed = true;
    init->m_obj = this;
    m_class = init->m_class;
    m_name = init->m_name;
    m_outer = init->m_outer;
    m_flags = init->m_flags;
    // From here other threads can find the object by index, although the derived constructors have
    // not run yet.
    m_internalIndex = FUObjectArray::Get().AllocateIndex(this);
    UE::Private::HashObject(this);
}

UObject::UObject(const FObjectInitializer&) : UObject() {}

UObject::~UObject()
{
    // An object that dies with marks nobody took still counts in s_numNetPushMarked, so it is
    // taken out here.
    if (m_netPushMarks != 0) --s_numNetPushMarked;
    UE::Private::UnhashObject(this);
    if (m_internalIndex != INDEX_NONE) FUObjectArray::Get().FreeIndex(m_internalIndex);
}

void UObject::DeclareReflection(FClassBuilder&) {}

void UE::Private::SetObjectClass(UObject* object, UClass* cls)
{
    object->m_class = cls;
}

UPackage* UObject::GetOutermost() const
{
    const UObject* top = this;
    while (top->m_outer) top = top->m_outer;
    // The class is tested first because type objects can exist before their class is set. A chain
    // that does not end in a package gives null.
    return top->m_class && top->IsA(UPackage::StaticClass()) ? static_cast<UPackage*>(const_cast<UObject*>(top)) : nullptr;
}

FString UObject::GetPathName(const UObject* stopOuter) const
{
    if (this == stopOuter) return FString("None");
    FString result;
    if (m_outer && m_outer != stopOuter)
    {
        result = m_outer->GetPathName(stopOuter);
        // a top-level object of a package is joined with '.', its own subobjects with ':'
        const bool outerIsTopLevel = m_outer->m_outer && !m_outer->m_outer->m_outer;
        const bool outerIsPackage = m_outer->m_outer == nullptr;
        // For Door_2 in PersistentLevel in Sample in package /Game/Maps/Sample: Sample's outer is
        // the package, so '.'; PersistentLevel's outer is the top-level Sample, so ':'; Door_2's
        // outer lies deeper, so '.' again. The result is
        // "/Game/Maps/Sample.Sample:PersistentLevel.Door_2".
        result += (outerIsTopLevel && !outerIsPackage) ? ":" : ".";
    }
    result += GetName();
    return result;
}

FString UObject::GetFullName() const
{
    return FString::Printf("%s %s", m_class ? *m_class->GetName() : "None", *GetPathName());
}

bool UObject::IsIn(const UObject* outer) const
{
    for (const UObject* o = m_outer; o; o = o->m_outer)
    {
        if (o == outer) return true;
    }
    return false;
}

UObject* UObject::GetTypedOuter(UClass* cls) const
{
    // The search starts at the outer, so an object is not its own typed outer even when its class
    // matches.
    for (UObject* o = m_outer; o; o = o->m_outer)
    {
        if (o->IsA(cls)) return o;
    }
    return nullptr;
}

UWorld* UObject::GetWorld() const
{
    return m_outer ? m_outer->GetWorld() : nullptr;
}

bool UObject::IsTemplate(EObjectFlags templateTypes) const
{
    // Starts at the object itself and goes on through its outers, so a subobject of a class
    // default object counts as a template too.
    for (const UObject* o = this; o; o = o->m_outer)
    {
        if (o->HasAnyFlags(templateTypes)) return true;
    }
    return false;
}

void UObject::MarkPendingKill()
{
    checkf(!IsRooted(), "%s is in the root set and can not be marked pending kill", *GetFullName());
    SetFlags(RF_PendingKill);
    // The flag is set before the serial moves, so code that looks again because of the new serial
    // finds the mark.
    UE::CoreUObject::NoteObjectDeath();
}

// A null newOuter keeps the outer and a null newName makes a unique name, so a call without
// arguments gives a fresh name in place. A taken name returns false and changes nothing.
bool UObject::Rename(const char* newName, UObject* newOuter)
{
    UObject* outer = newOuter ? newOuter : m_outer;
    FName name = newName ? FName(newName) : MakeUniqueObjectName(outer, m_class);
    if (UObject* existing = StaticFindObjectFast(nullptr, outer, name); existing && existing != this)
    {
        UE_LOG(LogUObjectGlobals, Warning, "UObject::Rename: %s can not be renamed to %s: the name is taken", *GetPathName(), *name.ToString());
        return false;
    }
    UE::Private::UnhashObject(this);
    m_name = name;
    if (outer != m_outer)
    {
        m_outer = outer;
        // Moved after m_outer is written, so whoever reads the new serial also sees the new outer.
        s_outerChangeSerial.fetch_add(1, std::memory_order_acq_rel);
    }
    UE::Private::HashObject(this);
    return true;
}

void UObject::BeginDestroy()
{
    checkf(HasAnyFlags(RF_BeginDestroyed), "%s: BeginDestroy called directly: use ConditionalBeginDestroy", *GetName());
}

void UObject::FinishDestroy()
{
    checkf(HasAnyFlags(RF_FinishDestroyed), "%s: FinishDestroy called directly: use ConditionalFinishDestroy", *GetName());
}

bool UObject::ConditionalBeginDestroy()
{
    if (HasAnyFlags(RF_BeginDestroyed)) return false;
    // Set before the call: BeginDestroy checks for this flag, and a nested call made from an
    // override returns false instead of running the hook twice.
    SetFlags(RF_BeginDestroyed);
    BeginDestroy();
    return true;
}

bool UObject::ConditionalFinishDestroy()
{
    if (HasAnyFlags(RF_FinishDestroyed)) return false;
    SetFlags(RF_FinishDestroyed);
    FinishDestroy();
    return true;
}

void UObject::AddReferencedObjects(FReferenceCollector&) {}

void UObject::Serialize(FArchive& ar)
{
    if (m_class) m_class->SerializeTaggedProperties(ar, this);
}

UObject* UObject::GetArchetype() const
{
    if (HasAnyFlags(RF_ClassDefaultObject))
    {
        // A class default object is modelled on its parent class's default object; at the root of
        // the class tree there is no parent and the answer is null.
        UClass* super = m_class ? m_class->GetSuperClass() : nullptr;
        return super ? super->GetDefaultObject() : nullptr;
    }
    return m_class ? m_class->GetDefaultObject() : nullptr;
}

UFunction* UObject::FindFunction(FName name) const
{
    return m_class ? m_class->FindFunctionByName(name) : nullptr;
}

UFunction* UObject::FindFunctionChecked(FName name) const
{
    UFunction* function = FindFunction(name);
    checkf(function, "Failed to find function %s in %s", *name.ToString(), *GetFullName());
    return function;
}

void UObject::ProcessEvent(UFunction* function, void* parms)
{
    if (!function) return;
    function->Invoke(this, parms);
}
