/*
 * Builds a script class from JSON in a fixed order: resolve the parent, create the class, mark its
 * events, register the components it adds, and only then ask for the default object, which takes
 * the property values and component overrides. The component entries are walked twice, by
 * AddComponents before that object is requested and by ApplyComponents after. ResolveClass serves
 * both parents and component classes and may load more content on the way. Once the class exists
 * it is returned whatever else in the file is refused.
 */
#include "Content/ScriptClassAsset.h"

#include "Content/AssetPaths.h"
#include "Content/JsonPropertyImporter.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/ScriptSubobjects.h"

namespace
{
const bool GScriptClassAssetRegistered = (FAssetLoader::RegisterAssetType("Class", &FScriptClassAsset::Create), true);

// "Class'/Game/X.X_C'" -> "/Game/X.X_C"
FString StripClassQuote(const FString& text)
{
    const int32 quote = text.Find("'", ESearchCase::CaseSensitive);
    // For "Class'/Game/X.X_C'" the first quote is at 5 and the length is 18, so Mid(6, 11) gives
    // the path. The length test asks for a second quote: "Class'" has length 6, not more than 6,
    // and comes back unchanged.
    if (quote != INDEX_NONE && text.EndsWith("'") && text.Len() > quote + 1) return text.Mid(quote + 1, text.Len() - quote - 2);
    return text;
}

// Shared by both component passes: it marks an entry that may add a component, and it is removed
// before the entry's other fields are applied as properties.
const FString ComponentClassKey = "class";

// An entry with a "class" that names no subobject the parent's objects have adds one to the class.
void AddComponents(UClass* cls, UClass* parent, const FJsonObject& components, const FString& context)
{
    // The parent's default object decides what an entry means: a name found in it is an override,
    // any other name is an addition.
    UObject* parentDefaults = parent->GetDefaultObject();
    for (const auto& entry : components.Values)
    {
        const TSharedPtr<FJsonObject>* fields = nullptr;
        // Malformed entries are passed over silently here because ApplyComponents reports them
        // later.
        if (!entry.Value || !entry.Value->TryGetObject(fields) || !fields || !*fields) continue;
        FString classText;
        // Without a "class" the entry can only be an override, which is left to ApplyComponents.
        if (!(*fields)->TryGetStringField(ComponentClassKey, classText)) continue;
        const FName name(*entry.Key);
        // a component is found again by its name, also in object paths: it needs one without their separators
        if (name.IsNone() || entry.Key.Contains(".") || entry.Key.Contains(":") || entry.Key.Contains("/"))
        {
            UE_LOG(LogContent, Warning, "%s: a component named '%s' can not be added", *context, *entry.Key.Left(64));
            continue;
        }
        if (parentDefaults && StaticFindObjectFast(nullptr, parentDefaults, name)) continue;  // an override; its class stays
        UClass* componentClass = FScriptClassAsset::ResolveClass(classText);
        if (!componentClass)
        {
            UE_LOG(LogContent, Warning, "%s: component '%s' names the class '%s', which is not found", *context, *entry.Key, *classText);
            continue;
        }
        if (componentClass->HasAnyClassFlags(CLASS_Abstract | CLASS_Interface))
        {
            UE_LOG(LogContent, Warning, "%s: component '%s' names the abstract class '%s'", *context, *entry.Key, *classText);
            continue;
        }
        // type objects and packages are not data, as for an object asset
        if (componentClass->IsChildOf(UField::StaticClass()) || componentClass->IsChildOf(UPackage::StaticClass()))
        {
            UE_LOG(LogContent, Warning, "%s: component '%s' names the class '%s', whose objects can not be made from content", *context, *entry.Key, *classText);
            continue;
        }
        // Only the name and class are recorded here; the entry's values wait until the component
        // exists in the default object.
        UE::ScriptSubobjects::Add(cls, name, componentClass);
    }
}

void ApplyComponents(UObject* defaults, const FJsonObject& components, const FString& context)
{
    for (const auto& entry : components.Values)
    {
        const TSharedPtr<FJsonObject>* overrides = nullptr;
        if (!entry.Value || !entry.Value->TryGetObject(overrides) || !overrides || !*overrides)
        {
            UE_LOG(LogContent, Warning, "%s: component '%s' is not an object of properties", *context, *entry.Key);
            continue;
        }
        // Inherited and newly added components are found the same way, by name inside the default
        // object.
        UObject* component = StaticFindObjectFast(nullptr, defaults, FName(*entry.Key));
        if (!component)
        {
            // an added component whose class was refused has been reported already
            if (!(*overrides)->HasField(ComponentClassKey)) UE_LOG(LogContent, Warning, "%s: %s has no component '%s'", *context, *defaults->GetClass()->GetName(), *entry.Key);
            continue;
        }
        // Works on a copy, so the file's JSON keeps its "class" field. Left in, that field would
        // be looked up as a property of the component.
        FJsonObject values = **overrides;
        values.RemoveField(ComponentClassKey);
        FJsonPropertyImporter::ApplyProperties(component->GetClass(), component, values, context + " component " + entry.Key);
    }
}
}

