/*
 * Builds the struggle's aiming plane and converts between world points and offsets on it.
 * GetTargetCentre supplies the centre that Make takes; the other methods only read the finished
 * plane.
 */
#include "Trait/QQTEAimingPlane.h"

#include "Core/Math/RotationMatrix.h"

FQQTEAimingPlane FQQTEAimingPlane::Make(const FVector& centre, const FVector& viewLocation, const FRotator& cameraRotation)
{
    FQQTEAimingPlane plane;
    plane.m_centre = centre;
    const FRotationMatrix axes(cameraRotation);
    const FVector normal = (centre - viewLocation).GetSafeNormal();
    // GetSafeNormal returns zero when centre and eye coincide, and a zero normal would make every
    // view count as parallel in GetAimPoint.
    plane.m_normal = normal.IsZero() ? axes.GetScaledAxis(EAxis::X) : normal;
    plane.m_right = axes.GetScaledAxis(EAxis::Y);
    plane.m_up = axes.GetScaledAxis(EAxis::Z);
    return plane;
}

FVector FQQTEAimingPlane::GetTargetCentre(const FVector& socketLocation, const FVector& viewLocation, float distanceToPlayer)
{
    // With the socket 200 units ahead and a distance of 75, the centre lies 75 units ahead on the
    // same line.
    if (distanceToPlayer == 0.0f) return socketLocation;
    return viewLocation + (socketLocation - viewLocation).GetSafeNormal() * distanceToPlayer;
}

FVector FQQTEAimingPlane::PlaneToWorld(const FVector2D& planePoint) const
{
    return m_centre + m_right * planePoint.X + m_up * planePoint.Y;
}

FVector2D FQQTEAimingPlane::WorldToPlane(const FVector& worldPoint) const
{
    // The part of the offset along the camera's forward axis is dropped.
    const FVector offset = worldPoint - m_centre;
    return FVector2D(FVector::DotProduct(offset, m_right), FVector::DotProduct(offset, m_up));
}

FVector FQQTEAimingPlane::GetAimPoint(const FVector& viewLocation, const FVector& viewDirection) const
{
    const float along = FVector::DotProduct(viewDirection, m_normal);
    if (FMath::Abs(along) <= KINDA_SMALL_NUMBER)
    {
        // the view's line never meets the plane: far out on it, in the view's direction
        const FVector far = viewLocation + viewDirection.GetSafeNormal() * ParallelAimDistance;
        return far - m_normal * FVector::DotProduct(far - m_centre, m_normal);
    }
    // A ratio of projections, so viewDirection need not be unit length: plane 75 away, along 0.5,
    // distance 150.
    const float distance = FVector::DotProduct(m_centre - viewLocation, m_normal) / along;
    return viewLocation + viewDirection * distance;
}

float FQQTEAimingPlane::WrapAngle(float angleDegrees)
{
    return FRotator::NormalizeAxis(angleDegrees);
}

FVector FQQTEAimingPlane::GetPullPoint(float radius, float angleDegrees) const
{
    // 450 degrees wraps to 90, so radius 10 gives a point 10 units up.
    const float radians = FMath::DegreesToRadians(WrapAngle(angleDegrees));
    return PlaneToWorld(FVector2D(radius * FMath::Cos(radians), radius * FMath::Sin(radians)));
}
