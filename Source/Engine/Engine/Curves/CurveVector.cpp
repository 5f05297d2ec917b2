/*
 * Adds the "CurveVector" asset type and evaluates its three axes as independent curves, each with
 * its own key times. The loader calls Create, which makes the object, fills the axes from the
 * file's fields and then runs PostLoad.
 */
#include "Engine/Curves/CurveVector.h"

#include "Content/AssetLoader.h"

IMPLEMENT_CLASS(UCurveVector, "/Script/Engine", CLASS_None)

namespace CurveVectorAsset
{
UObject* Create(const FAssetLoadContext& context)
{
    UCurveVector* curve = NewObject<UCurveVector>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!curve) return nullptr;
    // The problem count is not used: a file with bad keys still gives an asset, holding what could
    // be read.
    curve->LoadFromJson(*context.Json, context.SourceFile);
    curve->PostLoad();
    return curve;
}

// The comma expression registers the type while this constant is initialised, then yields true.
const bool GRegistered = (FAssetLoader::RegisterAssetType("CurveVector", &Create), true);
}  // namespace CurveVectorAsset

void UCurveVector::DeclareReflection(FClassBuilder& c) {}

FVector UCurveVector::GetVectorValue(float time) const
{
    return FVector(FloatCurves[0].Eval(time), FloatCurves[1].Eval(time), FloatCurves[2].Eval(time));
}

void UCurveVector::GetTimeRange(float& outMinTime, float& outMaxTime) const
{
    bool any = false;
    outMinTime = outMaxTime = 0.0f;
    for (const FRichCurve& curve : FloatCurves)
    {
        // Skipped because its 0 to 0 range would widen the result: keys on x alone from 5 to 8
        // give 5 to 8, not 0 to 8.
        if (curve.GetNumKeys() == 0) continue;
        float low = 0.0f, high = 0.0f;
        curve.GetTimeRange(low, high);
        outMinTime = any ? FMath::Min(outMinTime, low) : low;
        outMaxTime = any ? FMath::Max(outMaxTime, high) : high;
        any = true;
    }
}

int32 UCurveVector::LoadFromJson(const FJsonObject& json, const FString& context)
{
    int32 problems = 0;
    int32 axesGiven = 0;
    const char* axes[] = {"x", "y", "z"};
    for (int32 axis = 0; axis < 3; ++axis)
    {
        if (!json.HasField(axes[axis])) continue;
        ++axesGiven;
        problems += UE::Curves::LoadKeysFromJson(json, axes[axis], FloatCurves[axis], context);
    }
    if (axesGiven == 0)
    {
        UE_LOG(LogContent, Warning, "%s: a vector curve needs at least one of \"x\", \"y\" and \"z\"", *context);
        ++problems;
    }
    return problems;
}
