// UMaterialParameterCollection: scalar and vector values that many materials read at once (a paint
// colour shared by a vehicle's parts), content type "MaterialParameterCollection":
//   {"type": "MaterialParameterCollection", "scalarParameters": {"Dirt": 0}, "vectorParameters": {"Paint": [1, 0, 0, 1]}}
// A material reads a collection through a collection-parameter expression (UMaterial::Expressions).
// UKismetMaterialLibrary sets its values from gameplay; only parameters the collection declares change.
#pragma once

#include "Core/Math/LinearColor.h"
#include "CoreUObject/CoreUObject.h"

class FJsonObject;
class FJsonValue;

// A colour written in content as [r, g, b] or [r, g, b, a]; false for anything else.
bool ReadJsonLinearColor(const FJsonValue& value, FLinearColor& out);
// A content file's "scalarParameters" and "vectorParameters" tables, each bad entry warned and skipped.
void ReadJsonParameterTables(const FJsonObject& json, const FString& context, TMap<FName, float>& scalars, TMap<FName, FLinearColor>& vectors);

class UMaterialParameterCollection : public UObject
{
    DECLARE_CLASS(UMaterialParameterCollection, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);
    void LoadFromJson(const FJsonObject& json, const FString& context);

    TMap<FName, float> ScalarParameters;
    TMap<FName, FLinearColor> VectorParameters;
};

// An expression node of a base material.
class UMaterialExpression : public UObject
{
    DECLARE_CLASS(UMaterialExpression, UObject)

public:
    using UObject::UObject;
};

// The node through which a material reads one parameter of a collection.
class UMaterialExpressionCollectionParameter : public UMaterialExpression
{
    DECLARE_CLASS(UMaterialExpressionCollectionParameter, UMaterialExpression)

public:
    using UMaterialExpression::UMaterialExpression;
    static void DeclareReflection(FClassBuilder& c);

    UMaterialParameterCollection* Collection = nullptr;
    FName ParameterName;
};

// Gameplay's access to collections. A parameter the collection does not declare is logged and left.
class UKismetMaterialLibrary
{
public:
    static void SetScalarParameterValue(UObject* worldContext, UMaterialParameterCollection* collection, FName parameterName, float value);
    static void SetVectorParameterValue(UObject* worldContext, UMaterialParameterCollection* collection, FName parameterName,
                                        const FLinearColor& value);
    static float GetScalarParameterValue(UObject* worldContext, UMaterialParameterCollection* collection, FName parameterName);
    static FLinearColor GetVectorParameterValue(UObject* worldContext, UMaterialParameterCollection* collection, FName parameterName);
};
