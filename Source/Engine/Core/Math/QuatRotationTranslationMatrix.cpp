/*
 * Expands a quaternion and an origin into a matrix for row vectors: rows 0 to 2 are the rotated X,
 * Y and Z axes, and row 3 is the translation.
 */
#include "Core/Math/QuatRotationTranslationMatrix.h"

FQuatRotationTranslationMatrix::FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin)
{
    // Doubling here carries the factor 2 of the standard formula into each product below. A half
    // turn about Z, (0, 0, 1, 0), gives zz = 2 and so M[0][0] = -1.
    const float x2 = Q.X + Q.X;
    const float y2 = Q.Y + Q.Y;
    const float z2 = Q.Z + Q.Z;
    const float xx = Q.X * x2;
    const float xy = Q.X * y2;
    const float xz = Q.X * z2;
    const float yy = Q.Y * y2;
    const float yz = Q.Y * z2;
    const float zz = Q.Z * z2;
    const float wx = Q.W * x2;
    const float wy = Q.W * y2;
    const float wz = Q.W * z2;

    M[0][0] = 1.0f - (yy + zz);
    M[0][1] = xy + wz;
    M[0][2] = xz - wy;
    M[0][3] = 0.f;
    M[1][0] = xy - wz;
    M[1][1] = 1.0f - (xx + zz);
    M[1][2] = yz + wx;
    M[1][3] = 0.f;
    M[2][0] = xz + wy;
    M[2][1] = yz - wx;
    M[2][2] = 1.0f - (xx + yy);
    M[2][3] = 0.f;
    M[3][0] = Origin.X;
    M[3][1] = Origin.Y;
    M[3][2] = Origin.Z;
    M[3][3] = 1.0f;
}
