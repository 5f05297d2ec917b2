#include "Core/Math/ConeSampling.h"

#include "Core/Math/RotationMatrix.h"
#include "Core/Math/Rotator.h"

namespace ConeSampling
{
void AnglesFromFractions(float U, float V, float ConeHalfAngleRad, float& OutTheta, float& OutPhi)
{
    // Even over the whole sphere, then folded into the cone.
    OutTheta = 2.f * PI * U;
    OutPhi = FMath::Fmod(FMath::Acos((2.f * V) - 1.f), ConeHalfAngleRad);
}

void EllipticalAnglesFromFractions(float U, float V, float HorizontalConeHalfAngleRad, float VerticalConeHalfAngleRad,
                                   float& OutTheta, float& OutPhi)
{
    OutTheta = 2.f * PI * U;
    // The radius of the ellipse (x/a)^2 + (y/b)^2 = 1 at polar angle Theta.
    const float inverseSquared = FMath::Square(FMath::Cos(OutTheta) / VerticalConeHalfAngleRad) +
                                 FMath::Square(FMath::Sin(OutTheta) / HorizontalConeHalfAngleRad);
    const float coneHalfAngleRad = FMath::Sqrt(1.f / inverseSquared);
    OutPhi = FMath::Fmod(FMath::Acos((2.f * V) - 1.f), coneHalfAngleRad);
}

FVector DeflectDirection(const FVector& Dir, float Theta, float Phi)
{
    const FMatrix dirMat = FRotationMatrix(Dir.Rotation());
    // The variation is around the direction, so its X axis plays the part of Z.
    const FVector dirZ = dirMat.GetScaledAxis(EAxis::X);
    const FVector dirY = dirMat.GetScaledAxis(EAxis::Y);
    FVector result = Dir.RotateAngleAxis(FMath::RadiansToDegrees(Phi), dirY);
    result = result.RotateAngleAxis(FMath::RadiansToDegrees(Theta), dirZ);
    return result.GetSafeNormal();
}
}
