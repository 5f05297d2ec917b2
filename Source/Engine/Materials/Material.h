// UMaterial: a base material, content type "Material": its parameters' default values.
//   {"type": "Material", "scalarParameters": {"Glow": 0.5}, "vectorParameters": {"Tint": [1, 0, 0, 1]},
//    "textureParameters": {"Diffuse": "/Game/Textures/T_Rock.T_Rock"},
//    "collectionParameters": [{"collection": "/Game/Materials/MPC_Paint.MPC_Paint", "parameterName": "Paint"}]}
// A texture reference is kept as whatever object its path loads (textures are not loaded on the
// server; a path that does not load keeps no value and is logged).
#pragma once

#include "Materials/MaterialInterface.h"

class FJsonObject;
class UMaterialExpression;

class UMaterial : public UMaterialInterface
{
    DECLARE_CLASS(UMaterial, UMaterialInterface)

public:
    using UMaterialInterface::UMaterialInterface;
    static void DeclareReflection(FClassBuilder& c);

    UMaterial* GetMaterial() override { return this; }
    // Reads the parameter tables of a content file; bad entries are logged and skipped.
    void LoadFromJson(const FJsonObject& json, const FString& context);

    // The nodes of the material that gameplay looks at (collection parameters).
    TArray<UMaterialExpression*> Expressions;
};
