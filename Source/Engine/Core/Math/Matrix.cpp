/*
 * Implements the arithmetic of a 4x4 row-vector matrix, along with its inverse, its axis and scale
 * access and its conversions. The scale functions work on the first three elements of rows 0 to 2
 * and leave the origin row and the last column alone. Axis reads go through GetScaledAxis, which
 * Inverse, GetMaximumAxisScale and Rotator build on. Methods returning a matrix leave this one
 * unchanged, while SetAxis, SetAxes, RemoveScaling and ExtractScaling edit it in place.
 */
#include "Core/Math/Matrix.h"

#include "Core/Math/Quat.h"
#include "Core/Math/RotationMatrix.h"
#include "Core/Math/Rotator.h"

FMatrix FMatrix::operator*(const FMatrix& Other) const
{
    // The product is built apart from both operands, since each element needs a whole row and
    // column of old values. This is what lets operator*= assign the result back and lets a matrix
    // be multiplied by itself.
    FMatrix result(ForceInit);
    for (int32 i = 0; i < 4; ++i)
    {
        for (int32 j = 0; j < 4; ++j)
        {
            result.M[i][j] = M[i][0] * Other.M[0][j] + M[i][1] * Other.M[1][j] + M[i][2] * Other.M[2][j] + M[i][3] * Other.M[3][j];
        }
    }
    return result;
}

FMatrix FMatrix::operator+(const FMatrix& Other) const
{
    FMatrix result(ForceInit);
    for (int32 i = 0; i < 4; ++i)
        for (int32 j = 0; j < 4; ++j) result.M[i][j] = M[i][j] + Other.M[i][j];
    return result;
}

FMatrix FMatrix::operator*(float Other) const
{
    FMatrix result(ForceInit);
    for (int32 i = 0; i < 4; ++i)
        for (int32 j = 0; j < 4; ++j) result.M[i][j] = M[i][j] * Other;
    return result;
}

// Exact comparison, so rounding differences count and a matrix holding a NaN is not even equal to
// itself. Use Equals for computed matrices.
bool FMatrix::operator==(const FMatrix& Other) const
{
    for (int32 i = 0; i < 4; ++i)
        for (int32 j = 0; j < 4; ++j)
            if (M[i][j] != Other.M[i][j]) return false;
    return true;
}

bool FMatrix::Equals(const FMatrix& Other, float Tolerance) const
{
    for (int32 i = 0; i < 4; ++i)
        for (int32 j = 0; j < 4; ++j)
            if (FMath::Abs(M[i][j] - Other.M[i][j]) > Tolerance) return false;
    return true;
}

FVector4 FMatrix::TransformFVector4(const FVector4& P) const
{
    // Each output component is P dotted with one column, which is P * M. Row 3 is weighted by P.W,
    // so W = 1 adds the origin and W = 0 drops it.
    return FVector4(P.X * M[0][0] + P.Y * M[1][0] + P.Z * M[2][0] + P.W * M[3][0],
                    P.X * M[0][1] + P.Y * M[1][1] + P.Z * M[2][1] + P.W * M[3][1],
                    P.X * M[0][2] + P.Y * M[1][2] + P.Z * M[2][2] + P.W * M[3][2],
                    P.X * M[0][3] + P.Y * M[1][3] + P.Z * M[2][3] + P.W * M[3][3]);
}

FVector FMatrix::TransformPosition(const FVector& V) const { return FVector(TransformFVector4(FVector4(V, 1.f))); }

FVector FMatrix::TransformVector(const FVector& V) const { return FVector(TransformFVector4(FVector4(V, 0.f))); }

FMatrix FMatrix::GetTransposed() const
{
    FMatrix result(ForceInit);
    for (int32 i = 0; i < 4; ++i)
        for (int32 j = 0; j < 4; ++j) result.M[i][j] = M[j][i];
    return result;
}

float FMatrix::Determinant() const
{
    // Cofactor expansion down the first column, with signs alternating + - + -.
    return M[0][0] * (M[1][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) +
                      M[3][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2])) -
           M[1][0] * (M[0][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) - M[2][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) +
                      M[3][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2])) +
           M[2][0] * (M[0][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) - M[1][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) +
                      M[3][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2])) -
           M[3][0] * (M[0][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2]) - M[1][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2]) +
                      M[2][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2]));
}

float FMatrix::RotDeterminant() const
{
    // The sign tells handedness: axes scaled by (-1, 1, 1) give -1, a mirrored frame, which
    // GetScaleVector cannot show because lengths are never negative.
    return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[1][0] * (M[0][1] * M[2][2] - M[0][2] * M[2][1]) +
           M[2][0] * (M[0][1] * M[1][2] - M[0][2] * M[1][1]);
}

