/*
 * Creates, names, finds and loads objects, and converts references to and from path text.
 * Construction starts in StaticConstructObject: the class constructor runs under an
 * FObjectInitializer, which gathers default subobjects, and PostConstructInit afterwards copies
 * archetype values and calls PostInitProperties. Script classes add their subobjects between those
 * two steps. Name lookups go through StaticFindObjectFast; StaticLoadObject searches memory first
 * and then asks the installed loader. The state shared between calls is the thread's current
 * initializer, the mutex-guarded table of script subobjects and the loader.
 */
#include "CoreUObject/UObjectGlobals.h"

#include "CoreUObject/PackageRedirects.h"

#include "CoreUObject/Enum.h"
#include "CoreUObject/ObjectHash.h"
#include "CoreUObject/ScriptSubobjects.h"
#include "CoreUObject/SoftObjectPtr.h"

#include <cctype>
#include <mutex>

DEFINE_LOG_CATEGORY(LogUObjectGlobals);

namespace
{
// Innermost initializer alive on this thread. Each one remembers its predecessor in m_previous, so
// nested constructions form a stack.
thread_local FObjectInitializer* GCurrentInitializer = nullptr;

FObjectLoader& Loader()
{
    // Made on first use and never deleted, so it stays valid for code that runs during static
    // destruction.
    static FObjectLoader* loader = new FObjectLoader;
    return *loader;
}

// Remaps references into the archetype's subobjects to the new object's own subobjects.
class FSubobjectRemapper final : public FReferenceVisitor
{
public:
    FSubobjectRemapper(UObject* archetype, UObject* instance) : m_archetype(archetype), m_instance(instance) {}

    // Rebuilds the path from the archetype down to the reference, then walks the same names from
    // the instance. A reference to archetype.Mesh.Socket gives the chain [Mesh, Socket] and
    // becomes instance.Mesh.Socket.
    UObject* Visit(UObject* reference, bool bIsClassReference) override
    {
        if (bIsClassReference || !reference) return reference;
        if (reference == m_archetype) return m_instance;
        // Objects outside the archetype are shared by both, so the reference is kept.
        if (!reference->IsIn(m_archetype)) return reference;
        TArray<FName> chain;
        for (UObject* o = reference; o && o != m_archetype; o = o->GetOuter()) chain.Insert(o->GetFName(), 0);
        UObject* current = m_instance;
        for (const FName& name : chain)
        {
            current = StaticFindObjectFast(nullptr, current, name);
            // With no counterpart in the instance the reference becomes null; keeping it would
            // leave the new object pointing into its archetype.
            if (!current) return nullptr;
        }
        return current;
    }

private:
    UObject* m_archetype;
    UObject* m_instance;
};

// With bCopyAll false just the CPF_Config properties are taken. A null remapArchetype skips the
// remapping. For a subobject, the remap pair is the outermost archetype and object, not the
// subobject and its own archetype.
void CopyFromArchetype(UObject* obj, UObject* archetype, bool bCopyAll, UObject* remapArchetype, UObject* remapInstance)
{
    UClass* archetypeClass = archetype->GetClass();
    bool anyCopied = false;
    // every spawned object and subobject comes through here: no list of the properties is made for it
    obj->GetClass()->ForEachProperty([&](FProperty* property) {
        if (!bCopyAll && !property->HasAnyPropertyFlags(CPF_Config)) return true;
        UStruct* owner = property->GetOwnerStruct();
        // The archetype may be of a parent class. A property declared below that class has no
        // storage in the archetype, so reading it there would run past the object.
        if (!archetypeClass->IsChildOf(owner)) return true;
        property->CopyCompleteValue(property->ContainerPtrToValuePtr(obj), property->ContainerPtrToValuePtr(archetype));
        anyCopied = true;
        return true;
    });
    // Runs after the whole copy, because the copied values may still point at the archetype's own
    // subobjects.
    if (anyCopied && remapArchetype)
    {
        FSubobjectRemapper remapper(remapArchetype, remapInstance);
        obj->GetClass()->VisitReferences(obj, remapper);
    }
}
}

