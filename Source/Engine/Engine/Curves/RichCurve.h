// FRichCurve: a float function of time given by keys. Between two keys the curve follows the first
// key's interpolation mode: linear, constant (the first key's value up to the next key) or cubic (a
// Bezier segment whose end slopes are the keys' tangents); before the first key and after the last it
// holds their values. Keys are kept sorted by time.
#pragma once

#include "Engine/Curves/RichCurveKey.h"

struct FRichCurve
{
    DECLARE_STRUCT(FRichCurve)
public:
    static void DeclareReflection(FClassBuilder& c);

    // @name keys
    // Inserted after any key at the same time; returns its index. Auto tangents are recomputed.
    int32 AddKey(float time, float value, ERichCurveInterpMode interpMode = RCIM_Linear);
    // Changes the value of a key at exactly that time, or adds one.
    int32 UpdateOrAddKey(float time, float value, ERichCurveInterpMode interpMode = RCIM_Linear);
    // Replaces every key (sorted by time here, stably) and recomputes auto tangents.
    void SetKeys(const TArray<FRichCurveKey>& keys);
    void Reset() { Keys.Empty(); }
    int32 GetNumKeys() const { return Keys.Num(); }
    bool IsEmpty() const { return Keys.IsEmpty(); }
    const TArray<FRichCurveKey>& GetConstRefOfKeys() const { return Keys; }
    // The tangents of every cubic key in auto mode, from its neighbours: (next - previous) values over
    // (next - previous) times, a key's own value standing in for the missing neighbour at either end.
    void AutoSetTangents(float tension = 0.0f);

    // @name evaluation
    // The curve's value at time; defaultValue when there are no keys.
    float Eval(float time, float defaultValue = 0.0f) const;
    // First and last key times; 0 and 0 without keys.
    void GetTimeRange(float& outMinTime, float& outMaxTime) const;
    // Smallest and largest key values; 0 and 0 without keys.
    void GetValueRange(float& outMinValue, float& outMaxValue) const;

    TArray<FRichCurveKey> Keys;  // the engine's name: content and game code address it directly
};
