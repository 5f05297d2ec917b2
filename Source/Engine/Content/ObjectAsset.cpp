/*
 * Makes one object from a JSON file: it resolves the class, refuses kinds that must not come from
 * content, creates the object under the asset's name, applies the properties and ends with
 * PostLoad. A class problem returns null before anything is created.
 */
#include "Content/ObjectAsset.h"

#include "Content/AssetPaths.h"
#include "Content/JsonPropertyImporter.h"
#include "Content/ScriptClassAsset.h"
#include "CoreUObject/CoreUObject.h"

namespace
{
// The comma expression runs the registration during static initialisation and yields true to
// initialise the constant.
const bool GObjectAssetRegistered = (FAssetLoader::RegisterAssetType("Object", &FObjectAsset::Create), true);
}

UObject* FObjectAsset::Create(const FAssetLoadContext& context)
{
    const FJsonObject& json = *context.Json;
    const FString where = context.SourceFile;

    const FString classText = json.GetStringField("class");
    UClass* cls = FScriptClassAsset::ResolveClass(classText);
    if (!cls)
    {
        UE_LOG(LogContent, Warning, "%s: class '%s' not found", *where, *classText);
        return nullptr;
    }
    // type objects and packages are not data: a file must not make them
    if (cls->HasAnyClassFlags(CLASS_Abstract | CLASS_Interface) || cls->IsChildOf(UField::StaticClass()) || cls->IsChildOf(UPackage::StaticClass()))
    {
        UE_LOG(LogContent, Warning, "%s: objects of class %s can not be made from content", *where, *cls->GetName());
        return nullptr;
    }

    UObject* object = NewObject<UObject>(context.Package, cls, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!object) return nullptr;
    const TSharedPtr<FJsonObject>* properties = nullptr;
    if (json.TryGetObjectField("properties", properties) && properties && *properties)
    {
        // The failure count is not used: a bad field costs a warning, and the object is still
        // returned.
        FJsonPropertyImporter::ApplyProperties(cls, object, **properties, where);
    }
    object->PostLoad();
    return object;
}
