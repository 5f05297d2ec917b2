/*
 * Composes, inverts, blends and converts transforms that apply scale, then rotation, then
 * translation. Products and relative transforms combine these parts directly while no scale is
 * negative; otherwise they go through matrices and ConstructFromMatrixWithDesiredScale, which
 * restores the signs. ToMatrixWithScale and SetFromMatrix convert out to a matrix and back.
 * Inverse operations share GetSafeScaleReciprocal, so a flattened axis yields 0 and not infinity.
 */
#include "Core/Math/Transform.h"

#include "Core/Math/QuatRotationTranslationMatrix.h"

namespace
{
// Blend weights this close to 0 or 1 take one side whole.
constexpr float ZERO_ANIMWEIGHT_THRESH = 0.00001f;

// One negative component in either scale is enough, since a mirrored axis changes how rotations
// combine and a quaternion cannot hold a reflection.
bool AnyHasNegativeScale(const FVector& A, const FVector& B)
{
    return A.X < 0.f || A.Y < 0.f || A.Z < 0.f || B.X < 0.f || B.Y < 0.f || B.Z < 0.f;
}
}

FVector FTransform::GetSafeScaleReciprocal(const FVector& InScale, float Tolerance)
{
    // A scale of (2, 0, 4) gives (0.5, 0, 0.25); what was flattened along Y cannot be recovered.
    FVector result;
    result.X = FMath::Abs(InScale.X) <= Tolerance ? 0.f : 1.f / InScale.X;
    result.Y = FMath::Abs(InScale.Y) <= Tolerance ? 0.f : 1.f / InScale.Y;
    result.Z = FMath::Abs(InScale.Z) <= Tolerance ? 0.f : 1.f / InScale.Z;
    return result;
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
    // Undoes the forward steps in reverse order: translation, rotation, scale.
    return m_rotation.UnrotateVector(V - m_translation) * GetSafeScaleReciprocal(m_scale3D);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
    // A vector has no location, so the translation plays no part.
    return m_rotation.UnrotateVector(V) * GetSafeScaleReciprocal(m_scale3D);
}

FTransform FTransform::operator*(const FTransform& Other) const
{
    const FTransform& A = *this;
    const FTransform& B = Other;
    if (AnyHasNegativeScale(A.m_scale3D, B.m_scale3D))
    {
        return ConstructFromMatrixWithDesiredScale(A.ToMatrixWithScale(), B.ToMatrixWithScale(), A.m_scale3D * B.m_scale3D);
    }
    // A point p goes to B(A(p)) = QB (SB (QA (SA p) + TA)) + TB.
    FTransform result;
    // The quaternion product applies its right operand first, so A's rotation acts before B's,
    // although the transform product reads left to right.
    result.m_rotation = B.m_rotation * A.m_rotation;
    result.m_scale3D = A.m_scale3D * B.m_scale3D;
    // B acts on A's translation as on a point: (1, 0, 0) under scale 2, yaw 90 and translation (0,
    // 0, 5) becomes (0, 2, 5).
    result.m_translation = B.m_rotation.RotateVector(B.m_scale3D * A.m_translation) + B.m_translation;
    return result;
}

FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
    const FVector safeRecipScale3D = GetSafeScaleReciprocal(Other.m_scale3D, SMALL_NUMBER);
    const FVector desiredScale3D = m_scale3D * safeRecipScale3D;
    if (AnyHasNegativeScale(m_scale3D, Other.m_scale3D))
    {
        // The relative transform is this one followed by the inverse of Other, here multiplied out
        // as matrices.
        return ConstructFromMatrixWithDesiredScale(ToMatrixWithScale(), Other.ToMatrixWithScale().Inverse(), desiredScale3D);
    }
    // The part-wise formulas below need a unit quaternion. The check is reached only when neither
    // scale has a negative component.
    if (!Other.m_rotation.IsNormalized())
    {
        UE_LOG(LogMath, Warning, "FTransform::GetRelativeTransform: the other rotation is not normalized (%s); using the identity",
               *Other.m_rotation.ToString());
        return Identity;
    }
    const FQuat inverse = Other.m_rotation.Inverse();
    FTransform result;
    result.m_scale3D = desiredScale3D;
    result.m_rotation = inverse * m_rotation;
    // With this at (10, 0, 0) and an unrotated Other at (4, 0, 0) with scale 2, the result is (3,
    // 0, 0).
    result.m_translation = inverse.RotateVector(m_translation - Other.m_translation) * safeRecipScale3D;
    return result;
}

FTransform FTransform::Inverse() const
{
    const FQuat invRotation = m_rotation.Inverse();
    const FVector invScale3D = GetSafeScaleReciprocal(m_scale3D);
    // Scale comes before rotation because the returned transform applies them in that order, so
    // m_translation itself maps to zero. A translation of (4, 0, 0) with scale 2 and no rotation
    // gives (-2, 0, 0).
    const FVector invTranslation = invRotation.RotateVector(invScale3D * -m_translation);
    return FTransform(invRotation, invTranslation, invScale3D);
}

