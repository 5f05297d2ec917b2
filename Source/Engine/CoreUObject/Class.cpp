/*
 * Builds the run-time type objects for native classes, structs and enums, answers questions about
 * them, and derives script classes from them. Registration makes a type object and stores
 * functions for its super and its reflection; the super is resolved on first use, and EnsureLinked
 * later runs the declarations through FClassBuilder. Lookups by member name therefore link before
 * they search. Two locks guard separate state: one the registry of classes, the other the ancestor
 * chains behind subclass tests, which HierarchyChanged drops and BuildAncestorChain makes again.
 */
#include "CoreUObject/Class.h"

#include "CoreUObject/ClassBuilder.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/Function.h"
#include "CoreUObject/Interface.h"
#include "CoreUObject/ObjectHash.h"
#include "CoreUObject/Package.h"
#include "CoreUObject/UObjectGlobals.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <new>

IMPLEMENT_CLASS(UField, "/Script/CoreUObject", CLASS_Abstract)
IMPLEMENT_CLASS(UStruct, "/Script/CoreUObject", CLASS_None)
IMPLEMENT_CLASS(UClass, "/Script/CoreUObject", CLASS_None)
IMPLEMENT_CLASS(UScriptStruct, "/Script/CoreUObject", CLASS_None)
IMPLEMENT_CLASS(UPackage, "/Script/CoreUObject", CLASS_None)
IMPLEMENT_CLASS(UInterface, "/Script/CoreUObject", CLASS_Interface | CLASS_Abstract)

// ---------------------------------------------------------------------------------------------
// registration of native types
//
// StaticClass() of a native class runs once, possibly during static initialisation and in any order.
// So registering only makes the type object; the classes of the type objects themselves (UClass,
// UPackage, ...) and the super types are filled in as soon as they exist, never by calling into a
// registration that may be running.

namespace
{
struct FRegistry
{
    std::recursive_mutex mutex;
    TArray<UClass*> classes;
    // objects made before their own class existed, by the C++ name of the class they are (only the
    // few type classes: UClass, UPackage, UScriptStruct, UEnum)
    TMap<FString, TArray<UObject*>> pendingClass;
    TMap<FString, UClass*> byCppName;
};

FRegistry& Registry()
{
    // Made on first use, so registrations during static initialisation find it in any order, and
    // never freed, so it outlives the static destructors.
    static FRegistry* registry = new FRegistry;
    return *registry;
}

// Makes a type object without NewObject: its class and package may not exist yet.
template <typename T>
T* MakeBootstrapObject(const char* typeClassCppName, UObject* outer, FName name)
{
    FRegistry& registry = Registry();
    UClass* typeClass = registry.byCppName.FindRef(typeClassCppName);
    // new T() takes no arguments, so name, outer and flags can reach the object only through init,
    // which has to be constructed first and still be in scope.
    FObjectInitializer init(nullptr, typeClass, name, outer, RF_Public | RF_Standalone | RF_Native | RF_RootSet, nullptr, false);
    T* object = new T();
    // The first class registered finds no UClass in byCppName and waits here. UClass itself waits
    // too: its own object is filed under "UClass", and the ResolvePendingClasses call at the end
    // of its registration makes it its own class.
    if (!typeClass) registry.pendingClass.FindOrAdd(FString(typeClassCppName)).Add(object);
    return object;
}

// Gives the objects waiting for the class just registered their class. Keyed by name, so a start
// that registers thousands of classes before UClass itself does not rescan every waiting object at
// each registration.
void ResolvePendingClasses(const FString& cppName, UClass* cls)
{
    FRegistry& registry = Registry();
    TArray<UObject*> waiting;
    if (!registry.pendingClass.RemoveAndCopyValue(cppName, waiting)) return;
    for (UObject* object : waiting) UE::Private::SetObjectClass(object, cls);
}

UPackage* FindOrMakeScriptPackage(const char* packageName)
{
    const FName name(packageName, NAME_NO_NUMBER_INTERNAL);
    TArray<UObject*> found;
    UE::Private::FindObjectsByName(name, found);
    for (UObject* object : found)
    {
        if (!object->GetOuter()) return static_cast<UPackage*>(object);
    }
    return MakeBootstrapObject<UPackage>("UPackage", nullptr, name);
}

// "AQGameInfo" -> "QGameInfo"; the engine keeps class and struct names without the prefix letter.
FString StripPrefix(const char* cppName)
{
    FString name(cppName);
    // Both of the first two letters must be capitals, so a name without a prefix letter, such as
    // "Color", comes back whole.
    if (name.Len() > 1 && std::isupper(static_cast<unsigned char>(name[0])) && std::isupper(static_cast<unsigned char>(name[1])))
    {
        return name.RightChop(1);
    }
    return name;
}
}

