/*
 * Builds run-time materials that hold their own overrides and a link to a parent. Values are read
 * through the inherited lookups, which start at the instance and climb by Parent, so clearing an
 * override uncovers the parent's value.
 */
#include "Materials/MaterialInstanceDynamic.h"

#include "Materials/Material.h"

IMPLEMENT_CLASS(UMaterialInstanceDynamic, "/Script/Engine", CLASS_None)

void UMaterialInstanceDynamic::DeclareReflection(FClassBuilder& c)
{
    c.Property("Parent", &UMaterialInstanceDynamic::Parent);
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* parentMaterial, UObject* outer, FName name)
{
    UMaterialInstanceDynamic* instance = NewObject<UMaterialInstanceDynamic>(outer ? outer : GetTransientPackage(), name);
    if (instance) instance->Parent = parentMaterial;
    return instance;
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName parameterName) const
{
    float value = 0.f;
    // The result can be ignored: a failed lookup leaves value at the 0 set above.
    GetScalarParameterValue(parameterName, value);
    return value;
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName parameterName) const
{
    FLinearColor value = FLinearColor::Black;
    GetVectorParameterValue(parameterName, value);
    return value;
}

void UMaterialInstanceDynamic::ClearParameterValues()
{
    ScalarParameterValues.Reset();
    VectorParameterValues.Reset();
    TextureParameterValues.Reset();
}

// Copies the source's own tables, not what it inherits. A name set on both sides takes the
// source's value, and names set here alone stay.
void UMaterialInstanceDynamic::CopyParameterOverrides(const UMaterialInterface* source)
{
    if (!source) return;
    for (const auto& pair : source->ScalarParameterValues) ScalarParameterValues.Add(pair.Key, pair.Value);
    for (const auto& pair : source->VectorParameterValues) VectorParameterValues.Add(pair.Key, pair.Value);
    for (const auto& pair : source->TextureParameterValues) TextureParameterValues.Add(pair.Key, pair.Value);
}

UMaterial* UMaterialInstanceDynamic::GetMaterial()
{
    // a chain that loops back on itself has no base material
    int32 depth = 0;
    // The limit ends the walk when parents form a loop: A over B over A gives null after 64 steps.
    for (UMaterialInterface* material = Parent; material && depth < 64; ++depth)
    {
        if (UMaterial* base = Cast<UMaterial>(material)) return base;
        UMaterialInstanceDynamic* instance = Cast<UMaterialInstanceDynamic>(material);
        material = instance ? instance->Parent : nullptr;
    }
    return nullptr;
}
