/*
 * Keeps a component's material overrides on top of the slots that a subclass reports through
 * GetNumMeshMaterials, GetMeshMaterial and GetMeshMaterialSlotName. A lookup by index tries
 * OverrideMaterials first and then the mesh, while a lookup by name knows the mesh's slots alone.
 * Writes land in OverrideMaterials, so the mesh asset itself is not changed from here. The
 * parameter setters build on this: they put a dynamic instance into a slot as an override and then
 * write to that instance.
 */
#include "Components/MeshComponent.h"

#include "Materials/MaterialInstanceDynamic.h"

IMPLEMENT_CLASS(UMeshComponent, "/Script/Engine", CLASS_Abstract)

DEFINE_LOG_CATEGORY_STATIC(LogMeshComponent, Log, All);

UMeshComponent::UMeshComponent(const FObjectInitializer& init) : Super(init) {}

void UMeshComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("OverrideMaterials", &UMeshComponent::OverrideMaterials, CPF_Edit);
}

// The overrides are raw pointers, and a dynamic instance made here may be held by nothing else, so
// the collector has to be told of them.
void UMeshComponent::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObjects(OverrideMaterials, this);
}

int32 UMeshComponent::GetNumMaterials() const
{
    // SetMaterial accepts an index past the mesh's own slots, so the larger count wins: a mesh of
    // 2 slots with an override at index 4 gives 5.
    return FMath::Max(GetNumMeshMaterials(), OverrideMaterials.Num());
}

UMaterialInterface* UMeshComponent::GetMaterial(int32 elementIndex) const
{
    if (elementIndex < 0) return nullptr;
    // A null entry counts as not overridden and falls through to the mesh, so SetMaterial with
    // null gives a slot its mesh material back.
    if (elementIndex < OverrideMaterials.Num() && OverrideMaterials[elementIndex]) return OverrideMaterials[elementIndex];
    return elementIndex < GetNumMeshMaterials() ? GetMeshMaterial(elementIndex) : nullptr;
}

void UMeshComponent::SetMaterial(int32 elementIndex, UMaterialInterface* material)
{
    if (elementIndex < 0)
    {
        UE_LOG(LogMeshComponent, Warning, "SetMaterial: %s has no material slot %d", *GetPathName(), elementIndex);
        return;
    }
    if (OverrideMaterials.Num() <= elementIndex) OverrideMaterials.SetNum(elementIndex + 1);
    OverrideMaterials[elementIndex] = material;
}

int32 UMeshComponent::GetMaterialIndex(FName materialSlotName) const
{
    // Overrides past the mesh's slots have no name and are not found here. When two slots share a
    // name, the lower index wins.
    for (int32 i = 0; i < GetNumMeshMaterials(); ++i)
    {
        if (GetMeshMaterialSlotName(i) == materialSlotName) return i;
    }
    return INDEX_NONE;
}

void UMeshComponent::SetMaterialByName(FName materialSlotName, UMaterialInterface* material)
{
    const int32 index = GetMaterialIndex(materialSlotName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogMeshComponent, Warning, "SetMaterialByName: %s has no material slot '%s'", *GetPathName(), *materialSlotName.ToString());
        return;
    }
    SetMaterial(index, material);
}

TArray<FName> UMeshComponent::GetMaterialSlotNames() const
{
    TArray<FName> names;
    for (int32 i = 0; i < GetNumMeshMaterials(); ++i) names.Add(GetMeshMaterialSlotName(i));
    return names;
}

TArray<UMaterialInterface*> UMeshComponent::GetMaterials() const
{
    TArray<UMaterialInterface*> materials;
    for (int32 i = 0; i < GetNumMaterials(); ++i) materials.Add(GetMaterial(i));
    return materials;
}

UMaterialInstanceDynamic* UMeshComponent::CreateDynamicMaterialInstance(int32 elementIndex, UMaterialInterface* sourceMaterial, FName optionalName)
{
    if (elementIndex < 0 || elementIndex >= GetNumMaterials())
    {
        UE_LOG(LogMeshComponent, Warning, "CreateDynamicMaterialInstance: %s has no material slot %d", *GetPathName(), elementIndex);
        return nullptr;
    }
    // A given source replaces the slot's material before the slot is read again, so the instance
    // is made over it. A source that is itself dynamic comes back unwrapped.
    if (sourceMaterial) SetMaterial(elementIndex, sourceMaterial);
    UMaterialInterface* current = GetMaterial(elementIndex);
    if (UMaterialInstanceDynamic* existing = Cast<UMaterialInstanceDynamic>(current)) return existing;
    if (!current) return nullptr;
    UMaterialInstanceDynamic* instance = UMaterialInstanceDynamic::Create(current, this, optionalName);
    SetMaterial(elementIndex, instance);
    return instance;
}

void UMeshComponent::SetScalarParameterValueOnMaterials(FName parameterName, float parameterValue)
{
    for (int32 i = 0; i < GetNumMaterials(); ++i)
    {
        UMaterialInstanceDynamic* instance = Cast<UMaterialInstanceDynamic>(GetMaterial(i));
        // A plain material is swapped for an instance on first use. The index is below the count
        // already, so the override this adds does not lengthen the loop.
        if (!instance) instance = CreateDynamicMaterialInstance(i);
        if (instance) instance->SetScalarParameterValue(parameterName, parameterValue);
    }
}

void UMeshComponent::SetVectorParameterValueOnMaterials(FName parameterName, const FVector& parameterValue)
{
    for (int32 i = 0; i < GetNumMaterials(); ++i)
    {
        UMaterialInstanceDynamic* instance = Cast<UMaterialInstanceDynamic>(GetMaterial(i));
        if (!instance) instance = CreateDynamicMaterialInstance(i);
        // X, Y and Z become red, green and blue.
        if (instance) instance->SetVectorParameterValue(parameterName, FLinearColor(parameterValue.X, parameterValue.Y, parameterValue.Z));
    }
}
