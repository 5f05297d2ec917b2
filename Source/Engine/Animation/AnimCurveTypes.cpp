/*
 * Finds and adds named curves by a linear search over FloatCurves, where the first curve of a name
 * wins.
 */
#include "Animation/AnimCurveTypes.h"

IMPLEMENT_STRUCT(FFloatCurve, "/Script/Engine")
IMPLEMENT_STRUCT(FRawCurveTracks, "/Script/Engine")

void FFloatCurve::DeclareReflection(FClassBuilder& c)
{
    c.Property("CurveName", &FFloatCurve::CurveName);
    c.Property("CurveTypeFlags", &FFloatCurve::CurveTypeFlags);
    c.Property("FloatCurve", &FFloatCurve::FloatCurve);
}

void FRawCurveTracks::DeclareReflection(FClassBuilder& c)
{
    c.Property("FloatCurves", &FRawCurveTracks::FloatCurves);
}

const FFloatCurve* FRawCurveTracks::GetCurveData(FName name) const
{
    for (const FFloatCurve& curve : FloatCurves)
    {
        if (curve.CurveName == name) return &curve;
    }
    return nullptr;
}

FFloatCurve* FRawCurveTracks::GetCurveData(FName name)
{
    // The cast to const picks the other overload, which keeps this one from calling itself.
    return const_cast<FFloatCurve*>(static_cast<const FRawCurveTracks*>(this)->GetCurveData(name));
}

FFloatCurve& FRawCurveTracks::FindOrAddCurve(FName name, int32 flags)
{
    // An existing curve keeps its own flags; the flags given apply only to a new one.
    if (FFloatCurve* existing = GetCurveData(name)) return *existing;
    FloatCurves.Add(FFloatCurve(name, flags));
    // The reference points into the array, so a later add can invalidate it.
    return FloatCurves.Last();
}
