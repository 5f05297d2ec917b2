// FRichCurve: a float curve as a list of timed keys, the form animation curves take in content. The
// server evaluates gameplay curves (stability, priority, ...) from montages with it; cubic keys are
// evaluated as linear segments, since the server has no use for tangents.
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

struct FRichCurveKey
{
    DECLARE_STRUCT(FRichCurveKey)
public:
    static void DeclareReflection(FClassBuilder& c);

    FRichCurveKey() = default;
    FRichCurveKey(float time, float value) : Time(time), Value(value) {}

    // How the segment from this key to the next one is evaluated.
    ERichCurveInterpMode InterpMode = RCIM_Linear;
    float Time = 0.0f;
    float Value = 0.0f;
};

struct FRichCurve
{
    DECLARE_STRUCT(FRichCurve)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Adds a key in time order; a key at the same time replaces that key's value.
    void AddKey(float time, float value, ERichCurveInterpMode mode = RCIM_Linear);
    int32 GetNumKeys() const { return Keys.Num(); }
    // Before the first key the first value holds, after the last the last; without keys defaultValue.
    float Eval(float time, float defaultValue = 0.0f) const;
    void Reset() { Keys.Reset(); }

    TArray<FRichCurveKey> Keys;
};
