/*
 * Registers the view's fields for reflection and supplies comparison, blending and field-of-view
 * math. Blending changes the view it is called on, while the comparison and the tangent only read
 * it.
 */
#include "GameFramework/MinimalViewInfo.h"

IMPLEMENT_STRUCT(FMinimalViewInfo, "/Script/Engine")

void FMinimalViewInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("Location", &FMinimalViewInfo::Location);
    c.Property("Rotation", &FMinimalViewInfo::Rotation);
    c.Property("FOV", &FMinimalViewInfo::FOV);
    c.Property("OrthoWidth", &FMinimalViewInfo::OrthoWidth);
    c.Property("AspectRatio", &FMinimalViewInfo::AspectRatio);
    c.Property("bConstrainAspectRatio", &FMinimalViewInfo::bConstrainAspectRatio);
    c.Property("PostProcessBlendWeight", &FMinimalViewInfo::PostProcessBlendWeight);
    c.Property("PostProcessSettings", &FMinimalViewInfo::PostProcessSettings);
}

bool FMinimalViewInfo::Equals(const FMinimalViewInfo& other) const
{
    return Location.Equals(other.Location) && Rotation.Equals(other.Rotation) && FMath::IsNearlyEqual(FOV, other.FOV, KINDA_SMALL_NUMBER) &&
           FMath::IsNearlyEqual(OrthoWidth, other.OrthoWidth, KINDA_SMALL_NUMBER) &&
           FMath::IsNearlyEqual(AspectRatio, other.AspectRatio, KINDA_SMALL_NUMBER) && bConstrainAspectRatio == other.bConstrainAspectRatio &&
           ProjectionMode == other.ProjectionMode;
}

void FMinimalViewInfo::BlendViewInfo(const FMinimalViewInfo& other, float weight)
{
    Location = FMath::Lerp(Location, other.Location, weight);
    // Normalizing the difference picks the short way round: from yaw 170 to -170 the raw -340
    // becomes 20, so weight 0.5 gives 180 instead of 0.
    const FRotator delta = (other.Rotation - Rotation).GetNormalized();
    Rotation = Rotation + delta * weight;
    FOV = FMath::Lerp(FOV, other.FOV, weight);
    OrthoWidth = FMath::Lerp(OrthoWidth, other.OrthoWidth, weight);
    AspectRatio = FMath::Lerp(AspectRatio, other.AspectRatio, weight);
    // A flag has no halfway value, so a constraint in either view switches it on.
    bConstrainAspectRatio |= other.bConstrainAspectRatio;
}

float FMinimalViewInfo::GetHalfFOVTangent() const
{
    // The clamp keeps the half angle above 0 and below 90 degrees, so the tangent stays positive
    // and finite; an FOV of 90 gives tan(45), or 1.
    return FMath::Tan(FMath::DegreesToRadians(FMath::Clamp(FOV, 0.001f, 179.999f) * 0.5f));
}