namespace UE::Private
{
UClass* RegisterNativeClass(const FClassRegistrationInfo& info)
{
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    UPackage* package = FindOrMakeScriptPackage(info.packageName);
    const FString shortName = StripPrefix(info.name);
    UClass* cls = MakeBootstrapObject<UClass>("UClass", package, FName(*shortName, NAME_NO_NUMBER_INTERNAL));
    cls->m_constructor = info.constructor;
    cls->m_castToInterface = info.castToInterface;
    cls->m_declareReflection = info.declareReflection;
    // The address is kept, so info must live as long as the class. Link also compares it with the
    // keys given to RegisterExtraReflection.
    cls->m_registrationInfo = &info;
    cls->m_classFlags = static_cast<EClassFlags>(info.classFlags) | CLASS_Native;
    // The prefix is what StripPrefix took off: "AQGameInfo" has 10 characters and "QGameInfo" 9,
    // so Left(1) gives "A". A name that was not shortened gives an empty prefix.
    cls->m_cppPrefix = FString(info.name).Left(FString(info.name).Len() - shortName.Len());
    cls->m_nativeSize = info.size;
    cls->SetLazySuperClass(info.superClass);
    registry.classes.Add(cls);
    const FString cppName(info.name);
    registry.byCppName.Add(cppName, cls);
    ResolvePendingClasses(cppName, cls);
    return cls;
}

UScriptStruct* RegisterNativeStruct(const char* name, const char* packageName, const FPropertyTypeOps& ops, UScriptStruct* (*super)(),
                                    void (*declare)(FClassBuilder&), void (*postSerialize)(void*, const FArchive&))
{
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    UPackage* package = FindOrMakeScriptPackage(packageName);
    UScriptStruct* scriptStruct = MakeBootstrapObject<UScriptStruct>("UScriptStruct", package, FName(*StripPrefix(name), NAME_NO_NUMBER_INTERNAL));
    scriptStruct->SetStructOps(&ops);
    scriptStruct->SetDeclareReflection(declare);
    scriptStruct->SetPostSerialize(postSerialize);
    scriptStruct->SetLazySuperStruct(super);
    return scriptStruct;
}

// The registry's lock is held.
static UEnum* MakeNativeEnum(UObject* outer, const char* enumName, const char* namesText, const int64* values, int32 count, bool bScoped)
{
    UEnum* enumObject = MakeBootstrapObject<UEnum>("UEnum", outer, FName(enumName, NAME_NO_NUMBER_INTERNAL));
    TArray<FString> names;
    FString(namesText).ParseIntoArray(names, ",", true);
    TArray<TPair<FName, int64>> entries;
    // Names and values run side by side, and the shorter list ends the loop. A scoped EColor with
    // the text "Red = 4, Green" and the values 4 and 5 gives EColor::Red as 4 and EColor::Green as
    // 5; the text after an equals sign is cut off, not evaluated.
    for (int32 i = 0; i < count && i < names.Num(); ++i)
    {
        FString entry = names[i].TrimStartAndEnd();
        int32 equals = INDEX_NONE;
        if (entry.FindChar('=', equals)) entry = entry.Left(equals).TrimStartAndEnd();
        if (bScoped) entry = FString(enumName) + "::" + entry;
        entries.Add(TPair<FName, int64>(FName(*entry, NAME_NO_NUMBER_INTERNAL), values[i]));
    }
    enumObject->SetEnums(entries, bScoped ? UEnum::ECppForm::EnumClass : UEnum::ECppForm::Regular);
    return enumObject;
}

UEnum* RegisterNativeEnum(const char* enumName, const char* packageName, const char* namesText, const int64* values, int32 count, bool bScoped)
{
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    UEnum* enumObject = MakeNativeEnum(FindOrMakeScriptPackage(packageName), enumName, namesText, values, count, bScoped);
    return enumObject;
}

UEnum* RegisterNativeNestedEnum(UClass* outerClass, const char* enumName, const char* namesText, const int64* values, int32 count)
{
    if (!outerClass) return nullptr;
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    UEnum* enumObject = MakeNativeEnum(outerClass, enumName, namesText, values, count, false);
    return enumObject;
}
}

