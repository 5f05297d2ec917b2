// UCurveVector: three float curves (x, y, z) as one asset, for offsets and rotations that follow time
// ("m_movement" of a quest marker). From a content file (FAssetLoader, type "CurveVector"):
//
//   {"type": "CurveVector", "interp": "cubic",                ("linear" when absent)
//    "x": [[0, 0], [2, 0]], "y": [[0, 0], [2, 0]], "z": [[0, 0], [1, 20], [2, 0]]}
//
// An axis left out has no keys (its value is 0); keys are written as those of UCurveFloat.
#pragma once

#include "Engine/Curves/RichCurve.h"

class FJsonObject;

namespace UE::Curves
{
// The keys of the list field keysField (with the file's "interp") into r_curve; the problems logged.
int32 LoadKeysFromJson(const FJsonObject& json, const FString& keysField, FRichCurve& r_curve, const FString& context);
}  // namespace UE::Curves

class UCurveVector : public UObject
{
    DECLARE_CLASS(UCurveVector, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // Each axis's value at time, clamped to its first and last keys' values outside them.
    FVector GetVectorValue(float time) const;
    // The first and last key time over the three axes; 0 and 0 without keys.
    void GetTimeRange(float& outMinTime, float& outMaxTime) const;

    int32 LoadFromJson(const FJsonObject& json, const FString& context);

    FRichCurve FloatCurves[3];  // x, y, z
};
