// UCurveFloat: a float curve as an asset, so game objects can reference one ("m_accuracyOverDistance")
// and content can tune it without code. From a content file (FAssetLoader, type "CurveFloat"):
//
//   {"type": "CurveFloat", "interp": "cubic",                 ("linear" when absent)
//    "keys": [[0, 0], [500, 0.8, "constant"], {"time": 1000, "value": 1, "arrive": 0, "leave": 0}]}
//
// A key is [time, value] or [time, value, mode], or an object; an object with "arrive" or "leave"
// keeps those tangents, other cubic keys get automatic ones.
#pragma once

#include "Engine/Curves/RichCurve.h"

class FJsonObject;

class UCurveFloat : public UObject
{
    DECLARE_CLASS(UCurveFloat, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The value at time, clamped to the first and last keys' values outside them; 0 without keys.
    float GetFloatValue(float time) const { return FloatCurve.Eval(time); }
    void GetTimeRange(float& outMinTime, float& outMaxTime) const { FloatCurve.GetTimeRange(outMinTime, outMaxTime); }
    void GetValueRange(float& outMinValue, float& outMaxValue) const { FloatCurve.GetValueRange(outMinValue, outMaxValue); }

    // Keys from a content file's fields; returns how many problems were logged.
    int32 LoadFromJson(const FJsonObject& json, const FString& context);

    FRichCurve FloatCurve;  // the engine's name
};
