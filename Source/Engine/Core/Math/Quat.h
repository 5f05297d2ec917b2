// FQuat: an orientation as a unit quaternion, for composing and blending rotations without the
// gimbal lock and wrap-around of rotators. A * B applies B first, then A. Angles are in radians
// here (axis-angle, AngularDistance), unlike FRotator's degrees.
#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"

struct FMatrix;

struct FQuat
{
    float X = 0.f;
    float Y = 0.f;
    float Z = 0.f;
    float W = 1.f;

    static const FQuat Identity;

    // The identity rotation.
    constexpr FQuat() = default;
    constexpr FQuat(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // ForceInitToZero gives (0, 0, 0, 0), ForceInit the identity.
    explicit constexpr FQuat(EForceInit ZeroOrNot) : W(ZeroOrNot == ForceInitToZero ? 0.f : 1.f) {}
    explicit FQuat(const FRotator& R) { *this = R.Quaternion(); }
    // The rotation part of a matrix; scale is ignored. A matrix with a zero axis gives the identity.
    explicit FQuat(const FMatrix& M);
    // AngleRad radians about the unit Axis (positive about Up turns Forward toward Right).
    FQuat(const FVector& Axis, float AngleRad);

    // ---- arithmetic -----------------------------------------------------------------------
    constexpr FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
    constexpr FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
    FQuat& operator+=(const FQuat& Q) { X += Q.X; Y += Q.Y; Z += Q.Z; W += Q.W; return *this; }
    FQuat& operator-=(const FQuat& Q) { X -= Q.X; Y -= Q.Y; Z -= Q.Z; W -= Q.W; return *this; }
    // Composition: (A * B).RotateVector(v) == A.RotateVector(B.RotateVector(v)).
    constexpr FQuat operator*(const FQuat& Q) const
    {
        return FQuat(W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
                     W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
                     W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
                     W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
    }
    FQuat& operator*=(const FQuat& Q) { *this = *this * Q; return *this; }
    FVector operator*(const FVector& V) const { return RotateVector(V); }
    constexpr FQuat operator*(float Scale) const { return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale); }
    friend constexpr FQuat operator*(float Scale, const FQuat& Value) { return Value * Scale; }
    FQuat& operator*=(float Scale) { X *= Scale; Y *= Scale; Z *= Scale; W *= Scale; return *this; }
    FQuat operator/(float Scale) const { const float recip = 1.0f / Scale; return *this * recip; }
    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }
    // 4D dot product.
    constexpr float operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

    // ---- comparison -----------------------------------------------------------------------
    // Q and -Q are the same rotation and compare equal.
    bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const;
    bool IsIdentity(float Tolerance = SMALL_NUMBER) const { return Equals(Identity, Tolerance); }
    bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_QUAT_NORMALIZED; }
    bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }

    // ---- size -----------------------------------------------------------------------------
    float Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z + W * W); }
    constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    // To unit length; a quaternion whose squared size is below Tolerance becomes the identity.
    void Normalize(float Tolerance = SMALL_NUMBER);
    FQuat GetNormalized(float Tolerance = SMALL_NUMBER) const { FQuat q(*this); q.Normalize(Tolerance); return q; }

    // ---- rotation -------------------------------------------------------------------------
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;
    // The conjugate: the inverse of a unit quaternion.
    constexpr FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }
    // The angle in radians, 0..2 PI.
    float GetAngle() const { return 2.f * FMath::Acos(W); }
    // The unit axis; Forward for a rotation of nearly nothing.
    FVector GetRotationAxis() const;
    void ToAxisAndAngle(FVector& OutAxis, float& OutAngle) const { OutAngle = GetAngle(); OutAxis = GetRotationAxis(); }
    // The rotated Forward, Right and Up.
    FVector GetAxisX() const { return RotateVector(FVector(1.f, 0.f, 0.f)); }
    FVector GetAxisY() const { return RotateVector(FVector(0.f, 1.f, 0.f)); }
    FVector GetAxisZ() const { return RotateVector(FVector(0.f, 0.f, 1.f)); }
    FVector GetForwardVector() const { return GetAxisX(); }
    FVector GetRightVector() const { return GetAxisY(); }
    FVector GetUpVector() const { return GetAxisZ(); }
    FVector Vector() const { return GetAxisX(); }
    // Flips this to the hemisphere of Other so that a blend between them takes the short way.
    void EnforceShortestArcWith(const FQuat& Other);
    // The angle in radians between the two orientations, 0..PI.
    float AngularDistance(const FQuat& Q) const;

    // ---- conversion -----------------------------------------------------------------------
    FRotator Rotator() const;
    FVector Euler() const { return Rotator().Euler(); }
    static FQuat MakeFromEuler(const FVector& Euler) { return FRotator::MakeFromEuler(Euler).Quaternion(); }
    // The shortest rotation taking the direction of A to the direction of B.
    static FQuat FindBetween(const FVector& A, const FVector& B) { return FindBetweenVectors(A, B); }
    static FQuat FindBetweenVectors(const FVector& A, const FVector& B);
    static FQuat FindBetweenNormals(const FVector& NormalA, const FVector& NormalB);

    // ---- blending -------------------------------------------------------------------------
    // Spherical interpolation the short way round, normalized.
    static FQuat Slerp(const FQuat& Quat1, const FQuat& Quat2, float Slerp);
    static FQuat Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, float Slerp);
    // Plain component blend (short way round), not normalized.
    static FQuat FastLerp(const FQuat& A, const FQuat& B, float Alpha);

    // "X=%.9f Y=%.9f Z=%.9f W=%.9f"
    FString ToString() const { return FString::Printf("X=%.9f Y=%.9f Z=%.9f W=%.9f", X, Y, Z, W); }
};

inline constexpr FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);

inline FArchive& operator<<(FArchive& Ar, FQuat& Q) { return Ar << Q.X << Q.Y << Q.Z << Q.W; }