// ---------------------------------------------------------------------------------------------
// subobjects script classes add

namespace
{
// For each script class, the subobjects it adds itself, in the order they were added, which is
// also the order Create makes them in. The mutex guards both the map and the hook.
struct FScriptSubobjectTable
{
    std::mutex mutex;
    TMap<const UClass*, TArray<TPair<FName, UClass*>>> byClass;
    UE::ScriptSubobjects::FOnCreated onCreated = nullptr;
};
FScriptSubobjectTable& ScriptSubobjectTable()
{
    static FScriptSubobjectTable* table = new FScriptSubobjectTable;
    return *table;
}
}

void UE::ScriptSubobjects::Add(UClass* scriptClass, FName name, UClass* subobjectClass)
{
    if (!scriptClass || !subobjectClass) return;
    FScriptSubobjectTable& table = ScriptSubobjectTable();
    std::lock_guard lock(table.mutex);
    TArray<TPair<FName, UClass*>>& own = table.byClass.FindOrAdd(scriptClass);
    // Adding a name again replaces its class but keeps its place in the order.
    for (TPair<FName, UClass*>& entry : own)
    {
        if (entry.Key != name) continue;
        entry.Value = subobjectClass;
        return;
    }
    own.Add(TPair<FName, UClass*>(name, subobjectClass));
}

// Returns a copy taken under the lock, so Create can run constructors while walking the list
// without holding the mutex.
TArray<TPair<FName, UClass*>> UE::ScriptSubobjects::GetOwn(const UClass* scriptClass)
{
    FScriptSubobjectTable& table = ScriptSubobjectTable();
    std::lock_guard lock(table.mutex);
    const TArray<TPair<FName, UClass*>>* own = table.byClass.Find(scriptClass);
    return own ? *own : TArray<TPair<FName, UClass*>>();
}

void UE::ScriptSubobjects::SetOnCreated(FOnCreated hook)
{
    FScriptSubobjectTable& table = ScriptSubobjectTable();
    std::lock_guard lock(table.mutex);
    table.onCreated = hook;
}

void UE::ScriptSubobjects::Create(const FObjectInitializer& init, UObject* obj, UClass* cls, TArray<UObject*>& outCreated)
{
    TArray<UClass*> chain;
    // Collects script classes up to the first native one, base first. With C derived from B, both
    // script, and B from a native A, the chain is [B, C], so B's subobjects exist before C's.
    for (UClass* c = cls; c && !c->IsNative(); c = c->GetSuperClass()) chain.Insert(c, 0);
    for (UClass* c : chain)
    {
        for (const TPair<FName, UClass*>& entry : GetOwn(c))
        {
            // A name already present under the object is left alone, whether the native
            // constructor or a base script class made it.
            if (StaticFindObjectFast(nullptr, obj, entry.Key)) continue;
            if (entry.Value->HasAnyClassFlags(CLASS_Abstract))
            {
                UE_LOG(LogUObjectGlobals, Error, "%s: the added subobject %s is of the abstract class %s; not made", *cls->GetName(),
                       *entry.Key.ToString(), *entry.Value->GetName());
                continue;
            }
            // Goes through the object's own initializer, so the subobject joins its deferred list
            // and gets archetype values in PostConstructInit. Create must therefore run before
            // that call. A null result, for instance from DoNotCreateDefaultSubobject, is not
            // reported as created.
            if (UObject* subobject = init.CreateDefaultSubobject(obj, entry.Key, entry.Value, entry.Value, false)) outCreated.Add(subobject);
        }
    }
}

