// FMatrix: a 4x4 float matrix in the engine's row-vector convention. A point transforms as
// P * M, so rows 0..2 are the transformed X, Y and Z axes (scaled) and row 3 is the origin, and
// A * B applies A first, then B. For most game code FTransform is the better tool; matrices are
// for building frames from axes and for the odd projective or non-uniform case.
#pragma once

#include "Core/Math/Axis.h"
#include "Core/Math/Plane.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector4.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"

struct FRotator;
struct FQuat;

struct FMatrix
{
    alignas(16) float M[4][4];

    static const FMatrix Identity;

    // The identity matrix.
    constexpr FMatrix() : M{{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 1.f, 0.f}, {0.f, 0.f, 0.f, 1.f}} {}
    explicit constexpr FMatrix(EForceInit) : M{} {}
    // From four rows.
    constexpr FMatrix(const FPlane& InX, const FPlane& InY, const FPlane& InZ, const FPlane& InW)
        : M{{InX.X, InX.Y, InX.Z, InX.W}, {InY.X, InY.Y, InY.Z, InY.W}, {InZ.X, InZ.Y, InZ.Z, InZ.W}, {InW.X, InW.Y, InW.Z, InW.W}}
    {
    }
    // From three axes and an origin, with (0, 0, 0, 1) as the last column.
    constexpr FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
        : M{{InX.X, InX.Y, InX.Z, 0.f}, {InY.X, InY.Y, InY.Z, 0.f}, {InZ.X, InZ.Y, InZ.Z, 0.f}, {InW.X, InW.Y, InW.Z, 1.f}}
    {
    }

    void SetIdentity() { *this = FMatrix(); }

    // ---- arithmetic -----------------------------------------------------------------------
    FMatrix operator*(const FMatrix& Other) const;
    FMatrix& operator*=(const FMatrix& Other) { *this = *this * Other; return *this; }
    FMatrix operator+(const FMatrix& Other) const;
    FMatrix operator*(float Other) const;
    bool operator==(const FMatrix& Other) const;
    bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
    bool Equals(const FMatrix& Other, float Tolerance = KINDA_SMALL_NUMBER) const;

    // ---- transforming ---------------------------------------------------------------------
    FVector4 TransformFVector4(const FVector4& V) const;
    // As a point (W = 1): rotation, scale and translation.
    FVector TransformPosition(const FVector& V) const;
    // As a direction (W = 0): no translation.
    FVector TransformVector(const FVector& V) const;
    FVector InverseTransformPosition(const FVector& V) const { return Inverse().TransformPosition(V); }
    FVector InverseTransformVector(const FVector& V) const { return Inverse().TransformVector(V); }

    // ---- inverse and friends --------------------------------------------------------------
    FMatrix GetTransposed() const;
    float Determinant() const;
    // The determinant of the 3x3 rotation and scale part.
    float RotDeterminant() const;
    // The identity for a singular matrix (a zero axis or a zero determinant), as in the engine.
    FMatrix Inverse() const;
    FMatrix InverseFast() const { return Inverse(); }

    // ---- axes, origin and scale -----------------------------------------------------------
    FVector GetOrigin() const { return FVector(M[3][0], M[3][1], M[3][2]); }
    void SetOrigin(const FVector& NewOrigin) { M[3][0] = NewOrigin.X; M[3][1] = NewOrigin.Y; M[3][2] = NewOrigin.Z; }
    FVector GetScaledAxis(EAxis::Type Axis) const;
    void GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const;
    FVector GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
    void GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const;
    // Row i (0..2) as an axis.
    void SetAxis(int32 i, const FVector& Axis);
    void SetAxes(const FVector* Axis0 = nullptr, const FVector* Axis1 = nullptr, const FVector* Axis2 = nullptr,
                 const FVector* Origin = nullptr);
    FVector GetColumn(int32 i) const { return FVector(M[0][i], M[1][i], M[2][i]); }
    // The length of each axis (0 for an axis whose squared length is not above Tolerance).
    FVector GetScaleVector(float Tolerance = SMALL_NUMBER) const;
    float GetMaximumAxisScale() const;
    // Scales each axis to unit length (axes nearly zero are left alone).
    void RemoveScaling(float Tolerance = SMALL_NUMBER);
    FMatrix GetMatrixWithoutScale(float Tolerance = SMALL_NUMBER) const { FMatrix r = *this; r.RemoveScaling(Tolerance); return r; }
    // Removes the scaling and returns it.
    FVector ExtractScaling(float Tolerance = SMALL_NUMBER);
    FMatrix ApplyScale(float Scale) const;
    FMatrix RemoveTranslation() const { FMatrix r = *this; r.M[3][0] = r.M[3][1] = r.M[3][2] = 0.f; return r; }
    FMatrix ConcatTranslation(const FVector& Translation) const;
    void ScaleTranslation(const FVector& Scale3D) { M[3][0] *= Scale3D.X; M[3][1] *= Scale3D.Y; M[3][2] *= Scale3D.Z; }
    bool ContainsNaN() const;

    // ---- conversion -----------------------------------------------------------------------
    // The orientation of the axes (scale ignored).
    FRotator Rotator() const;
    FQuat ToQuat() const;
    // One bracketed row after another.
    FString ToString() const;
};

inline constexpr FMatrix FMatrix::Identity{};

FArchive& operator<<(FArchive& Ar, FMatrix& M);
