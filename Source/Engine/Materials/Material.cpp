/*
 * Turns the JSON of a "Material" content file into a UMaterial. The asset loader calls the factory
 * registered here, which creates the object, fills it through LoadFromJson and then runs PostLoad
 * on the finished data. Scalars and vectors go through the table reader shared with parameter
 * collections; textures and collection nodes are resolved here by loading the objects they name.
 */
#include "Materials/Material.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Materials/MaterialParameterCollection.h"

IMPLEMENT_CLASS(UMaterial, "/Script/Engine", CLASS_None)

namespace
{
UObject* CreateMaterialAsset(const FAssetLoadContext& context)
{
    UMaterial* material = NewObject<UMaterial>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!material) return nullptr;
    material->LoadFromJson(*context.Json, context.SourceFile);
    material->PostLoad();
    return material;
}

// The initialiser does the registering at static initialisation; the comma operator discards the
// call's result and yields true.
const bool GRegistered = (FAssetLoader::RegisterAssetType("Material", &CreateMaterialAsset), true);
}

void UMaterial::DeclareReflection(FClassBuilder& c)
{
    c.Property("Expressions", &UMaterial::Expressions);
}

void UMaterial::LoadFromJson(const FJsonObject& json, const FString& context)
{
    const TArray<TSharedPtr<FJsonValue>>* nodes = nullptr;
    if (json.TryGetArrayField("collectionParameters", nodes) && nodes)
    {
        for (const TSharedPtr<FJsonValue>& node : *nodes)
        {
            const TSharedPtr<FJsonObject>* fields = nullptr;
            FString path, parameter;
            // The order matters: each pointer is tested before the next test goes through it, and
            // path and parameter are both filled once the whole condition is false.
            if (!node || !node->TryGetObject(fields) || !fields || !*fields || !(*fields)->TryGetStringField("collection", path) ||
                !(*fields)->TryGetStringField("parameterName", parameter))
            {
                UE_LOG(LogContent, Warning, "%s: a collection parameter needs \"collection\" and \"parameterName\"", *context);
                continue;
            }
            // The cast also gives null when the path loads an object of another class, so that
            // entry is skipped as well.
            auto* collection = Cast<UMaterialParameterCollection>(StaticLoadObject(nullptr, nullptr, *path));
            if (!collection)
            {
                UE_LOG(LogContent, Warning, "%s: collection '%s' does not name a material parameter collection that loads", *context, *path);
                continue;
            }
            // The node gets this material as its outer.
            auto* expression = NewObject<UMaterialExpressionCollectionParameter>(this, UMaterialExpressionCollectionParameter::StaticClass());
            expression->Collection = collection;
            expression->ParameterName = FName(*parameter);
            Expressions.Add(expression);
        }
    }
    ReadJsonParameterTables(json, context, ScalarParameterValues, VectorParameterValues);
    const TSharedPtr<FJsonObject>* table = nullptr;
    if (json.TryGetObjectField("textureParameters", table) && table && *table)
    {
        for (const auto& pair : (*table)->Values)
        {
            FString path;
            // A null entry, a value that is not a string and a path that does not load all end as
            // null here and share one warning.
            UObject* texture = pair.Value && pair.Value->TryGetString(path) ? StaticLoadObject(nullptr, nullptr, *path) : nullptr;
            if (!texture)
            {
                UE_LOG(LogContent, Warning, "%s: texture parameter '%s' does not name an asset that loads", *context, *pair.Key);
                continue;
            }
            TextureParameterValues.Add(FName(*pair.Key), texture);
        }
    }
}