void UE::ScriptSubobjects::NotifyCreated(UObject* obj, const TArray<UObject*>& created)
{
    FOnCreated hook = nullptr;
    {
        FScriptSubobjectTable& table = ScriptSubobjectTable();
        std::lock_guard lock(table.mutex);
        // The hook is copied out and called after the lock is released, so it may itself use this
        // table; the mutex is not recursive.
        hook = table.onCreated;
    }
    if (!hook) return;
    for (UObject* subobject : created) hook(obj, subobject);
}

// ---------------------------------------------------------------------------------------------
// FObjectInitializer

FObjectInitializer::FObjectInitializer(UObject* obj, UClass* cls, FName name, UObject* outer, EObjectFlags flags, UObject* archetype,
                                       bool bCopyAllFromArchetype)
    : m_obj(obj), m_class(cls), m_name(name), m_outer(outer), m_flags(flags), m_archetype(archetype),
      m_copyAllFromArchetype(bCopyAllFromArchetype), m_previous(GCurrentInitializer)
{
    GCurrentInitializer = this;
}

FObjectInitializer::~FObjectInitializer()
{
    // Correct only if initializers are destroyed in reverse order of creation, which holds while
    // they are locals on one thread's stack.
    GCurrentInitializer = m_previous;
}

FObjectInitializer* FObjectInitializer::Get() { return GCurrentInitializer; }

const FObjectInitializer& FObjectInitializer::SetDefaultSubobjectClass(FName name, UClass* cls) const
{
    // Appended without looking for an earlier entry of the same name; CreateDefaultSubobject stops
    // at the first match, so a later entry has no effect.
    m_subobjectOverrides.Add(TPair<FName, UClass*>(name, cls));
    return *this;
}

const FObjectInitializer& FObjectInitializer::DoNotCreateDefaultSubobject(FName name) const
{
    // A null class is the mark that makes CreateDefaultSubobject return null for this name.
    m_subobjectOverrides.Add(TPair<FName, UClass*>(name, nullptr));
    return *this;
}

