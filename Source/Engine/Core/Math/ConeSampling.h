// The cone draws shared by FMath and FRandomStream: both draw the same two fractions and turn them
// into a direction the same way, only from different generators.
#pragma once

#include "Core/Math/Vector.h"

namespace ConeSampling
{
// From two uniform fractions U, V to the deflection angles (radians) of a direction within a cone
// of the given half angle: Theta around the axis, Phi away from it.
void AnglesFromFractions(float U, float V, float ConeHalfAngleRad, float& OutTheta, float& OutPhi);
// The same for an elliptical cone, whose half angle depends on Theta.
void EllipticalAnglesFromFractions(float U, float V, float HorizontalConeHalfAngleRad, float VerticalConeHalfAngleRad,
                                   float& OutTheta, float& OutPhi);
// Dir turned by Phi away from itself, then by Theta around itself; normalized.
FVector DeflectDirection(const FVector& Dir, float Theta, float Phi);

// A direction within the cone around Dir, from two fractions that draw() gives, U first. A cone
// without width gives Dir itself, normalized, and draws nothing.
template <typename TDraw>
FVector RandCone(const FVector& Dir, float ConeHalfAngleRad, TDraw&& draw)
{
    if (ConeHalfAngleRad <= 0.f) return Dir.GetSafeNormal();
    const float randU = draw();
    const float randV = draw();
    float theta = 0.f, phi = 0.f;
    AnglesFromFractions(randU, randV, ConeHalfAngleRad, theta, phi);
    return DeflectDirection(Dir, theta, phi);
}

// The same within an elliptical cone.
template <typename TDraw>
FVector RandCone(const FVector& Dir, float HorizontalConeHalfAngleRad, float VerticalConeHalfAngleRad, TDraw&& draw)
{
    if (VerticalConeHalfAngleRad <= 0.f || HorizontalConeHalfAngleRad <= 0.f) return Dir.GetSafeNormal();
    const float randU = draw();
    const float randV = draw();
    float theta = 0.f, phi = 0.f;
    EllipticalAnglesFromFractions(randU, randV, HorizontalConeHalfAngleRad, VerticalConeHalfAngleRad, theta, phi);
    return DeflectDirection(Dir, theta, phi);
}
}