FMatrix FMatrix::Inverse() const
{
    // This needs all three axes to be nearly zero. A single zero axis passes here and is caught by
    // the determinant test below. Axes that are tiny but not zero also give the identity, although
    // their determinant may not be zero.
    if (GetScaledAxis(EAxis::X).IsNearlyZero(SMALL_NUMBER) && GetScaledAxis(EAxis::Y).IsNearlyZero(SMALL_NUMBER) &&
        GetScaledAxis(EAxis::Z).IsNearlyZero(SMALL_NUMBER))
    {
        return Identity;
    }

    // Cofactors in double precision: a float inverse of a matrix with large translations loses
    // centimetres otherwise.
    double m[16];
    // Flattened row by row: m[6] is M[1][2], and the same mapping turns inv back into rows at the
    // end.
    for (int32 i = 0; i < 16; ++i) m[i] = M[i / 4][i % 4];
    double inv[16];
    // inv is the adjugate, with the transpose already built in: the cofactor of row r, column c is
    // stored at row c, column r. For example inv[4], row 1 column 0, is the cofactor of m[1] and
    // uses no element of row 0 or column 1.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Row 0 of the matrix times column 0 of the adjugate gives the determinant from cofactors
    // already computed.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Compared with exact zero, as a small determinant is normal for a small scale: 0.001 on each
    // axis gives about 1e-9 and still inverts properly.
    if (det == 0.0) return Identity;

    const double invDet = 1.0 / det;
    FMatrix result(ForceInit);
    for (int32 i = 0; i < 16; ++i) result.M[i / 4][i % 4] = static_cast<float>(inv[i] * invDet);
    return result;
}

FVector FMatrix::GetScaledAxis(EAxis::Type Axis) const
{
    switch (Axis)
    {
    case EAxis::X: return FVector(M[0][0], M[0][1], M[0][2]);
    case EAxis::Y: return FVector(M[1][0], M[1][1], M[1][2]);
    case EAxis::Z: return FVector(M[2][0], M[2][1], M[2][2]);
    default: return FVector::ZeroVector;
    }
}

void FMatrix::GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const
{
    X = GetScaledAxis(EAxis::X);
    Y = GetScaledAxis(EAxis::Y);
    Z = GetScaledAxis(EAxis::Z);
}

void FMatrix::GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const
{
    X = GetUnitAxis(EAxis::X);
    Y = GetUnitAxis(EAxis::Y);
    Z = GetUnitAxis(EAxis::Z);
}

void FMatrix::SetAxis(int32 i, const FVector& Axis)
{
    // Other indices are ignored, so the origin row can't be overwritten here; SetOrigin does that.
    if (i < 0 || i > 2) return;
    M[i][0] = Axis.X;
    M[i][1] = Axis.Y;
    M[i][2] = Axis.Z;
}

// A null pointer leaves its row as it was, so a caller can replace just some of the axes or the
// origin.
void FMatrix::SetAxes(const FVector* Axis0, const FVector* Axis1, const FVector* Axis2, const FVector* Origin)
{
    if (Axis0) SetAxis(0, *Axis0);
    if (Axis1) SetAxis(1, *Axis1);
    if (Axis2) SetAxis(2, *Axis2);
    if (Origin) SetOrigin(*Origin);
}

FVector FMatrix::GetScaleVector(float Tolerance) const
{
    FVector scale3D(1.f);
    for (int32 i = 0; i < 3; ++i)
    {
        const float squareSum = M[i][0] * M[i][0] + M[i][1] * M[i][1] + M[i][2] * M[i][2];
        // Tolerance is held against the squared length: with 0.01, an axis must be longer than 0.1
        // to report its length. A row (3, 4, 0) sums to 25 and reports 5.
        scale3D[i] = squareSum > Tolerance ? FMath::Sqrt(squareSum) : 0.f;
    }
    return scale3D;
}

float FMatrix::GetMaximumAxisScale() const
{
    // Comparing squared lengths gives the same winner and needs one square root instead of three.
    const float maxRowScaleSquared = FMath::Max3(GetScaledAxis(EAxis::X).SizeSquared(), GetScaledAxis(EAxis::Y).SizeSquared(),
                                                 GetScaledAxis(EAxis::Z).SizeSquared());
    return FMath::Sqrt(maxRowScaleSquared);
}