// Picks the class from the overrides, finds the matching archetype, constructs the subobject and
// queues it. Its archetype values and PostInitProperties wait for the outermost PostConstructInit.
// Callers must expect null when the subobject was switched off, its name is taken or its
// constructor fails.
UObject* FObjectInitializer::CreateDefaultSubobject(UObject* outer, FName name, UClass* returnType, UClass* classToCreate, bool bTransient) const
{
    checkf(GCurrentInitializer == this || (m_obj && outer == m_obj), "CreateDefaultSubobject can only be used in a constructor");
    UClass* cls = classToCreate;
    // the first override set wins: the most derived constructor sets it first
    for (const auto& entry : m_subobjectOverrides)
    {
        if (entry.Key == name)
        {
            if (!entry.Value) return nullptr;
            if (!entry.Value->IsChildOf(returnType))
            {
                UE_LOG(LogUObjectGlobals, Error, "CreateDefaultSubobject: %s is not a %s; keeping %s for %s", *entry.Value->GetName(),
                       *returnType->GetName(), *classToCreate->GetName(), *name.ToString());
                break;
            }
            cls = entry.Value;
            break;
        }
    }
    // Tested after the overrides, so an abstract classToCreate is fine as long as an override
    // supplies a concrete class.
    checkf(!cls->HasAnyClassFlags(CLASS_Abstract), "CreateDefaultSubobject: class %s is abstract", *cls->GetName());
    if (StaticFindObjectFast(nullptr, outer, name))
    {
        UE_LOG(LogUObjectGlobals, Error, "CreateDefaultSubobject: %s already has a subobject named %s", *outer->GetName(), *name.ToString());
        return nullptr;
    }

    // the archetype of the subobject is the outer archetype's subobject of the same name
    UObject* outerArchetype = nullptr;
    // The initializer knows just the archetype of its own object. A subobject placed under some
    // other outer starts without one.
    if (outer == m_obj) outerArchetype = m_archetype;
    UObject* archetype = outerArchetype ? StaticFindObjectFast(nullptr, outerArchetype, name) : nullptr;
    // An override may have changed the class; an archetype subobject that is not of the chosen
    // class is not used as a source of values.
    if (archetype && !archetype->IsA(cls)) archetype = nullptr;
    // Without one (the outer is a class default object, or its archetype lacks the subobject) the
    // subobject's class defaults are its archetype, as for any new object: it takes their config values.
    bool bConfigOnly = false;
    if (!archetype && cls->HasAnyClassFlags(CLASS_Config) && cls != m_class)
    {
        archetype = cls->GetDefaultObject();
        bConfigOnly = true;
    }

    // Only the propagating flags pass from owner to subobject. A subobject of a class default
    // object or archetype is marked as an archetype itself.
    EObjectFlags flags = (m_flags & RF_PropagateToSubObjects) | RF_DefaultSubObject;
    if (m_obj && m_obj->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) flags |= RF_ArchetypeObject;
    if (bTransient) flags |= RF_Transient;

    // Full copying needs both an owner that copies everything and a real archetype subobject. When
    // the class defaults stand in, bConfigOnly limits the copy to config properties, leaving what
    // the constructor set.
    FObjectInitializer init(nullptr, cls, name, outer, flags, archetype, m_copyAllFromArchetype && !bConfigOnly);
    UObject* subobject = cls->GetConstructor()(init);
    if (!subobject) return nullptr;
    // Initialised once the outermost constructor is done, so that its changes to the subobject stand
    // and archetype values are copied on top only where the archetype says so.
    FObjectInitializer* owner = const_cast<FObjectInitializer*>(this);
    // The nested list must move up here, since init is destroyed on return and its own
    // PostConstructInit is not called. If A makes A1 and then B follows, the owner's list becomes
    // [A, A1, B].
    owner->m_deferred.Add(FDeferredSubobject{subobject, archetype, init.m_copyAllFromArchetype});
    owner->m_deferred.Append(init.m_deferred);
    return subobject;
}

// Copies values into the object and all its deferred subobjects before the first
// PostInitProperties call, so those calls see final values throughout. Subobjects are notified
// before their owner. By now the subobjects exist, which the remapper needs in order to find them
// by name.
void FObjectInitializer::PostConstructInit()
{
    UObject* obj = m_obj;
    if (m_archetype) CopyFromArchetype(obj, m_archetype, m_copyAllFromArchetype, m_copyAllFromArchetype ? m_archetype : nullptr, obj);
    for (const FDeferredSubobject& sub : m_deferred)
    {
        if (sub.archetype)
        {
            // Remaps against the outermost archetype, so a subobject's reference to a sibling or
            // to the owner also lands in the new object.
            CopyFromArchetype(sub.object, sub.archetype, sub.bCopyAll, m_copyAllFromArchetype ? m_archetype : nullptr, obj);
        }
    }
    for (const FDeferredSubobject& sub : m_deferred) sub.object->PostInitProperties();
    obj->PostInitProperties();
}

// ---------------------------------------------------------------------------------------------
// construction

FName MakeUniqueObjectName(UObject* outer, UClass* cls, FName baseName)
{
    // Drops any number the base name carries, so a clash on Door_2 tries Door_N rather than
    // Door_2_N.
    const FName base = baseName.IsNone() ? FName(*cls->GetName()) : FName(baseName, NAME_NO_NUMBER_INTERNAL);
    for (;;)
    {
        // The counter belongs to the class, not to the outer or the base name. Each pass draws a
        // fresh number, so a candidate that is taken is not tried twice in a row.
        const int32 number = cls->NextUniqueNumber();
        FName candidate(base, NAME_EXTERNAL_TO_INTERNAL(number));
        if (!StaticFindObjectFast(nullptr, outer, candidate)) return candidate;
    }
}