void FTransform::Blend(const FTransform& Atom1, const FTransform& Atom2, float Alpha)
{
    // An Alpha below 0 or above 1 also takes one side whole, so Blend does not extrapolate.
    if (Alpha <= ZERO_ANIMWEIGHT_THRESH)
    {
        *this = Atom1;
    }
    else if (Alpha >= 1.f - ZERO_ANIMWEIGHT_THRESH)
    {
        *this = Atom2;
    }
    else
    {
        m_translation = FMath::Lerp(Atom1.m_translation, Atom2.m_translation, Alpha);
        m_scale3D = FMath::Lerp(Atom1.m_scale3D, Atom2.m_scale3D, Alpha);
        // Interpolating quaternion components shortens the result, so it must be normalized before
        // it can serve as a rotation.
        m_rotation = FQuat::FastLerp(Atom1.m_rotation, Atom2.m_rotation, Alpha).GetNormalized();
    }
}

FVector FTransform::GetUnitAxis(EAxis::Type InAxis) const
{
    switch (InAxis)
    {
    case EAxis::X: return TransformVectorNoScale(FVector(1.f, 0.f, 0.f));
    case EAxis::Y: return TransformVectorNoScale(FVector(0.f, 1.f, 0.f));
    case EAxis::Z: return TransformVectorNoScale(FVector(0.f, 0.f, 1.f));
    default: return FVector::ZeroVector;
    }
}

FVector FTransform::GetScaledAxis(EAxis::Type InAxis) const
{
    // Unlike GetUnitAxis, the length carries the scale, and a negative scale reverses the
    // direction.
    switch (InAxis)
    {
    case EAxis::X: return TransformVector(FVector(1.f, 0.f, 0.f));
    case EAxis::Y: return TransformVector(FVector(0.f, 1.f, 0.f));
    case EAxis::Z: return TransformVector(FVector(0.f, 0.f, 1.f));
    default: return FVector::ZeroVector;
    }
}

FMatrix FTransform::ToMatrixWithScale() const
{
    FMatrix result = FQuatRotationTranslationMatrix(m_rotation, m_translation);
    // Each axis row takes its own scale factor. Row 3 is left alone because scale acts before
    // translation.
    for (int32 j = 0; j < 3; ++j)
    {
        result.M[0][j] *= m_scale3D.X;
        result.M[1][j] *= m_scale3D.Y;
        result.M[2][j] *= m_scale3D.Z;
    }
    return result;
}

FMatrix FTransform::ToMatrixNoScale() const { return FQuatRotationTranslationMatrix(m_rotation, m_translation); }

void FTransform::SetFromMatrix(const FMatrix& InMatrix)
{
    // Work on a copy: its scaling is stripped, while the determinant and origin are still read
    // from InMatrix.
    FMatrix m = InMatrix;
    m_scale3D = m.ExtractScaling();
    // A mirrored matrix: put the reflection into the scale so the rest is a proper rotation.
    if (InMatrix.Determinant() < 0.f)
    {
        // X takes the sign whichever axis was mirrored. A matrix built from scale (1, -1, 1) comes
        // back as scale (-1, 1, 1) with a half turn about Z, which is the same mapping.
        m_scale3D.X *= -1.f;
        m.SetAxis(0, -m.GetScaledAxis(EAxis::X));
    }
    m_rotation = FQuat(m);
    m_rotation.Normalize();
    m_translation = InMatrix.GetOrigin();
}

FTransform FTransform::ConstructFromMatrixWithDesiredScale(const FMatrix& AMatrix, const FMatrix& BMatrix, const FVector& DesiredScale)
{
    FMatrix m = AMatrix * BMatrix;
    m.RemoveScaling();
    // Flip the axes whose scale is negative so that what remains is the rotation.
    const FVector signedScale = DesiredScale.GetSignVector();
    // Removing the scaling leaves unit axes that may still be mirrored. For DesiredScale (-2, 1,
    // 1) the X axis is negated here, and the -2 stored in the result negates it back.
    m.SetAxis(0, signedScale.X * m.GetScaledAxis(EAxis::X));
    m.SetAxis(1, signedScale.Y * m.GetScaledAxis(EAxis::Y));
    m.SetAxis(2, signedScale.Z * m.GetScaledAxis(EAxis::Z));
    FQuat rotation(m);
    rotation.Normalize();
    // The scale is stored as the caller gave it, not measured from the product; only rotation and
    // translation come from the matrix.
    return FTransform(rotation, m.GetOrigin(), DesiredScale);
}

FString FTransform::ToString() const
{
    // The rotation is written as pitch, yaw and roll in degrees, between the translation and the
    // scale.
    const FRotator r = Rotator();
    return FString::Printf("%f,%f,%f|%f,%f,%f|%f,%f,%f", m_translation.X, m_translation.Y, m_translation.Z, r.Pitch, r.Yaw, r.Roll,
                           m_scale3D.X, m_scale3D.Y, m_scale3D.Z);
}
