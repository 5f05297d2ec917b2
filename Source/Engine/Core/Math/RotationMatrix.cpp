/*
 * Builds rotation frames with a zero origin from a quaternion or from one or two directions. Each
 * axis builder normalizes the main axis, crosses it with a helper or the second axis to get a
 * perpendicular, then crosses again for the last axis. The operand orders follow X ^ Y = Z, Y ^ Z
 * = X and Z ^ X = Y; swapping one would mirror or flip the frame.
 */
#include "Core/Math/RotationMatrix.h"

#include "Core/Math/QuatRotationTranslationMatrix.h"

FMatrix FRotationMatrix::Make(const FQuat& Rot) { return FQuatRotationTranslationMatrix(Rot, FVector::ZeroVector); }

namespace
{
// The helper axis for single-axis frames: world Up unless the given axis is (nearly) vertical.
FVector ChooseUp(const FVector& Axis)
{
    // A cross product with a parallel axis is zero, hence the second helper. Axis must have unit
    // length for this test: (0.6, 0, 0.8) gets Up, (0, 0, 1) gets (1, 0, 0).
    return FMath::Abs(Axis.Z) < (1.f - KINDA_SMALL_NUMBER) ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
}
}

FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
    const FVector newX = XAxis.GetSafeNormal();
    // The cross product is as long as the sine of the angle between the axes, so it needs
    // normalizing; newZ does not, being the product of two perpendicular unit vectors.
    const FVector newY = (ChooseUp(newX) ^ newX).GetSafeNormal();
    const FVector newZ = newX ^ newY;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromY(const FVector& YAxis)
{
    const FVector newY = YAxis.GetSafeNormal();
    // The horizontal perpendicular becomes Z here, and X takes the upward lean: YAxis (0, 1, 0)
    // gives Z = (-1, 0, 0) and X = (0, 0, 1), not the identity.
    const FVector newZ = (ChooseUp(newY) ^ newY).GetSafeNormal();
    const FVector newX = newY ^ newZ;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis)
{
    const FVector newZ = ZAxis.GetSafeNormal();
    // ZAxis (0, 0, 1) uses the second helper and gives X = (0, -1, 0) and Y = (1, 0, 0).
    const FVector newX = (ChooseUp(newZ) ^ newZ).GetSafeNormal();
    const FVector newY = newZ ^ newX;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromXY(const FVector& XAxis, const FVector& YAxis)
{
    const FVector newX = XAxis.GetSafeNormal();
    const FVector norm = YAxis.GetSafeNormal();
    // The inputs must not be parallel, or they span no plane. XAxis (1, 0, 0) with YAxis (1, 1, 0)
    // gives Z = (0, 0, 1) and Y = (0, 1, 0).
    const FVector newZ = (newX ^ norm).GetSafeNormal();
    const FVector newY = newZ ^ newX;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis)
{
    const FVector newX = XAxis.GetSafeNormal();
    const FVector norm = ZAxis.GetSafeNormal();
    const FVector newY = (norm ^ newX).GetSafeNormal();
    const FVector newZ = newX ^ newY;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromYX(const FVector& YAxis, const FVector& XAxis)
{
    const FVector newY = YAxis.GetSafeNormal();
    const FVector norm = XAxis.GetSafeNormal();
    // The second argument comes first in this cross: newY ^ norm would point Z the other way and
    // flip X with it.
    const FVector newZ = (norm ^ newY).GetSafeNormal();
    const FVector newX = newY ^ newZ;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromYZ(const FVector& YAxis, const FVector& ZAxis)
{
    const FVector newY = YAxis.GetSafeNormal();
    const FVector norm = ZAxis.GetSafeNormal();
    const FVector newX = (newY ^ norm).GetSafeNormal();
    const FVector newZ = newX ^ newY;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZX(const FVector& ZAxis, const FVector& XAxis)
{
    const FVector newZ = ZAxis.GetSafeNormal();
    const FVector norm = XAxis.GetSafeNormal();
    // ZAxis (0, 0, 1) with XAxis (1, 0, 1) gives Y = (0, 1, 0), and X is then straightened to (1,
    // 0, 0).
    const FVector newY = (newZ ^ norm).GetSafeNormal();
    const FVector newX = newY ^ newZ;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZY(const FVector& ZAxis, const FVector& YAxis)
{
    const FVector newZ = ZAxis.GetSafeNormal();
    const FVector norm = YAxis.GetSafeNormal();
    const FVector newX = (norm ^ newZ).GetSafeNormal();
    const FVector newY = newZ ^ newX;
    return FMatrix(newX, newY, newZ, FVector::ZeroVector);
}
