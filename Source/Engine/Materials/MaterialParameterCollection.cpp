/*
 * Loads parameter collections from JSON and gives gameplay access to their values. The registered
 * factory creates the collection, and LoadFromJson fills its two tables with
 * ReadJsonParameterTables, which UMaterial uses too. The names loaded there are the ones the
 * library's setters accept: they overwrite an existing entry and do not add one, so a collection
 * has to be loaded before gameplay can set anything in it.
 */
#include "Materials/MaterialParameterCollection.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"

IMPLEMENT_CLASS(UMaterialParameterCollection, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(UMaterialExpression, "/Script/Engine", CLASS_None)
IMPLEMENT_CLASS(UMaterialExpressionCollectionParameter, "/Script/Engine", CLASS_None)

namespace MaterialParameterCollectionDetail
{
UObject* CreateCollectionAsset(const FAssetLoadContext& context)
{
    auto* collection = NewObject<UMaterialParameterCollection>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!collection) return nullptr;
    collection->LoadFromJson(*context.Json, context.SourceFile);
    // Runs after the tables are filled, so PostLoad sees the loaded values.
    collection->PostLoad();
    return collection;
}

// Registers the factory during static initialisation; the constant itself just holds true.
const bool GCollectionRegistered = (FAssetLoader::RegisterAssetType("MaterialParameterCollection", &CreateCollectionAsset), true);
}  // namespace MaterialParameterCollectionDetail

// Writes out once, after every channel has been read, so a failure leaves the caller's colour as
// it was.
bool ReadJsonLinearColor(const FJsonValue& value, FLinearColor& out)
{
    const TArray<TSharedPtr<FJsonValue>>* items = nullptr;
    if (!value.TryGetArray(items) || !items || (items->Num() != 3 && items->Num() != 4)) return false;
    // Alpha starts at 1 for the three-number form: [1, 0, 0] becomes (1, 0, 0, 1), while [1, 0, 0,
    // 0.5] replaces the alpha as well.
    double channels[4] = {0.0, 0.0, 0.0, 1.0};
    for (int32 i = 0; i < items->Num(); ++i)
    {
        if (!(*items)[i] || !(*items)[i]->TryGetNumber(channels[i])) return false;
    }
    out = FLinearColor(static_cast<float>(channels[0]), static_cast<float>(channels[1]), static_cast<float>(channels[2]),
                       static_cast<float>(channels[3]));
    return true;
}

// Adds to the maps without clearing them, so entries already there remain unless the file names
// them again. A table the file leaves out is no error and logs nothing.
void ReadJsonParameterTables(const FJsonObject& json, const FString& context, TMap<FName, float>& scalars, TMap<FName, FLinearColor>& vectors)
{
    const TSharedPtr<FJsonObject>* table = nullptr;
    if (json.TryGetObjectField("scalarParameters", table) && table && *table)
    {
        for (const auto& pair : (*table)->Values)
        {
            double number = 0.0;
            // One bad entry costs just itself: for {"Dirt": "x", "Wet": 1}, Dirt is warned about
            // and Wet is still read.
            if (!pair.Value || !pair.Value->TryGetNumber(number))
            {
                UE_LOG(LogContent, Warning, "%s: scalar parameter '%s' is not a number", *context, *pair.Key);
                continue;
            }
            scalars.Add(FName(*pair.Key), static_cast<float>(number));
        }
    }
    // table may still point at the scalar table here; the call's result is tested first, so that
    // old pointer is not used when the field is absent.
    if (json.TryGetObjectField("vectorParameters", table) && table && *table)
    {
        for (const auto& pair : (*table)->Values)
        {
            FLinearColor color;
            if (!pair.Value || !ReadJsonLinearColor(*pair.Value, color))
            {
                UE_LOG(LogContent, Warning, "%s: vector parameter '%s' is not [r, g, b] or [r, g, b, a]", *context, *pair.Key);
                continue;
            }
            vectors.Add(FName(*pair.Key), color);
        }
    }
}

void UMaterialParameterCollection::DeclareReflection(FClassBuilder& c)
{
    c.Property("ScalarParameters", &UMaterialParameterCollection::ScalarParameters, CPF_Edit);
    c.Property("VectorParameters", &UMaterialParameterCollection::VectorParameters, CPF_Edit);
}

void UMaterialExpressionCollectionParameter::DeclareReflection(FClassBuilder& c)
{
    c.Property("Collection", &UMaterialExpressionCollectionParameter::Collection, CPF_Edit);
    c.Property("ParameterName", &UMaterialExpressionCollectionParameter::ParameterName, CPF_Edit);
}

void UMaterialParameterCollection::LoadFromJson(const FJsonObject& json, const FString& context)
{
    ReadJsonParameterTables(json, context, ScalarParameters, VectorParameters);
}

// The world context is ignored, so the new value is seen by everything that reads this collection
// object, whatever the world.
void UKismetMaterialLibrary::SetScalarParameterValue(UObject*, UMaterialParameterCollection* collection, FName parameterName, float value)
{
    if (!collection) return;
    // Writes through the pointer Find returned. Using Add instead would let a misspelt name create
    // a new parameter unnoticed.
    if (float* found = collection->ScalarParameters.Find(parameterName)) *found = value;
    else UE_LOG(LogContent, Warning, "Unable to find parameter %s in collection %s", *parameterName.ToString(), *collection->GetName());
}

void UKismetMaterialLibrary::SetVectorParameterValue(UObject*, UMaterialParameterCollection* collection, FName parameterName,
                                                     const FLinearColor& value)
{
    // A null collection is ignored silently; an unknown name is logged.
    if (!collection) return;
    if (FLinearColor* found = collection->VectorParameters.Find(parameterName)) *found = value;
    else UE_LOG(LogContent, Warning, "Unable to find parameter %s in collection %s", *parameterName.ToString(), *collection->GetName());
}

// Returns 0 for a null collection as well as for an unknown name, without logging, so a caller
// can't tell either from a stored 0.
float UKismetMaterialLibrary::GetScalarParameterValue(UObject*, UMaterialParameterCollection* collection, FName parameterName)
{
    const float* found = collection ? collection->ScalarParameters.Find(parameterName) : nullptr;
    return found ? *found : 0.0f;
}

FLinearColor UKismetMaterialLibrary::GetVectorParameterValue(UObject*, UMaterialParameterCollection* collection, FName parameterName)
{
    const FLinearColor* found = collection ? collection->VectorParameters.Find(parameterName) : nullptr;
    // The fallback has alpha 0 too, unlike a colour read from three JSON numbers, whose alpha is
    // 1.
    return found ? *found : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
}