// The form of the text picks the lookup: a content path may load its asset, a "/Script/" path is
// only searched among existing objects, and anything else is taken as a class name. A content path
// that yields an object other than a class gives null through the Cast.
UClass* FScriptClassAsset::ResolveClass(const FString& rawText)
{
    const FString text = StripClassQuote(rawText.TrimStartAndEnd());
    if (text.IsEmpty() || text.Equals("None", ESearchCase::IgnoreCase)) return nullptr;
    if (FAssetPaths::IsContentPath(text))
    {
        UObject* loaded = FAssetLoader::LoadObject(text, UClass::StaticClass());
        return Cast<UClass>(loaded);
    }
    if (text.StartsWith("/Script/"))
    {
        return Cast<UClass>(StaticFindObject(UClass::StaticClass(), nullptr, *text));
    }
    return FindClassByName(text);
}

UClass* FScriptClassAsset::MakeNativeScriptClass(const FString& longPackageName, UClass* nativeClass)
{
    const FString className = FAssetPaths::GetScriptClassName(FAssetPaths::GetAssetName(longPackageName));
    UClass* cls = UClass::CreateScriptClass(nativeClass, longPackageName, className);
    if (cls) cls->SetFlags(RF_Public | RF_WasLoaded | RF_LoadCompleted);
    return cls;
}

UObject* FScriptClassAsset::Create(const FAssetLoadContext& context)
{
    const FJsonObject& json = *context.Json;
    const FString where = context.SourceFile;

    FString parentText;
    if (!json.TryGetStringField("parent", parentText) || parentText.TrimStartAndEnd().IsEmpty())
    {
        UE_LOG(LogContent, Warning, "%s: a class needs a \"parent\"", *where);
        return nullptr;
    }
    UClass* parent = ResolveClass(parentText);
    if (!parent)
    {
        UE_LOG(LogContent, Warning, "%s: parent class '%s' not found", *where, *parentText);
        return nullptr;
    }
    // Only interfaces are refused here; an abstract parent is accepted, unlike an abstract
    // component class.
    if (parent->HasAnyClassFlags(CLASS_Interface))
    {
        UE_LOG(LogContent, Warning, "%s: parent '%s' is an interface", *where, *parentText);
        return nullptr;
    }

    const FString className = FAssetPaths::GetScriptClassName(context.AssetName);
    UClass* cls = UClass::CreateScriptClass(parent, context.PackageName, className);
    if (!cls) return nullptr;

    if (const TArray<TSharedPtr<FJsonValue>>* events = nullptr; json.TryGetArrayField("implements", events) && events)
    {
        for (const TSharedPtr<FJsonValue>& event : *events)
        {
            FString name;
            // A bad entry is logged and skipped, and the events after it are still marked.
            if (event && event->TryGetString(name) && !name.IsEmpty()) cls->MarkScriptEventImplemented(FName(*name));
            else UE_LOG(LogContent, Warning, "%s: \"implements\" holds a value that is not an event name", *where);
        }
    }

    const TSharedPtr<FJsonObject>* components = nullptr;
    const bool hasComponents = json.TryGetObjectField("components", components) && components && *components;
    // added components first: the default object is made with them
    if (hasComponents) AddComponents(cls, parent, **components, where);

    // The default object starts as a copy of the parent's; the file's values go on top.
    UObject* defaults = cls->GetDefaultObject();
    if (!defaults)
    {
        UE_LOG(LogContent, Warning, "%s: the default object of %s could not be made", *where, *className);
        // The class is still usable as a result here, but its defaults and component values are
        // not applied.
        return cls;
    }
    const TSharedPtr<FJsonObject>* properties = nullptr;
    if (json.TryGetObjectField("defaults", properties) && properties && *properties)
    {
        FJsonPropertyImporter::ApplyProperties(cls, defaults, **properties, where);
    }
    if (hasComponents) ApplyComponents(defaults, **components, where);
    // The templates of added components (this class's and its script parents') are held by no
    // reflected member of the default object: they live as long as the rooted class, or the
    // collector takes them and later instances start from the native defaults.
    for (UClass* c = cls; c && !c->IsNative(); c = c->GetSuperClass())
    {
        for (const TPair<FName, UClass*>& added : UE::ScriptSubobjects::GetOwn(c))
        {
            if (UObject* component = StaticFindObjectFast(nullptr, defaults, added.Key)) component->AddToRoot();
        }
    }
    return cls;
}