// Returns null for an abstract class or a failed constructor, so callers must check. A taken name
// is not an error: the object gets a new one, and the caller should read the name back from the
// object.
UObject* StaticConstructObject(const FStaticConstructObjectParameters& params)
{
    UClass* cls = params.cls;
    check(cls);
    // The class default object is exempt, because an abstract class still needs its defaults.
    if (cls->HasAnyClassFlags(CLASS_Abstract) && !(params.flags & RF_ClassDefaultObject))
    {
        UE_LOG(LogUObjectGlobals, Error, "StaticConstructObject: class %s is abstract; no object made", *cls->GetName());
        return nullptr;
    }
    UObject* outer = params.outer;
    FName name = params.name;
    if (name.IsNone())
    {
        name = MakeUniqueObjectName(outer, cls);
    }
    else if (StaticFindObjectFast(nullptr, outer, name))
    {
        UE_LOG(LogUObjectGlobals, Warning, "StaticConstructObject: %s is taken in %s; making a new name", *name.ToString(),
               outer ? *outer->GetPathName() : "None");
        name = MakeUniqueObjectName(outer, cls, name);
    }

    const bool bIsCDO = (params.flags & RF_ClassDefaultObject) != RF_NoFlags;
    UObject* archetype = params.templateObject;
    // An explicit template is copied in full. Otherwise a script object copies everything from its
    // class defaults, while a native one takes just the config properties and keeps what its
    // constructor set. A native class default object has no archetype at all.
    bool bCopyAll = archetype != nullptr;
    if (!archetype)
    {
        if (bIsCDO)
        {
            // a script class's defaults start from its parent's defaults
            if (!cls->IsNative() && cls->GetSuperClass()) archetype = cls->GetSuperClass()->GetDefaultObject();
            bCopyAll = true;
        }
        else
        {
            archetype = cls->GetDefaultObject();
            bCopyAll = !cls->IsNative();
        }
    }

    FObjectInitializer init(nullptr, cls, name, outer, params.flags, archetype, bCopyAll);
    UObject* obj = cls->GetConstructor()(init);
    if (!obj)
    {
        UE_LOG(LogUObjectGlobals, Error, "StaticConstructObject: class %s could not be constructed", *cls->GetName());
        return nullptr;
    }
    TArray<UObject*> added;
    // Needs the constructed object as outer and init still being current, and must come before
    // PostConstructInit so that the added subobjects are initialised with the rest.
    if (!cls->IsNative()) UE::ScriptSubobjects::Create(init, obj, cls, added);
    init.PostConstructInit();
    // after the archetype's values, which would otherwise undo what the owner sets up for them
    if (!added.IsEmpty()) UE::ScriptSubobjects::NotifyCreated(obj, added);
    return obj;
}

namespace UE::Private
{
UObject* ConstructNative(const FObjectInitializer& init, UObject* (*create)(const FObjectInitializer&))
{
    return create(init);
}
}

// ---------------------------------------------------------------------------------------------
// packages

UPackage* FindPackage(UObject* outer, const char* packageName)
{
    // packages are named without a number part ("/Game/Maps/Level_1" stays whole), as CreatePackage names them
    return Cast<UPackage>(StaticFindObjectFast(UPackage::StaticClass(), outer, FName(packageName, NAME_NO_NUMBER_INTERNAL)));
}

UPackage* CreatePackage(UObject* outer, const char* packageName)
{
    // Without this lookup StaticConstructObject would find the name taken and make a second
    // package under a numbered name.
    if (UPackage* existing = FindPackage(outer, packageName)) return existing;
    FStaticConstructObjectParameters params;
    params.cls = UPackage::StaticClass();
    params.outer = outer;
    params.name = FName(packageName, NAME_NO_NUMBER_INTERNAL);
    params.flags = RF_Public;
    UPackage* package = static_cast<UPackage*>(StaticConstructObject(params));
    if (package && package->IsScriptPackage()) package->AddToRoot();
    return package;
}

