// The geometry shared by the cone draws of FMath and FRandomStream: both draw the same two
// fractions and turn them into a direction the same way, only from different generators.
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
}
