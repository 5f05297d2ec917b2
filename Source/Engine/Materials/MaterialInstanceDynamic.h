// UMaterialInstanceDynamic: a material made at run time over a parent, whose parameters gameplay
// sets (SetScalarParameterValue and friends). Values it does not set come from the parent chain.
// Meshes make one per slot with CreateDynamicMaterialInstance.
#pragma once

#include "Materials/MaterialInterface.h"

class UMaterialInstanceDynamic : public UMaterialInterface
{
    DECLARE_CLASS(UMaterialInstanceDynamic, UMaterialInterface)

public:
    using UMaterialInterface::UMaterialInterface;
    static void DeclareReflection(FClassBuilder& c);

    // A new instance over parentMaterial in outer (the transient package when null).
    static UMaterialInstanceDynamic* Create(UMaterialInterface* parentMaterial, UObject* outer, FName name = NAME_None);

    void SetScalarParameterValue(FName parameterName, float value) { ScalarParameterValues.Add(parameterName, value); }
    void SetVectorParameterValue(FName parameterName, const FLinearColor& value) { VectorParameterValues.Add(parameterName, value); }
    void SetTextureParameterValue(FName parameterName, UObject* value) { TextureParameterValues.Add(parameterName, value); }
    // The value in effect (0 or black when nothing in the chain has one).
    float K2_GetScalarParameterValue(FName parameterName) const;
    FLinearColor K2_GetVectorParameterValue(FName parameterName) const;
    // Drops the values set here, so the parent's show again.
    void ClearParameterValues();
    // Takes over another instance's own values (on top of the ones set here).
    void CopyParameterOverrides(const UMaterialInterface* source);

    UMaterial* GetMaterial() override;
    UMaterialInterface* GetParent() const { return Parent; }
    void SetParent(UMaterialInterface* parent) { Parent = parent; }

    UMaterialInterface* Parent = nullptr;

protected:
    const UMaterialInterface* GetParentInterface() const override { return Parent; }
};
