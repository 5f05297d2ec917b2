/*
 * Exposes the decal's settings and material functions to reflection, and swaps the material for a
 * dynamic instance on request.
 */
#include "Components/DecalComponent.h"

#include "Materials/MaterialInstanceDynamic.h"

IMPLEMENT_CLASS(UDecalComponent, "/Script/Engine", CLASS_None)

void UDecalComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("DecalMaterial", &UDecalComponent::DecalMaterial, CPF_Edit | CPF_BlueprintVisible);
    c.Property("SortOrder", &UDecalComponent::SortOrder, CPF_Edit | CPF_BlueprintVisible);
    c.Property("FadeScreenSize", &UDecalComponent::FadeScreenSize, CPF_Edit | CPF_BlueprintVisible);
    c.Function("SetDecalMaterial", &UDecalComponent::SetDecalMaterial, FUNC_BlueprintCallable);
    c.Function("GetDecalMaterial", &UDecalComponent::GetDecalMaterial, FUNC_BlueprintCallable);
    c.Function("CreateDynamicMaterialInstance", &UDecalComponent::CreateDynamicMaterialInstance, FUNC_BlueprintCallable);
}

UMaterialInstanceDynamic* UDecalComponent::CreateDynamicMaterialInstance()
{
    // A decal already holding a dynamic instance returns that one, so repeated calls share it.
    if (UMaterialInstanceDynamic* existing = Cast<UMaterialInstanceDynamic>(DecalMaterial)) return existing;
    if (!DecalMaterial) return nullptr;
    UMaterialInstanceDynamic* instance = UMaterialInstanceDynamic::Create(DecalMaterial, this);
    // Storing the instance is what lets the next call find it; setting a plain material afterwards
    // makes the next request create a new one.
    DecalMaterial = instance;
    return instance;
}
