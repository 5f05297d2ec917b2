// UMaterialInterface: what a mesh slot shows. The server draws nothing, but gameplay reads and sets
// material parameters (a flashing hit marker, a damage tint) and content names materials per slot,
// so materials exist as data: a name and tables of scalar, vector and texture parameters, looked up
// on the instance first and then along its parents.
#pragma once

#include "Core/Math/LinearColor.h"
#include "CoreUObject/CoreUObject.h"

class UMaterial;

class UMaterialInterface : public UObject
{
    DECLARE_CLASS(UMaterialInterface, UObject)

public:
    using UObject::UObject;

    // The base material at the root of the parent chain (this one for a material).
    virtual UMaterial* GetMaterial() { return nullptr; }
    const UMaterial* GetMaterial() const { return const_cast<UMaterialInterface*>(this)->GetMaterial(); }
    // The value this material (or its parents) gives the parameter; false when none does.
    virtual bool GetScalarParameterValue(FName parameterName, float& outValue) const;
    virtual bool GetVectorParameterValue(FName parameterName, FLinearColor& outValue) const;
    virtual bool GetTextureParameterValue(FName parameterName, UObject*& outValue) const;

    // This object's own values; derived classes fill them from content or at run time.
    TMap<FName, float> ScalarParameterValues;
    TMap<FName, FLinearColor> VectorParameterValues;
    TMap<FName, UObject*> TextureParameterValues;

    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    // The next material up the chain, if any.
    virtual const UMaterialInterface* GetParentInterface() const { return nullptr; }
};