UPackage* GetTransientPackage()
{
    // The initialiser runs once, on the first call. The package is rooted because this pointer is
    // handed out for the rest of the process.
    static UPackage* transient = []
    {
        UPackage* package = CreatePackage(nullptr, "/Engine/Transient");
        package->SetFlags(RF_Transient);
        package->AddToRoot();
        return package;
    }();
    return transient;
}

// ---------------------------------------------------------------------------------------------
// finding

UObject* StaticFindObjectFast(UClass* cls, UObject* outer, FName name, bool bExactClass)
{
    // ANY_PACKAGE is a marker address, not an object, so it must not reach the lookup by outer. A
    // null outer does go there and means an object without an outer.
    if (outer != ANY_PACKAGE) return UE::Private::FindObjectWithOuterAndName(outer, name, cls, bExactClass);
    TArray<UObject*> candidates;
    UE::Private::FindObjectsByName(name, candidates);
    for (UObject* candidate : candidates)
    {
        // Objects flagged unreachable await destruction and must not be handed out again. Of the
        // remaining matches the first is returned, even if several packages hold one of that name.
        if (candidate->HasAnyFlags(RF_Unreachable)) continue;
        if (cls && (bExactClass ? candidate->GetClass() != cls : !candidate->IsA(cls))) continue;
        return candidate;
    }
    return nullptr;
}

namespace
{
// Splits "A.B:C.D" into its parts.
TArray<FString> SplitObjectPath(const FString& path)
{
    // Both separators count alike, so "A.B:C.D" gives [A, B, C, D]. There is always at least one
    // part, and adjacent separators give an empty one.
    TArray<FString> parts;
    FString current;
    for (int32 i = 0; i < path.Len(); ++i)
    {
        const char c = path[i];
        if (c == '.' || c == ':')
        {
            parts.Add(current);
            current.Empty();
        }
        else
        {
            current += c;
        }
    }
    parts.Add(current);
    return parts;
}

// "Class'/Game/X.X'" and "/Game/X.X" alike.
FString StripClassQuote(const FString& text)
{
    const int32 quote = text.Find("'", ESearchCase::CaseSensitive);
    if (quote != INDEX_NONE && text.EndsWith("'"))
    {
        // For "Class'/Game/X.X'" the first quote is at 5 and the length is 16, so this takes 16 -
        // 5 - 2 = 9 characters from position 6: "/Game/X.X".
        return text.Mid(quote + 1, text.Len() - quote - 2);
    }
    return text;
}
}