const TArray<UClass*>& GetAllClasses()
{
    return Registry().classes;
}

void ResetUniqueObjectNamesForTests()
{
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (UClass* cls : registry.classes) cls->ResetUniqueNumberForTests();
}

// Takes a path, a C++ name or a short name. "/Script/Engine.QGameInfo" is cut after its last dot
// to "QGameInfo"; a class filed in byCppName as "AQGameInfo" is not found there, so the scan finds
// it by its object name. Script classes are found by the scan alone. If short names clash, the
// class registered first wins.
UClass* FindClassByName(const FString& rawName)
{
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    FString name = rawName;
    int32 dot = INDEX_NONE;
    if (name.FindLastChar('.', dot)) name = name.Mid(dot + 1);
    if (UClass* byCpp = registry.byCppName.FindRef(name)) return byCpp;
    for (UClass* cls : registry.classes)
    {
        if (cls->GetName().Equals(name, ESearchCase::IgnoreCase)) return cls;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// UStruct

namespace
{
// The chains are made and dropped under one lock; the structs that hold a made chain are listed so a
// change of a super finds the chains it reaches.
struct FAncestryRegistry
{
    std::mutex mutex;
    std::vector<const UStruct*> listed;
    // moves on with every change of a super: a chain walked across one is walked again
    std::atomic<uint32> changes{0};
};
FAncestryRegistry& AncestryRegistry()
{
    // never destroyed: structs may die after it would at exit
    static FAncestryRegistry* registry = new FAncestryRegistry;
    return *registry;
}

// Chains are raw memory from the aligned operator new in BuildAncestorChain, so they must go back
// through the delete with the same alignment, and no destructor runs.
void FreeAncestorChain(const void* chain)
{
    ::operator delete(const_cast<void*>(chain), std::align_val_t{64});
}
}

UStruct::~UStruct()
{
    ResetTaggedPropertyIndex();
    // a struct made later at this address must not be taken for this one by a chain still standing
    HierarchyChanged();
    // HierarchyChanged has just moved this struct's own chain, if it had one, in with the old
    // ones, so this loop frees that one too.
    for (const FAncestorChain* chain : m_oldAncestorChains) FreeAncestorChain(chain);
}

UStruct* UStruct::GetSuperStruct() const
{
    if (!m_superStruct)
    {
        if (m_lazyClassSuper) m_superStruct = m_lazyClassSuper();
        else if (m_lazyStructSuper) m_superStruct = m_lazyStructSuper();
    }
    return m_superStruct;
}

void UStruct::HierarchyChanged()
{
    FAncestryRegistry& registry = AncestryRegistry();
    std::lock_guard lock(registry.mutex);
    // Counted under the lock that BuildAncestorChain holds when it compares the counter. A chain
    // walked before this change is thus either listed already, and DropChainsThrough finds it, or
    // not yet published, and its builder sees the new count and walks again.
    registry.changes.fetch_add(1, std::memory_order_acq_rel);
    DropChainsThrough();
}

// The caller holds the ancestry lock; it is not recursive, so it must not be taken again here.
void UStruct::DropChainsThrough() const
{
    FAncestryRegistry& registry = AncestryRegistry();
    const auto drop = [&registry](const UStruct* holder) {
        const int32 index = holder->m_ancestorListIndex;
        // The chain is retired, not freed, because a reader without the lock may still be using
        // it. Retired chains last until the struct's destructor.
        holder->m_oldAncestorChains.push_back(holder->m_ancestorChain.load(std::memory_order_relaxed));
        holder->m_ancestorDepth.store(-1, std::memory_order_relaxed);
        holder->m_ancestorChain.store(nullptr, std::memory_order_release);
        holder->m_ancestorListIndex = -1;
        const UStruct* last = registry.listed.back();
        // The last entry fills the gap, so removal costs the same for a list of any length. The
        // moved struct then gets its new index, unless holder was itself the last, whose index
        // must stay -1.
        registry.listed[index] = last;
        registry.listed.pop_back();
        if (last != holder) last->m_ancestorListIndex = index;
    };
    if (m_ancestorListIndex >= 0) drop(this);
    // a struct no other chain holds (every native one as it registers, every leaf) reaches nothing more
    if (!m_inOtherAncestorChain) return;
    // i moves on only when a chain is kept. drop puts the last entry at i, and stepping past it
    // would leave that one unchecked.
    for (size_t i = 0; i < registry.listed.size();)
    {
        const UStruct* holder = registry.listed[i];
        const FAncestorChain* chain = holder->m_ancestorChain.load(std::memory_order_relaxed);
        const UStruct* const* ancestors = chain->Ancestors();
        if (std::find(ancestors, ancestors + chain->depth + 1, this) == ancestors + chain->depth + 1) ++i;
        else drop(holder);
    }
}

// Lists the supers from the root down to this struct, so that a struct's depth is also its index.
// For C under B under A, supers is C, B, A, depth is 2 and ancestors becomes A, B, C.
const UStruct::FAncestorChain& UStruct::BuildAncestorChain() const
{
    FAncestryRegistry& registry = AncestryRegistry();
    for (;;)
    {
        // the supers are resolved outside the lock: resolving one may register a class
        const uint32 changes = registry.changes.load(std::memory_order_acquire);
        TArray<const UStruct*> supers;
        // a loop of supers (a broken hierarchy) ends the chain where it closes
        for (const UStruct* s = this; s && !supers.Contains(s); s = s->GetSuperStruct()) supers.Add(s);
        const int32 depth = supers.Num() - 1;
        // Room for depth + 1 ancestors and one more slot: with 8-byte pointers and a depth of 2
        // that is 32 bytes, or sizeof(FAncestorChain) if larger.
        const size_t bytes = std::max(sizeof(FAncestorChain), sizeof(void*) * (depth + 2));
        void* memory = ::operator new(bytes, std::align_val_t{64});
        FAncestorChain* chain = static_cast<FAncestorChain*>(memory);
        chain->depth = depth;
        const UStruct** ancestors = const_cast<const UStruct**>(chain->Ancestors());
        for (int32 i = 0; i <= depth; ++i) ancestors[i] = supers[depth - i];

        std::lock_guard lock(registry.mutex);
        if (registry.changes.load(std::memory_order_relaxed) != changes)
        {
            // a super changed while this one was walked
            FreeAncestorChain(chain);
            continue;
        }
        // Starts at 1 because supers[0] is this struct; marking it would make DropChainsThrough
        // scan the whole list even for a leaf.
        for (int32 i = 1; i <= depth; ++i) supers[i]->m_inOtherAncestorChain = true;
        // Another thread may have published a chain between the walk and the lock. It is retired,
        // since a caller may already hold a reference to it.
        if (const FAncestorChain* current = m_ancestorChain.load(std::memory_order_relaxed)) m_oldAncestorChains.push_back(current);
        if (m_ancestorListIndex < 0)
        {
            m_ancestorListIndex = static_cast<int32>(registry.listed.size());
            registry.listed.push_back(this);
        }
        m_ancestorChain.store(chain, std::memory_order_release);
        m_ancestorDepth.store(depth, std::memory_order_relaxed);
        return *chain;
    }
}

bool UStruct::IsChildOfUnmade(const UStruct* other) const
{
    const FAncestorChain& mine = GetAncestorChain();
    const int32 depth = other->GetAncestorChain().depth;
    // One comparison stands in for a walk up the supers. If mine is A, B, C, then B has depth 1
    // and is found at index 1, while a sibling of B also has depth 1 but does not match. The depth
    // test must come first, as it keeps the index inside the array.
    return depth <= mine.depth && mine.Ancestors()[depth] == other;
}

void UStruct::EnsureLinked() const
{
    // m_linking stops re-entry: a declaration that asks this struct for its members while Link
    // runs returns at once and sees only those declared so far.
    if (m_linked || m_linking) return;
    m_linking = true;
    // The super links first, so its members are declared before this struct's own declarations
    // run.
    if (UStruct* super = GetSuperStruct()) super->EnsureLinked();
    Link();
    m_linked = true;
    m_linking = false;
}

FProperty* UStruct::AddProperty(std::unique_ptr<FProperty> property)
{
    FProperty* raw = property.get();
    // a second declaration of one member would shadow the first one's flags and notify
    for (const FProperty* own : m_ownProperties)
        checkf(own->GetFName() != raw->GetFName(), "%s declares the property %s twice", *GetName(), *raw->GetName());
    ResetTaggedPropertyIndex();
    m_ownProperties.Add(raw);
    m_ownedProperties.push_back(std::move(property));
    m_propertiesSize += raw->GetSize();
    return raw;
}

TArray<FProperty*> UStruct::GetProperties(bool bIncludeSuper) const
{
    if (!bIncludeSuper) return GetOwnProperties();
    TArray<FProperty*> result;
    ForEachProperty([&result](FProperty* property) {
        result.Add(property);
        return true;
    });
    return result;
}

FProperty* UStruct::FindPropertyByName(FName name) const
{
    EnsureLinked();
    for (const UStruct* s = this; s; s = s->GetSuperStruct())
    {
        // Each level links itself, because CreateScriptClass marks its class as linked from the
        // start, and EnsureLinked on it then returns before reaching the supers.
        s->EnsureLinked();
        for (FProperty* property : s->m_ownProperties)
        {
            if (property->GetFName() == name) return property;
        }
    }
    return nullptr;
}

void UStruct::CopyProperties(void* dest, const void* src) const
{
    for (FProperty* property : GetProperties())
    {
        property->CopyCompleteValue(property->ContainerPtrToValuePtr(dest), property->ContainerPtrToValuePtr(src));
    }
}

bool UStruct::AreIdentical(const void* a, const void* b) const
{
    for (FProperty* property : GetProperties())
    {
        if (!property->Identical(property->ContainerPtrToValuePtr(a), property->ContainerPtrToValuePtr(b))) return false;
    }
    return true;
}

// Appends to out in the form ImportText reads, such as (A=1,B=2); without properties the text is
// ().
void UStruct::ExportText(FString& out, const void* data) const
{
    out += "(";
    bool first = true;
    for (FProperty* property : GetProperties())
    {
        if (!first) out += ",";
        first = false;
        out += property->GetName();
        out += "=";
        property->GetOps().ExportText(out, property->ContainerPtrToValuePtr(data), true);
    }
    out += ")";
}

// Members may come in any order, and those not named keep their values. buffer moves only on
// success, but after a failure data may already hold the members read before it.
bool UStruct::ImportText(const char*& buffer, void* data) const
{
    using namespace UE::PropertyText;
    EnsureLinked();  // the member names below are looked up, not added: they must be declared first
    const char* cursor = buffer;
    SkipWhitespace(cursor);
    if (!Expect(cursor, '(')) return false;
    SkipWhitespace(cursor);
    // The empty form needs its own exit, as the loop wants a key and an equals sign on each pass.
    // For the same reason a trailing comma, as in (A=1,), fails.
    if (Expect(cursor, ')'))
    {
        buffer = cursor;
        return true;
    }
    for (;;)
    {
        SkipWhitespace(cursor);
        FString key;
        while (*cursor && *cursor != '=' && *cursor != ',' && *cursor != ')') key += *cursor++;
        key = key.TrimStartAndEnd();
        if (!Expect(cursor, '=')) return false;
        SkipWhitespace(cursor);
        FProperty* property = FindPropertyByName(FName(*key, FNAME_Find));
        if (property)
        {
            if (!property->GetOps().ImportText(cursor, property->ContainerPtrToValuePtr(data), true)) return false;
        }
        else
        {
            // an unknown member: skip its value, nested parentheses and quotes included
            int32 depth = 0;
            bool quoted = false;
            // For X=(1,")",(2)),B=3 the scan passes the quoted parenthesis without counting it,
            // ignores the two commas at depth 1, and stops at the comma before B, where depth is
            // back to 0.
            while (*cursor)
            {
                const char c = *cursor;
                if (quoted)
                {
                    if (c == '\\' && cursor[1]) ++cursor;
                    else if (c == '"') quoted = false;
                }
                else if (c == '"') quoted = true;
                else if (c == '(') ++depth;
                else if (c == ')') { if (depth == 0) break; --depth; }
                else if (c == ',' && depth == 0) break;
                ++cursor;
            }
        }
        SkipWhitespace(cursor);
        if (Expect(cursor, ')')) break;
        if (!Expect(cursor, ',')) return false;
    }
    buffer = cursor;
    return true;
}

void UStruct::VisitReferences(void* data, FReferenceVisitor& visitor) const
{
    ForEachProperty([&](FProperty* property) {
        if (property->ContainsObjectReference()) property->GetOps().VisitReferences(property->ContainerPtrToValuePtr(data), visitor);
        return true;
    });
}

bool UStruct::HasObjectReferences() const
{
    for (FProperty* property : GetProperties())
    {
        if (property->ContainsObjectReference()) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// UClass

UClass::~UClass() = default;

namespace
{
struct FExtraReflection
{
    const FClassRegistrationInfo* key;
    void (*declare)(FClassBuilder&);
};

// Filled during static initialisation, before any class links; read-only afterwards.
TArray<FExtraReflection>& ExtraReflection()
{
    static TArray<FExtraReflection> entries;
    return entries;
}
}

void UClass::RegisterExtraReflection(const FClassRegistrationInfo* key, void (*declare)(FClassBuilder&))
{
    // A null key or function is ignored. An entry has to be added before its class links, since
    // linking reads the list once.
    if (key && declare) ExtraReflection().Add(FExtraReflection{key, declare});
}

void UClass::Link() const
{
    FClassBuilder builder(const_cast<UClass*>(this));
    if (m_declareReflection) m_declareReflection(builder);
    if (!m_registrationInfo) return;
    for (const FExtraReflection& entry : ExtraReflection())
    {
        if (entry.key == m_registrationInfo) entry.declare(builder);
    }
}

UClass* UClass::GetNativeClass() const
{
    // A native class returns itself and a script class its nearest native super; null means the
    // chain has none.
    const UClass* cls = this;
    while (cls && !cls->IsNative()) cls = cls->GetSuperClass();
    return const_cast<UClass*>(cls);
}

FName UClass::GetDefaultObjectName() const
{
    return FName(*("Default__" + GetName()), NAME_NO_NUMBER_INTERNAL);
}

UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
    if (m_defaultObject || !bCreateIfNeeded) return m_defaultObject;
    // m_defaultObject is set only when construction returns, so a constructor that asks for the
    // default object of its own class arrives here a second time and is stopped instead of
    // recursing without end.
    checkf(!m_creatingDefaultObject, "Recursive creation of the default object of %s", *GetName());
    EnsureLinked();
    // The super's default object is finished before this one is constructed. The flag goes up only
    // afterwards, so it covers nothing but this class's own construction.
    if (UClass* super = GetSuperClass()) super->GetDefaultObject();
    m_creatingDefaultObject = true;
    FStaticConstructObjectParameters params;
    params.cls = const_cast<UClass*>(this);
    params.outer = GetOuter();
    params.name = GetDefaultObjectName();
    params.flags = RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject;
    m_defaultObject = StaticConstructObject(params);
    m_creatingDefaultObject = false;
    if (m_defaultObject)
    {
        m_defaultObject->AddToRoot();
        if (HasAnyClassFlags(CLASS_Config)) m_defaultObject->LoadConfig();
    }
    return m_defaultObject;
}

bool UClass::ImplementsInterface(const UClass* interfaceClass) const
{
    if (!interfaceClass || !interfaceClass->HasAnyClassFlags(CLASS_Interface) || !interfaceClass->m_castToInterface) return false;
    // The cast function works on an object, not a class, so the default object stands in for the
    // instances and is made here if missing. Asking while that object is being constructed trips
    // the recursion check in GetDefaultObject.
    UObject* defaults = GetDefaultObject();
    return defaults && interfaceClass->m_castToInterface(defaults) != nullptr;
}

UFunction* UClass::FindFunctionByName(FName name, bool bIncludeSuper) const
{
    EnsureLinked();
    // Goes from this class upwards, so an override is found before the function it replaces.
    // Without bIncludeSuper the step yields null and the loop ends after one class.
    for (const UClass* cls = this; cls; cls = bIncludeSuper ? cls->GetSuperClass() : nullptr)
    {
        cls->EnsureLinked();
        for (UFunction* function : cls->m_functions)
        {
            if (function->GetFName() == name) return function;
        }
    }
    return nullptr;
}

void UClass::AddFunction(UFunction* function)
{
    m_functions.Add(function);
}

bool UClass::IsFunctionImplementedInScript(FName name) const
{
    for (const UClass* cls = this; cls; cls = cls->GetSuperClass())
    {
        cls->EnsureLinked();
        if (cls->m_implementedEvents.Contains(name)) return true;
    }
    return false;
}

FName UClass::GetConfigName() const
{
    for (const UClass* cls = this; cls; cls = cls->GetSuperClass())
    {
        cls->EnsureLinked();
        // The nearest class that names a config wins over its supers.
        if (!cls->m_configName.IsNone()) return cls->m_configName;
    }
    return FName("Engine");
}

const TArray<FProperty*>& UClass::GetReplicatedProperties() const
{
    if (!m_replicatedBuilt)
    {
        m_replicatedProperties.Reset();
        for (FProperty* property : GetProperties())
        {
            if (property->HasAnyPropertyFlags(CPF_Net))
            {
                // The index is read before Add, so it equals the property's place in the list: the
                // first replicated property gets 0, the next 1.
                property->SetRepIndex(m_replicatedProperties.Num());
                m_replicatedProperties.Add(property);
            }
        }
        m_replicatedBuilt = true;
    }
    return m_replicatedProperties;
}

UClass* UClass::CreateScriptClass(UClass* parent, const FString& packageName, const FString& className)
{
    check(parent);
    UPackage* package = CreatePackage(nullptr, *packageName);
    // A class already there under that name is returned as it stands, without comparing its super
    // with parent.
    if (UObject* existing = StaticFindObjectFast(UClass::StaticClass(), package, FName(*className, NAME_NO_NUMBER_INTERNAL)))
    {
        return static_cast<UClass*>(existing);
    }
    FStaticConstructObjectParameters params;
    params.cls = UClass::StaticClass();
    params.outer = package;
    params.name = FName(*className, NAME_NO_NUMBER_INTERNAL);
    params.flags = RF_Public | RF_Standalone;
    UClass* cls = static_cast<UClass*>(StaticConstructObject(params));
    cls->SetSuperStruct(parent);
    // parent may itself be a script class, so the constructor comes from its nearest native class;
    // parent must have one in its chain.
    cls->m_constructor = parent->GetNativeClass()->m_constructor;
    cls->m_castToInterface = parent->m_castToInterface;
    cls->m_classFlags = static_cast<EClassFlags>((parent->m_classFlags & CLASS_Inherit) | CLASS_CompiledFromBlueprint);
    cls->m_cppPrefix = parent->m_cppPrefix;
    cls->m_nativeSize = parent->m_nativeSize;
    // There are no native declarations to run, so EnsureLinked is made to return at once for this
    // class.
    cls->m_linked = true;
    cls->AddToRoot();
    FRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.classes.Add(cls);
    return cls;
}

// ---------------------------------------------------------------------------------------------
// UScriptStruct

void UScriptStruct::Link() const
{
    if (m_declareReflection)
    {
        FClassBuilder builder(const_cast<UScriptStruct*>(this));
        m_declareReflection(builder);
    }
}

// ---------------------------------------------------------------------------------------------
// FClassBuilder

UClass* FClassBuilder::GetClass() const
{
    // The target may be a script struct, as in UScriptStruct::Link. Null then makes the class-only
    // calls below do nothing.
    return m_target->IsA(UClass::StaticClass()) ? static_cast<UClass*>(m_target) : nullptr;
}

UFunction* FClassBuilder::AddFunction(UFunction* function)
{
    if (UClass* cls = GetClass()) cls->AddFunction(function);
    return function;
}

void FClassBuilder::Config(const char* configName)
{
    if (UClass* cls = GetClass()) cls->SetConfigName(FName(configName));
}

void FClassBuilder::ScriptEvent(const char* name)
{
    if (UClass* cls = GetClass()) cls->DeclareScriptEvent(FName(name));
}

void FClassBuilder::ImplementsScriptEvent(const char* name)
{
    if (UClass* cls = GetClass()) cls->MarkScriptEventImplemented(FName(name));
}
