/*
 * Builds and samples a float curve made of timed keys. AddKey keeps Keys in rising time order, and
 * Eval counts on that order when it holds the end values and looks for the segment around a time,
 * so code that fills Keys directly has to keep it too.
 */
#include "Animation/RichCurve.h"

IMPLEMENT_ENUM(ERichCurveInterpMode, "/Script/Engine", RCIM_Linear, RCIM_Constant, RCIM_Cubic, RCIM_None)
IMPLEMENT_STRUCT(FRichCurveKey, "/Script/Engine")
IMPLEMENT_STRUCT(FRichCurve, "/Script/Engine")

void FRichCurveKey::DeclareReflection(FClassBuilder& c)
{
    c.Property("InterpMode", &FRichCurveKey::InterpMode);
    c.Property("Time", &FRichCurveKey::Time);
    c.Property("Value", &FRichCurveKey::Value);
}

void FRichCurve::DeclareReflection(FClassBuilder& c)
{
    c.Property("Keys", &FRichCurve::Keys);
}

void FRichCurve::AddKey(float time, float value, ERichCurveInterpMode mode)
{
    int32 index = 0;
    while (index < Keys.Num() && Keys[index].Time < time) ++index;
    // The times must match exactly; a nearly equal time becomes a key of its own.
    if (index < Keys.Num() && Keys[index].Time == time)
    {
        Keys[index].Value = value;
        Keys[index].InterpMode = mode;
        return;
    }
    FRichCurveKey key(time, value);
    key.InterpMode = mode;
    Keys.Insert(key, index);
}

float FRichCurve::Eval(float time, float defaultValue) const
{
    const int32 num = Keys.Num();
    if (num == 0) return defaultValue;
    if (time <= Keys[0].Time) return Keys[0].Value;
    if (time >= Keys[num - 1].Time) return Keys[num - 1].Value;
    // keys may come from content out of order only if someone edited them by hand; search linearly
    for (int32 i = 0; i + 1 < num; ++i)
    {
        const FRichCurveKey& a = Keys[i];
        const FRichCurveKey& b = Keys[i + 1];
        if (time >= a.Time && time < b.Time)
        {
            // Constant holds the left key's value up to the next key; the other modes all blend
            // linearly. Between keys (1, 10) and (3, 20), time 1.5 gives alpha 0.25 and the value
            // 12.5.
            if (a.InterpMode == RCIM_Constant || b.Time <= a.Time) return a.Value;
            const float alpha = (time - a.Time) / (b.Time - a.Time);
            return a.Value + (b.Value - a.Value) * alpha;
        }
    }
    return Keys[num - 1].Value;
}