// A bare name is looked up directly; a name with '.' or ':' is walked part by part, each found
// inside the one before. "/Game/Maps/Sample.Sample:PersistentLevel.Door_2" goes through the
// package, Sample and PersistentLevel to Door_2.
UObject* StaticFindObject(UClass* cls, UObject* outer, const char* rawName, bool bExactClass)
{
    if (!rawName || !*rawName) return nullptr;
    const FString name = StripClassQuote(FString(rawName));
    if (name.Equals("None", ESearchCase::IgnoreCase)) return nullptr;

    const bool bHasPath = name.Contains(".") || name.Contains(":");
    if (!bHasPath)
    {
        // For a bare name a null outer means any package, unlike in StaticFindObjectFast, where it
        // means no outer.
        if (outer == nullptr) outer = ANY_PACKAGE;
        if (UObject* found = StaticFindObjectFast(cls, outer, FName(*name), bExactClass)) return found;
        if (cls && cls->IsChildOf(UClass::StaticClass())) return FindClassByName(name);
        return nullptr;
    }

    TArray<FString> parts = SplitObjectPath(name);
    UObject* current = outer == ANY_PACKAGE ? nullptr : outer;
    for (int32 i = 0; i < parts.Num(); ++i)
    {
        const FString& part = parts[i];
        // Only a search without a given outer starts at a package; with one, the first part is
        // looked up inside that outer.
        if (i == 0 && current == nullptr)
        {
            // the package: "/Script/RKGame", or its short form "RKGame"
            UObject* package = StaticFindObjectFast(UPackage::StaticClass(), nullptr, FName(*part, NAME_NO_NUMBER_INTERNAL));
            if (!package && !part.StartsWith("/"))
            {
                package = StaticFindObjectFast(UPackage::StaticClass(), nullptr, FName(*("/Script/" + part), NAME_NO_NUMBER_INTERNAL));
            }
            if (!package)
            {
                // content made against a module this build replaces ("/Script/ScaleformUI")
                const FString redirected = UE::PackageRedirects::Find(part.StartsWith("/") ? part : "/Script/" + part);
                if (!redirected.IsEmpty()) package = StaticFindObjectFast(UPackage::StaticClass(), nullptr, FName(*redirected, NAME_NO_NUMBER_INTERNAL));
            }
            if (!package) return nullptr;
            current = package;
            continue;
        }
        // The class filter applies to the last part alone, since the objects on the way there may
        // be of other classes.
        const bool last = i == parts.Num() - 1;
        UObject* next = StaticFindObjectFast(last ? cls : nullptr, current, FName(*part), last && bExactClass);
        if (!next && last && cls && cls->IsChildOf(UClass::StaticClass()))
        {
            // classes also answer to their C++ name
            UClass* byName = FindClassByName(part);
            // FindClassByName is not limited to one outer, so this test keeps a class of the same
            // name elsewhere from answering for this path.
            if (byName && byName->GetOuter() == current) next = byName;
        }
        if (!next) return nullptr;
        current = next;
    }
    return current;
}

void GetObjectsWithOuter(const UObject* outer, TArray<UObject*>& results, bool bIncludeNestedObjects)
{
    results.Reset();
    UE::Private::GetObjectsWithOuter(outer, results, bIncludeNestedObjects);
}

// Replaces the previous loader. An empty function turns loading off, and StaticLoadObject then
// finds only what is in memory.
void SetObjectLoader(FObjectLoader loader) { Loader() = std::move(loader); }

const FObjectLoader& GetObjectLoader() { return Loader(); }

UObject* StaticLoadObject(UClass* cls, UObject* outer, const char* name)
{
    if (UObject* found = StaticFindObject(cls, outer, name)) return found;
    // An empty name or "None" is a legitimate null reference, so it returns without the warning
    // below.
    if (!name || !*name || FString(name).Equals("None", ESearchCase::IgnoreCase)) return nullptr;
    if (Loader())
    {
        // The loader receives the path without its class quote, and outer is not passed on. A
        // result of the wrong class counts as a failure and is logged.
        UObject* loaded = Loader()(StripClassQuote(FString(name)), cls);
        if (loaded && (!cls || loaded->IsA(cls))) return loaded;
    }
    UE_LOG(LogUObjectGlobals, Warning, "Failed to find object '%s %s'", cls ? *cls->GetName() : "Object", name);
    return nullptr;
}

UClass* StaticLoadClass(UClass* baseClass, UObject* outer, const char* name)
{
    UClass* cls = Cast<UClass>(StaticLoadObject(UClass::StaticClass(), outer, name));
    // A null baseClass accepts whatever class was found.
    if (cls && baseClass && !cls->IsChildOf(baseClass))
    {
        UE_LOG(LogUObjectGlobals, Warning, "LoadClass: %s is not a child of %s", *cls->GetName(), *baseClass->GetName());
        return nullptr;
    }
    return cls;
}

UEnum* FindEnumByPath(const FString& path)
{
    return FindObject<UEnum>(path.Contains(".") ? nullptr : ANY_PACKAGE, *path);
}

// ---------------------------------------------------------------------------------------------
// object paths in text

