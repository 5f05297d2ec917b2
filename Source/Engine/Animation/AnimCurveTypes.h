// Named float curves of an animation asset (FFloatCurve) and their list (FRawCurveTracks). An anim
// instance evaluates the curves of its active montages each update and hands every value with the
// montage's weight to its curve callback.
#pragma once

#include "Engine/Curves/RichCurve.h"

// What a curve drives; the anim instance keeps one curve map per kind.
enum EAnimCurveFlags : int32
{
    ACF_DriveMorphTarget = 0x00000001,
    ACF_DriveAttribute = 0x00000002,
    ACF_Editable = 0x00000004,
    ACF_DriveMaterial = 0x00000008,
    ACF_Metadata = 0x00000010,
    ACF_DriveTrack = 0x00000020,
    ACF_Disabled = 0x00000040,
    ACF_DefaultCurve = ACF_DriveAttribute | ACF_Editable,
};

struct FFloatCurve
{
    DECLARE_STRUCT(FFloatCurve)
public:
    static void DeclareReflection(FClassBuilder& c);

    FFloatCurve() = default;
    FFloatCurve(FName name, int32 flags) : CurveName(name), CurveTypeFlags(flags) {}

    float Evaluate(float time) const { return FloatCurve.Eval(time); }
    bool IsDisabled() const { return (CurveTypeFlags & ACF_Disabled) != 0; }

    FName CurveName;
    int32 CurveTypeFlags = ACF_DefaultCurve;
    FRichCurve FloatCurve;
};

struct FRawCurveTracks
{
    DECLARE_STRUCT(FRawCurveTracks)
public:
    static void DeclareReflection(FClassBuilder& c);

    const FFloatCurve* GetCurveData(FName name) const;
    FFloatCurve* GetCurveData(FName name);
    // Finds or adds the curve of that name.
    FFloatCurve& FindOrAddCurve(FName name, int32 flags = ACF_DefaultCurve);

    TArray<FFloatCurve> FloatCurves;
};
