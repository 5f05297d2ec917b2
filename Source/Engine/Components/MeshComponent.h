// UMeshComponent: a primitive that shows a mesh asset with material slots. The slots' materials
// come from the mesh unless overridden on the component; gameplay tints a slot by giving it a
// dynamic material instance (CreateDynamicMaterialInstance).
#pragma once

#include "Components/PrimitiveComponent.h"

class UMaterialInstanceDynamic;

class UMeshComponent : public UPrimitiveComponent
{
    DECLARE_CLASS(UMeshComponent, UPrimitiveComponent)

public:
    explicit UMeshComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // slots: the override where set, else the mesh's material
    int32 GetNumMaterials() const override;
    UMaterialInterface* GetMaterial(int32 elementIndex) const override;
    void SetMaterial(int32 elementIndex, UMaterialInterface* material) override;
    void SetMaterialByName(FName materialSlotName, UMaterialInterface* material);
    int32 GetMaterialIndex(FName materialSlotName) const;
    TArray<FName> GetMaterialSlotNames() const;
    bool IsMaterialSlotNameValid(FName materialSlotName) const { return GetMaterialIndex(materialSlotName) != INDEX_NONE; }
    TArray<UMaterialInterface*> GetMaterials() const;
    void EmptyOverrideMaterials() { OverrideMaterials.Reset(); }

    // A dynamic instance over sourceMaterial (the slot's material when null) set into the slot; when
    // the slot already holds a dynamic instance over that material it is returned as it is. Null for
    // a slot out of range or without any material.
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 elementIndex, UMaterialInterface* sourceMaterial = nullptr,
                                                            FName optionalName = NAME_None);
    UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamic(int32 elementIndex) { return CreateDynamicMaterialInstance(elementIndex); }
    UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamicFromMaterial(int32 elementIndex, UMaterialInterface* parent)
    {
        return CreateDynamicMaterialInstance(elementIndex, parent);
    }
    // Sets the parameter on every dynamic instance in the slots.
    void SetScalarParameterValueOnMaterials(FName parameterName, float parameterValue);
    void SetVectorParameterValueOnMaterials(FName parameterName, const FVector& parameterValue);

    TArray<UMaterialInterface*> OverrideMaterials;

    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    // The mesh's own slots (names and materials).
    virtual int32 GetNumMeshMaterials() const { return 0; }
    virtual UMaterialInterface* GetMeshMaterial(int32 elementIndex) const { return nullptr; }
    virtual FName GetMeshMaterialSlotName(int32 elementIndex) const { return NAME_None; }
};
