// FRichCurveKey: one key of a float curve: a time, a value, how the curve goes on to the next key
// (the interpolation mode of a key governs the segment after it) and, for cubic segments, the
// tangents, computed from the neighbouring keys unless the key gives its own.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum ERichCurveInterpMode : uint8
{
    RCIM_Linear,
    RCIM_Constant,
    RCIM_Cubic,
    RCIM_None,
};
DECLARE_ENUM(ERichCurveInterpMode)

enum ERichCurveTangentMode : uint8
{
    RCTM_Auto,  // from the neighbouring keys (FRichCurve::AutoSetTangents)
    RCTM_User,  // as given
    RCTM_Break,
    RCTM_None,
};
DECLARE_ENUM(ERichCurveTangentMode)

struct FRichCurveKey
{
    DECLARE_STRUCT(FRichCurveKey)
public:
    static void DeclareReflection(FClassBuilder& c);

    FRichCurveKey() = default;
    FRichCurveKey(float time, float value, ERichCurveInterpMode interpMode = RCIM_Linear)
        : InterpMode(interpMode), Time(time), Value(value) {}

    bool operator==(const FRichCurveKey& other) const
    {
        return InterpMode == other.InterpMode && TangentMode == other.TangentMode && Time == other.Time && Value == other.Value &&
               ArriveTangent == other.ArriveTangent && LeaveTangent == other.LeaveTangent;
    }

    // the engine's field names: game code and content read them as they are
    ERichCurveInterpMode InterpMode = RCIM_Linear;
    ERichCurveTangentMode TangentMode = RCTM_Auto;
    float Time = 0.0f;
    float Value = 0.0f;
    float ArriveTangent = 0.0f;  // value per second, into the key
    float LeaveTangent = 0.0f;   // value per second, out of the key
};
