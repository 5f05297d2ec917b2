// The aiming plane of a player's struggle: a plane in front of the player's eye, through the target's
// centre, facing the eye, with the camera's right and up axes as its x and y. The aim (the view ray),
// the target and the point the attacker pulls the view toward are all points on it; the trait works in
// plane offsets (world units from the centre).
#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"

struct FQQTEAimingPlane
{
    // The plane through centre facing viewLocation; right and up are the Y and Z axes of the camera
    // rotation. A centre on the eye itself faces along the camera's forward axis.
    static FQQTEAimingPlane Make(const FVector& centre, const FVector& viewLocation, const FRotator& cameraRotation);
    // The centre: the target socket, or, with a distance that is not 0, that far from the eye toward it.
    static FVector GetTargetCentre(const FVector& socketLocation, const FVector& viewLocation, float distanceToPlayer);

    // (x, y) -> centre + right * x + up * y.
    FVector PlaneToWorld(const FVector2D& planePoint) const;
    // The point's offsets along right and up from the centre.
    FVector2D WorldToPlane(const FVector& worldPoint) const;
    // Where the view's line meets the plane. A view along the plane meets it nowhere: the answer is
    // then a point far out on the plane in the view's direction (off every target).
    FVector GetAimPoint(const FVector& viewLocation, const FVector& viewDirection) const;
    // The plane point at radius and angle (degrees, wrapped into (-180, 180]) around the centre.
    FVector GetPullPoint(float radius, float angleDegrees) const;
    // The angle wrapped into (-180, 180] degrees.
    static float WrapAngle(float angleDegrees);

    FVector m_centre = FVector::ZeroVector;
    FVector m_normal = FVector::ForwardVector;
    FVector m_right = FVector::RightVector;
    FVector m_up = FVector::UpVector;

    // How far out the aim of a view along the plane is put (world units).
    static constexpr float ParallelAimDistance = 1.0e6f;
};