void FMatrix::RemoveScaling(float Tolerance)
{
    for (int32 i = 0; i < 3; ++i)
    {
        const float squareSum = M[i][0] * M[i][0] + M[i][1] * M[i][1] + M[i][2] * M[i][2];
        // The factor 1 keeps a nearly zero axis as it is and avoids dividing by a vanishing
        // length.
        const float scale = squareSum - Tolerance >= 0.f ? FMath::InvSqrt(squareSum) : 1.0f;
        M[i][0] *= scale;
        M[i][1] *= scale;
        M[i][2] *= scale;
    }
}

FVector FMatrix::ExtractScaling(float Tolerance)
{
    FVector scale3D(0.f);
    for (int32 i = 0; i < 3; ++i)
    {
        const float squareSum = M[i][0] * M[i][0] + M[i][1] * M[i][1] + M[i][2] * M[i][2];
        // An axis at or below the tolerance keeps its values but reports scale 0, so multiplying
        // the scale back in would flatten it. A row (0, 3, 4) becomes (0, 0.6, 0.8) and reports 5.
        if (squareSum > Tolerance)
        {
            const float scale = FMath::Sqrt(squareSum);
            scale3D[i] = scale;
            const float invScale = 1.f / scale;
            M[i][0] *= invScale;
            M[i][1] *= invScale;
            M[i][2] *= invScale;
        }
    }
    return scale3D;
}

FMatrix FMatrix::ApplyScale(float Scale) const
{
    FMatrix scaleMatrix(FPlane(Scale, 0.f, 0.f, 0.f), FPlane(0.f, Scale, 0.f, 0.f), FPlane(0.f, 0.f, Scale, 0.f),
                        FPlane(0.f, 0.f, 0.f, 1.f));
    // With the scale on the left it applies first, so the axes grow and the origin stays. Scaling
    // by 2 a matrix with identity axes and origin (10, 0, 0) sends the point (1, 0, 0) to (12, 0,
    // 0).
    return scaleMatrix * (*this);
}

FMatrix FMatrix::ConcatTranslation(const FVector& Translation) const
{
    FMatrix result = *this;
    // Added straight to the origin row, so the translation takes effect after the matrix's own
    // rotation and scale and is not altered by them.
    result.M[3][0] += Translation.X;
    result.M[3][1] += Translation.Y;
    result.M[3][2] += Translation.Z;
    return result;
}

// Infinities count as well as NaNs, since the test is for finite values.
bool FMatrix::ContainsNaN() const
{
    for (int32 i = 0; i < 4; ++i)
        for (int32 j = 0; j < 4; ++j)
            if (!FMath::IsFinite(M[i][j])) return true;
    return false;
}

FRotator FMatrix::Rotator() const
{
    const FVector xAxis = GetScaledAxis(EAxis::X);
    const FVector yAxis = GetScaledAxis(EAxis::Y);
    const FVector zAxis = GetScaledAxis(EAxis::Z);

    // Pitch and yaw come from the X axis alone. Its length cancels inside Atan2, so scale does not
    // matter here, and the square root is never negative, which keeps pitch within -90 to 90. An X
    // axis of (1, 0, 1) gives pitch 45 and yaw 0. Roll must still be 0 at this point, because the
    // reference frame below is built from this rotator.
    FRotator rotator(FMath::RadiansToDegrees(FMath::Atan2(xAxis.Z, FMath::Sqrt(FMath::Square(xAxis.X) + FMath::Square(xAxis.Y)))),
                     FMath::RadiansToDegrees(FMath::Atan2(xAxis.Y, xAxis.X)), 0.f);

    // Roll is what turns the pitch-and-yaw frame's Y axis onto ours.
    const FVector syAxis = FRotationMatrix(rotator).GetScaledAxis(EAxis::Y);
    // The two dot products are the sine and cosine parts of the turn about X. When our Y axis
    // already lies along syAxis the first is 0 and the second positive, giving roll 0.
    rotator.Roll = FMath::RadiansToDegrees(FMath::Atan2(zAxis | syAxis, yAxis | syAxis));
    return rotator;
}

FQuat FMatrix::ToQuat() const { return FQuat(*this); }

FString FMatrix::ToString() const
{
    FString result;
    for (int32 i = 0; i < 4; ++i)
    {
        // Every row ends in a space, the last one too, and %g keeps six significant digits, so the
        // text does not preserve exact values.
        result += FString::Printf("[%g %g %g %g] ", M[i][0], M[i][1], M[i][2], M[i][3]);
    }
    return result;
}

FArchive& operator<<(FArchive& Ar, FMatrix& M)
{
    // The row-by-row order is the serialized layout; changing it would make matrices already
    // stored read back with their elements misplaced.
    for (int32 i = 0; i < 4; ++i)
        for (int32 j = 0; j < 4; ++j) Ar << M.M[i][j];
    return Ar;
}
