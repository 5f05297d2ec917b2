// FTransform: a rotation, a translation and a per-axis scale, applied to a point in the order
// scale, rotate, translate. This is how actors and components place themselves; A * B means
// "A, then B", so a component's world transform is Relative * ParentWorld.
#pragma once

#include "Core/Math/Matrix.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"

struct FTransform
{
    static const FTransform Identity;

    // The identity.
    constexpr FTransform() : m_rotation(FQuat::Identity), m_translation(FVector::ZeroVector), m_scale3D(FVector::OneVector) {}
    explicit FTransform(const FVector& InTranslation) : m_rotation(FQuat::Identity), m_translation(InTranslation), m_scale3D(FVector::OneVector) {}
    explicit FTransform(const FQuat& InRotation) : m_rotation(InRotation), m_translation(FVector::ZeroVector), m_scale3D(FVector::OneVector) {}
    explicit FTransform(const FRotator& InRotation) : m_rotation(InRotation), m_translation(FVector::ZeroVector), m_scale3D(FVector::OneVector) {}
    constexpr FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
        : m_rotation(InRotation), m_translation(InTranslation), m_scale3D(InScale3D)
    {
    }
    FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
        : m_rotation(InRotation), m_translation(InTranslation), m_scale3D(InScale3D)
    {
    }
    // Decomposes a matrix: scale from the axis lengths, rotation from the axes, translation from the origin.
    explicit FTransform(const FMatrix& InMatrix) { SetFromMatrix(InMatrix); }

    // ---- transforming points, directions and rotations ------------------------------------
    FVector TransformPosition(const FVector& V) const { return m_rotation.RotateVector(m_scale3D * V) + m_translation; }
    FVector TransformPositionNoScale(const FVector& V) const { return m_rotation.RotateVector(V) + m_translation; }
    // A direction: scaled and rotated, not moved.
    FVector TransformVector(const FVector& V) const { return m_rotation.RotateVector(m_scale3D * V); }
    FVector TransformVectorNoScale(const FVector& V) const { return m_rotation.RotateVector(V); }
    // The inverses of the above; a zero scale axis maps to 0 rather than dividing by zero.
    FVector InverseTransformPosition(const FVector& V) const;
    FVector InverseTransformPositionNoScale(const FVector& V) const { return m_rotation.UnrotateVector(V - m_translation); }
    FVector InverseTransformVector(const FVector& V) const;
    FVector InverseTransformVectorNoScale(const FVector& V) const { return m_rotation.UnrotateVector(V); }
    FQuat TransformRotation(const FQuat& Q) const { return m_rotation * Q; }
    FQuat InverseTransformRotation(const FQuat& Q) const { return m_rotation.Inverse() * Q; }

    // ---- composition ----------------------------------------------------------------------
    // A * B: A, then B.
    FTransform operator*(const FTransform& Other) const;
    FTransform& operator*=(const FTransform& Other) { *this = *this * Other; return *this; }
    static void Multiply(FTransform* OutTransform, const FTransform* A, const FTransform* B) { *OutTransform = *A * *B; }
    // This transform expressed in Other's space: the R with R * Other == *this.
    FTransform GetRelativeTransform(const FTransform& Other) const;
    // Exact for uniform scale; with non-uniform scale and rotation no FTransform is an exact inverse.
    FTransform Inverse() const;
    // Component blend: translation and scale linearly, rotation by slerp.
    void Blend(const FTransform& Atom1, const FTransform& Atom2, float Alpha);

    // ---- parts ----------------------------------------------------------------------------
    const FQuat& GetRotation() const { return m_rotation; }
    const FVector& GetTranslation() const { return m_translation; }
    const FVector& GetLocation() const { return m_translation; }
    const FVector& GetScale3D() const { return m_scale3D; }
    FRotator Rotator() const { return m_rotation.Rotator(); }
    void SetRotation(const FQuat& NewRotation) { m_rotation = NewRotation; }
    void SetTranslation(const FVector& NewTranslation) { m_translation = NewTranslation; }
    void SetLocation(const FVector& NewLocation) { m_translation = NewLocation; }
    void SetScale3D(const FVector& NewScale3D) { m_scale3D = NewScale3D; }
    void SetComponents(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D)
    {
        m_rotation = InRotation;
        m_translation = InTranslation;
        m_scale3D = InScale3D;
    }
    void SetIdentity() { *this = FTransform(); }
    void AddToTranslation(const FVector& DeltaTranslation) { m_translation += DeltaTranslation; }
    void NormalizeRotation() { m_rotation.Normalize(); }
    bool IsRotationNormalized() const { return m_rotation.IsNormalized(); }
    FVector GetUnitAxis(EAxis::Type InAxis) const;
    FVector GetScaledAxis(EAxis::Type InAxis) const;
    float GetMaximumAxisScale() const { return m_scale3D.GetAbsMax(); }
    float GetMinimumAxisScale() const { return m_scale3D.GetAbsMin(); }
    // 1 / scale per axis, 0 for an axis whose scale is within Tolerance of 0.
    static FVector GetSafeScaleReciprocal(const FVector& InScale, float Tolerance = SMALL_NUMBER);

    // ---- matrices -------------------------------------------------------------------------
    FMatrix ToMatrixWithScale() const;
    FMatrix ToMatrixNoScale() const;
    void SetFromMatrix(const FMatrix& InMatrix);

    // ---- comparison and text --------------------------------------------------------------
    bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return m_rotation.Equals(Other.m_rotation, Tolerance) && m_translation.Equals(Other.m_translation, Tolerance) &&
               m_scale3D.Equals(Other.m_scale3D, Tolerance);
    }
    bool ContainsNaN() const { return m_rotation.ContainsNaN() || m_translation.ContainsNaN() || m_scale3D.ContainsNaN(); }
    // "tx,ty,tz|pitch,yaw,roll|sx,sy,sz"
    FString ToString() const;

    friend FArchive& operator<<(FArchive& Ar, FTransform& T) { return Ar << T.m_rotation << T.m_translation << T.m_scale3D; }

private:
    // Composition through matrices, for when a negative scale makes the direct formula wrong.
    static FTransform ConstructFromMatrixWithDesiredScale(const FMatrix& AMatrix, const FMatrix& BMatrix, const FVector& DesiredScale);

    FQuat m_rotation;
    FVector m_translation;
    FVector m_scale3D;
};

inline constexpr FTransform FTransform::Identity{};