namespace UE::Private
{
// Writes null as "None", which the import functions below read back as null.
FString ExportObjectPath(const UObject* object)
{
    return object ? object->GetPathName() : FString("None");
}

UObject* ImportObjectPath(const FString& path, UClass* requiredClass)
{
    if (path.IsEmpty() || path.Equals("None", ESearchCase::IgnoreCase)) return nullptr;
    return StaticLoadObject(requiredClass, nullptr, *path);
}

// True means the text was understood, including "None" or an empty token, which set out to null.
// False means no token could be read or the object was not found, and out keeps its old value.
// Resolving the path may load the object.
bool ImportObjectText(const char*& buffer, UObject*& out, UClass* requiredClass, bool bDelimited)
{
    FString token;
    if (!PropertyText::ReadToken(buffer, token, bDelimited)) return false;
    token = StripClassQuote(token.TrimQuotes());
    if (token.IsEmpty() || token.Equals("None", ESearchCase::IgnoreCase))
    {
        out = nullptr;
        return true;
    }
    UObject* object = ImportObjectPath(token, requiredClass);
    if (!object) return false;
    out = object;
    return true;
}

void ExportSoftPath(FString& out, const FStringAssetReference& ref)
{
    out += ref.IsNull() ? FString("None") : ref.ToString();
}

// Stores the path without looking for the object, so unlike ImportObjectText it succeeds for an
// asset that is not loaded or does not exist.
bool ImportSoftPath(const char*& buffer, FStringAssetReference& ref, bool bDelimited)
{
    FString token;
    if (!PropertyText::ReadToken(buffer, token, bDelimited)) return false;
    token = token.TrimQuotes();
    if (token.Equals("None", ESearchCase::IgnoreCase)) token.Empty();
    ref.SetPath(token);
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// soft references

FStringAssetReference::FStringAssetReference(const UObject* object)
{
    if (object) m_assetLongPathname = object->GetPathName();
}

void FStringAssetReference::SetPath(const FString& rawPath)
{
    FString path = StripClassQuote(rawPath.TrimStartAndEnd());
    if (path.Equals("None", ESearchCase::IgnoreCase)) path.Empty();
    // "/Game/Maps/Sample" names the asset of the same name in that package
    if (!path.IsEmpty() && path.StartsWith("/") && !path.Contains("."))
    {
        int32 slash = INDEX_NONE;
        path.FindLastChar('/', slash);
        // For "/Game/Maps/Sample" the last slash is at 10, so "Sample" is appended after a dot:
        // "/Game/Maps/Sample.Sample". The leading slash tested above guarantees that one is found.
        path = path + "." + path.Mid(slash + 1);
    }
    m_assetLongPathname = path;
}

FString FStringAssetReference::GetLongPackageName() const
{
    int32 dot = INDEX_NONE;
    // Cuts at the first dot, "/Game/Maps/Sample.Sample" giving "/Game/Maps/Sample"; a path without
    // a dot is returned whole.
    return m_assetLongPathname.FindChar('.', dot) ? m_assetLongPathname.Left(dot) : m_assetLongPathname;
}

FString FStringAssetReference::GetAssetName() const
{
    int32 dot = INDEX_NONE;
    // Takes everything after the first dot, so a path into an asset keeps its inner part, as in
    // "Sample:PersistentLevel".
    return m_assetLongPathname.FindChar('.', dot) ? m_assetLongPathname.Mid(dot + 1) : FString();
}

// Looks in memory only and does not call the loader; null can mean that the asset is simply not
// loaded yet.
UObject* FStringAssetReference::ResolveObject() const
{
    return IsNull() ? nullptr : StaticFindObject(nullptr, nullptr, *m_assetLongPathname);
}

// Unlike ResolveObject this may run the loader, and it logs a warning when the object cannot be
// found.
UObject* FStringAssetReference::TryLoad() const
{
    return IsNull() ? nullptr : StaticLoadObject(nullptr, nullptr, *m_assetLongPathname);
}
