#include "Core/Math/Plane.h"

#include "Core/Math/Matrix.h"

FPlane::FPlane(const FVector& A, const FVector& B, const FVector& C) : FVector(((B - A) ^ (C - A)).GetSafeNormal())
{
    W = A | static_cast<const FVector&>(*this);
}

FPlane FPlane::TransformBy(const FMatrix& M) const
{
    // Normals transform by the inverse transpose so that they stay perpendicular under scale.
    const FVector newNormal = M.Inverse().GetTransposed().TransformVector(GetNormal()).GetSafeNormal();
    const FVector pointOnPlane = M.TransformPosition(GetNormal() * W);
    return FPlane(pointOnPlane, newNormal);
}
