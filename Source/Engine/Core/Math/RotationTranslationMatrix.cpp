/*
 * Expands a rotator in degrees and an origin into a matrix for row vectors, with the rotated axes
 * in rows 0 to 2 and the origin in row 3.
 */
#include "Core/Math/RotationTranslationMatrix.h"

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin)
{
    float sp = 0.f, sy = 0.f, sr = 0.f, cp = 0.f, cy = 0.f, cr = 0.f;
    FMath::SinCos(&sp, &cp, FMath::DegreesToRadians(Rot.Pitch));
    FMath::SinCos(&sy, &cy, FMath::DegreesToRadians(Rot.Yaw));
    FMath::SinCos(&sr, &cr, FMath::DegreesToRadians(Rot.Roll));

    // rotated Forward
    M[0][0] = cp * cy;
    // Yaw 90 alone turns Forward into (0, 1, 0) and Right into (-1, 0, 0).
    M[0][1] = cp * sy;
    M[0][2] = sp;
    M[0][3] = 0.f;
    // rotated Right
    M[1][0] = sr * sp * cy - cr * sy;
    M[1][1] = sr * sp * sy + cr * cy;
    // The minus sign makes positive roll lower the right side: roll 90 alone takes Right to (0, 0,
    // -1).
    M[1][2] = -sr * cp;
    M[1][3] = 0.f;
    // rotated Up
    M[2][0] = -(cr * sp * cy + sr * sy);
    M[2][1] = cy * sr - cr * sp * sy;
    M[2][2] = cr * cp;
    M[2][3] = 0.f;

    M[3][0] = Origin.X;
    M[3][1] = Origin.Y;
    M[3][2] = Origin.Z;
    M[3][3] = 1.f;
}
