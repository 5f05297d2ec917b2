/*
 * Keeps a key list in time order and turns it into values. The editing methods finish by
 * recomputing automatic tangents, because changing one key alters the slopes of its neighbours;
 * Eval then reads the stored tangents and relies on the order for its binary search. Code that
 * writes Keys directly has to keep the order and call AutoSetTangents itself.
 */
#include "Engine/Curves/RichCurve.h"

#include "Core/Math/UnrealMathUtility.h"

#include <algorithm>

IMPLEMENT_STRUCT(FRichCurve, "/Script/Engine")

namespace
{
// Keeps a division by a zero-length span finite.
constexpr float MinTimeSpan = 1.e-4f;

// A cubic Bezier segment by repeated interpolation, which stays exact at both ends.
float BezierInterp(float p0, float p1, float p2, float p3, float alpha)
{
    const float p01 = FMath::Lerp(p0, p1, alpha);
    const float p12 = FMath::Lerp(p1, p2, alpha);
    const float p23 = FMath::Lerp(p2, p3, alpha);
    return FMath::Lerp(FMath::Lerp(p01, p12, alpha), FMath::Lerp(p12, p23, alpha), alpha);
}
}

void FRichCurve::DeclareReflection(FClassBuilder& c)
{
    c.Property("Keys", &FRichCurve::Keys);
}

int32 FRichCurve::AddKey(float time, float value, ERichCurveInterpMode interpMode)
{
    // Passing equal times puts a new key last among them: adding time 1 to keys at 0, 1, 1, 2
    // gives index 3.
    int32 index = 0;
    while (index < Keys.Num() && Keys[index].Time <= time) ++index;
    Keys.Insert(FRichCurveKey(time, value, interpMode), index);
    AutoSetTangents();
    return index;
}

int32 FRichCurve::UpdateOrAddKey(float time, float value, ERichCurveInterpMode interpMode)
{
    for (int32 i = 0; i < Keys.Num(); ++i)
    {
        if (Keys[i].Time == time)
        {
            // The existing key keeps its interpolation mode; interpMode counts only when a key is
            // added.
            Keys[i].Value = value;
            AutoSetTangents();
            return i;
        }
    }
    return AddKey(time, value, interpMode);
}

void FRichCurve::SetKeys(const TArray<FRichCurveKey>& keys)
{
    Keys = keys;
    Keys.StableSort([](const FRichCurveKey& a, const FRichCurveKey& b) { return a.Time < b.Time; });
    AutoSetTangents();
}

void FRichCurve::AutoSetTangents(float tension)
{
    for (int32 i = 0; i < Keys.Num(); ++i)
    {
        FRichCurveKey& key = Keys[i];
        if (key.InterpMode != RCIM_Cubic || key.TangentMode != RCTM_Auto) continue;
        // Keys (0,0), (1,20), (2,0) get tangents 20, 0 and -20. A lone key is its own neighbour on
        // both sides and gets 0.
        const FRichCurveKey& prev = Keys[i > 0 ? i - 1 : i];
        const FRichCurveKey& next = Keys[i + 1 < Keys.Num() ? i + 1 : i];
        const float span = std::max(MinTimeSpan, next.Time - prev.Time);
        const float tangent = (1.0f - tension) * (next.Value - prev.Value) / span;
        key.ArriveTangent = tangent;
        key.LeaveTangent = tangent;
    }
}

float FRichCurve::Eval(float time, float defaultValue) const
{
    const int32 num = Keys.Num();
    if (num == 0) return defaultValue;
    if (time <= Keys[0].Time) return Keys[0].Value;
    if (time >= Keys[num - 1].Time) return Keys[num - 1].Value;

    // the first key after time; keys are sorted
    int32 low = 1;
    // The early returns leave a time strictly between the first and last key, so the answer lies
    // in 1 to num - 1. Among keys at the same inner time, the last one becomes key1.
    int32 high = num - 1;
    while (low < high)
    {
        const int32 mid = (low + high) / 2;
        if (Keys[mid].Time > time) high = mid;
        else low = mid + 1;
    }
    const FRichCurveKey& key1 = Keys[low - 1];
    const FRichCurveKey& key2 = Keys[low];
    const float span = key2.Time - key1.Time;
    // Sorted keys give key1.Time <= time < key2.Time and a positive span; this covers a list
    // written out of order.
    if (span <= 0.0f) return key1.Value;
    const float alpha = (time - key1.Time) / span;

    switch (key1.InterpMode)
    {
    case RCIM_Constant:
    case RCIM_None:
        return key1.Value;
    case RCIM_Cubic:
    {
        constexpr float OneThird = 1.0f / 3.0f;
        // The inner control points lie a third of the span along each tangent. From (0,0) leaving
        // at 20 to (1,20) arriving at 0 they are 6.67 and 20, so alpha 0.5 gives 12.5 where linear
        // gives 10.
        const float p1 = key1.Value + key1.LeaveTangent * span * OneThird;
        const float p2 = key2.Value - key2.ArriveTangent * span * OneThird;
        return BezierInterp(key1.Value, p1, p2, key2.Value, alpha);
    }
    case RCIM_Linear:
    default:
        return FMath::Lerp(key1.Value, key2.Value, alpha);
    }
}

void FRichCurve::GetTimeRange(float& outMinTime, float& outMaxTime) const
{
    if (Keys.IsEmpty())
    {
        outMinTime = outMaxTime = 0.0f;
        return;
    }
    outMinTime = Keys[0].Time;
    outMaxTime = Keys.Last().Time;
}

void FRichCurve::GetValueRange(float& outMinValue, float& outMaxValue) const
{
    if (Keys.IsEmpty())
    {
        outMinValue = outMaxValue = 0.0f;
        return;
    }
    outMinValue = outMaxValue = Keys[0].Value;
    // Only key values count; a cubic segment may swing beyond them.
    for (const FRichCurveKey& key : Keys)
    {
        outMinValue = std::min(outMinValue, key.Value);
        outMaxValue = std::max(outMaxValue, key.Value);
    }
}
