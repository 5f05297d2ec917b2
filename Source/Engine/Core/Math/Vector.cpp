/*
 * Implements the vector operations too long to sit inline in the header: normalising, length
 * clamping, rotation, conversion to angles, point comparison and parsing. Normalize and
 * InitFromString change the vector in place and report success; the other members leave it alone
 * and hand back a result. Near-zero input is mostly caught before a division or inverse square
 * root, with a zero direction as the usual answer, so callers should expect zero as well as unit
 * vectors.
 */
#include "Core/Math/Vector.h"

#include "Core/Math/MathStringParse.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector4.h"

FVector::FVector(const FVector4& V) : X(V.X), Y(V.Y), Z(V.Z) {}

// Only an exact zero is replaced, and always by positive BIG_NUMBER; a tiny component still gives
// its true, very large reciprocal.
FVector FVector::Reciprocal() const
{
    return FVector(X != 0.f ? 1.f / X : BIG_NUMBER, Y != 0.f ? 1.f / Y : BIG_NUMBER, Z != 0.f ? 1.f / Z : BIG_NUMBER);
}

// Axes are clamped independently, so the direction can change: (10, 1, 0) with Radius 5 becomes
// (5, 1, 0).
FVector FVector::BoundToCube(float Radius) const
{
    return FVector(FMath::Clamp(X, -Radius, Radius), FMath::Clamp(Y, -Radius, Radius), FMath::Clamp(Z, -Radius, Radius));
}

bool FVector::Normalize(float Tolerance)
{
    const float squareSum = X * X + Y * Y + Z * Z;
    // Tolerance is measured against the squared size. The strict test also turns away a zero
    // vector when Tolerance is 0.
    if (squareSum > Tolerance)
    {
        const float scale = FMath::InvSqrt(squareSum);
        X *= scale;
        Y *= scale;
        Z *= scale;
        return true;
    }
    return false;
}

FVector FVector::GetSafeNormal(float Tolerance) const
{
    const float squareSum = X * X + Y * Y + Z * Z;
    // An exact unit vector is returned untouched so that repeated normalising does not drift.
    if (squareSum == 1.f) return *this;
    // A squared size equal to Tolerance is still scaled here, whereas Normalize rejects it.
    if (squareSum < Tolerance) return ZeroVector;
    const float scale = FMath::InvSqrt(squareSum);
    return FVector(X * scale, Y * scale, Z * scale);
}

FVector FVector::GetSafeNormal2D(float Tolerance) const
{
    const float squareSum = X * X + Y * Y;
    // Unit length in XY says nothing about Z, so Z must still be cleared before returning.
    if (squareSum == 1.f) return Z == 0.f ? *this : FVector(X, Y, 0.f);
    if (squareSum < Tolerance) return ZeroVector;
    const float scale = FMath::InvSqrt(squareSum);
    return FVector(X * scale, Y * scale, 0.f);
}

void FVector::ToDirectionAndLength(FVector& OutDir, float& OutLength) const
{
    OutLength = Size();
    // This limit applies to the length itself, not its square. Below it OutDir is zero, yet
    // OutLength keeps the small measured value.
    if (OutLength > SMALL_NUMBER)
    {
        const float oneOverLength = 1.0f / OutLength;
        OutDir = FVector(X * oneOverLength, Y * oneOverLength, Z * oneOverLength);
    }
    else
    {
        OutDir = ZeroVector;
    }
}

FVector FVector::GetClampedToMaxSize(float MaxSize) const
{
    // Also catches negative limits, whose sign would be lost in the squaring below.
    if (MaxSize < KINDA_SMALL_NUMBER) return ZeroVector;
    const float sizeSquared = SizeSquared();
    if (sizeSquared > FMath::Square(MaxSize))
    {
        // For (3, 4, 0) and MaxSize 2.5, 25 exceeds 6.25, so the scale is 2.5 / 5 = 0.5 and the
        // result (1.5, 2, 0).
        const float scale = MaxSize * FMath::InvSqrt(sizeSquared);
        return FVector(X * scale, Y * scale, Z * scale);
    }
    return *this;
}

FVector FVector::GetClampedToMaxSize2D(float MaxSize) const
{
    if (MaxSize < KINDA_SMALL_NUMBER) return FVector(0.f, 0.f, Z);
    const float sizeSquared = SizeSquared2D();
    if (sizeSquared > FMath::Square(MaxSize))
    {
        const float scale = MaxSize * FMath::InvSqrt(sizeSquared);
        return FVector(X * scale, Y * scale, Z);
    }
    return *this;
}

// Lengthens as well as shortens: (0, 0, 2) with Min 5 gives (0, 0, 5). A near-zero vector has no
// direction and stays zero whatever Min is.
FVector FVector::GetClampedToSize(float Min, float Max) const
{
    float length = 0.f;
    FVector direction;
    ToDirectionAndLength(direction, length);
    length = FMath::Clamp(length, Min, Max);
    return direction * length;
}

FVector FVector::GetClampedToSize2D(float Min, float Max) const
{
    float length2D = Size2D();
    // Avoids dividing by a near-zero length; Min is not applied in this case.
    if (length2D <= SMALL_NUMBER) return FVector(0.f, 0.f, Z);
    const FVector direction = FVector(X / length2D, Y / length2D, 0.f);
    length2D = FMath::Clamp(length2D, Min, Max);
    return FVector(direction.X * length2D, direction.Y * length2D, Z);
}

float FVector::CosineAngle2D(FVector B) const
{
    FVector a(*this);
    a.Z = 0.f;
    B.Z = 0.f;
    // If either XY part is too short, Normalize leaves it unscaled and the dot product comes out
    // near 0, as for perpendicular vectors.
    a.Normalize();
    B.Normalize();
    return a | B;
}

// Applies the axis-angle rotation matrix row by row. Axis must have unit length, or the result is
// distorted. With Axis (0, 0, 1) and 90 degrees, s = 1 and c = 0, so (1, 0, 0) becomes (0, 1, 0).
FVector FVector::RotateAngleAxis(float AngleDeg, const FVector& Axis) const
{
    float s = 0.f;
    float c = 0.f;
    FMath::SinCos(&s, &c, FMath::DegreesToRadians(AngleDeg));

    const float xx = Axis.X * Axis.X;
    const float yy = Axis.Y * Axis.Y;
    const float zz = Axis.Z * Axis.Z;
    const float xy = Axis.X * Axis.Y;
    const float yz = Axis.Y * Axis.Z;
    const float zx = Axis.Z * Axis.X;
    const float xs = Axis.X * s;
    const float ys = Axis.Y * s;
    const float zs = Axis.Z * s;
    const float omc = 1.f - c;

    return FVector((omc * xx + c) * X + (omc * xy - zs) * Y + (omc * zx + ys) * Z,
                   (omc * xy + zs) * X + (omc * yy + c) * Y + (omc * yz - xs) * Z,
                   (omc * zx - ys) * X + (omc * yz + xs) * Y + (omc * zz + c) * Z);
}

FRotator FVector::Rotation() const
{
    FRotator r;
    r.Yaw = FMath::RadiansToDegrees(FMath::Atan2(Y, X));
    // Measuring Z against the XY length keeps pitch within -90 to 90 degrees, even for a vertical
    // vector.
    r.Pitch = FMath::RadiansToDegrees(FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y)));
    r.Roll = 0.f;
    return r;
}

FRotator FVector::ToOrientationRotator() const { return Rotation(); }

// Builds the quaternion directly from half angles of the same yaw and pitch as Rotation, with no
// roll. For (0, 1, 0), yaw is 90 degrees and pitch 0, giving about (0, 0, 0.707, 0.707).
FQuat FVector::ToOrientationQuat() const
{
    const float yawRad = FMath::Atan2(Y, X);
    const float pitchRad = FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y));
    float sp = 0.f, cp = 0.f, sy = 0.f, cy = 0.f;
    FMath::SinCos(&sp, &cp, pitchRad * 0.5f);
    FMath::SinCos(&sy, &cy, yawRad * 0.5f);
    return FQuat(sp * sy, -sp * cy, cp * sy, cp * cy);
}

float FVector::HeadingAngle() const
{
    // The angle of the XY direction from Forward, positive toward Right.
    FVector planeDir = *this;
    planeDir.Z = 0.f;
    planeDir = planeDir.GetSafeNormal();
    float angle = FMath::Acos(planeDir.X);
    // Acos only covers 0 to pi, so the side comes from Y: (0, -1, 0) gives pi/2, then -pi/2.
    if (planeDir.Y < 0.0f) angle *= -1.0f;
    return angle;
}

// Compares axis by axis and stops at the first mismatch; a difference of exactly the threshold
// counts as different.
bool FVector::PointsAreSame(const FVector& P, const FVector& Q)
{
    float temp = P.X - Q.X;
    if ((temp > -THRESH_POINTS_ARE_SAME) && (temp < THRESH_POINTS_ARE_SAME))
    {
        temp = P.Y - Q.Y;
        if ((temp > -THRESH_POINTS_ARE_SAME) && (temp < THRESH_POINTS_ARE_SAME))
        {
            temp = P.Z - Q.Z;
            if ((temp > -THRESH_POINTS_ARE_SAME) && (temp < THRESH_POINTS_ARE_SAME)) return true;
        }
    }
    return false;
}

// Tests a box, not a sphere: offsets of 0.9 on all three axes pass for Dist 1, though the points
// are about 1.56 apart. A Dist of 0 never matches.
bool FVector::PointsAreNear(const FVector& Point1, const FVector& Point2, float Dist)
{
    return FMath::Abs(Point1.X - Point2.X) < Dist && FMath::Abs(Point1.Y - Point2.Y) < Dist && FMath::Abs(Point1.Z - Point2.Z) < Dist;
}

bool FVector::InitFromString(const FString& SourceString)
{
    // Parsing into locals keeps a failure on a later component from leaving the vector half
    // updated.
    float x = 0.f, y = 0.f, z = 0.f;
    if (!MathStringParse::ParseFloat(*SourceString, "X=", x) || !MathStringParse::ParseFloat(*SourceString, "Y=", y) ||
        !MathStringParse::ParseFloat(*SourceString, "Z=", z))
    {
        return false;
    }
    Set(x, y, z);
    return true;
}

// Dividing Z by the size lets non-unit vectors work too, but the size must not be zero. (0, 2, 0)
// gives (pi/2, pi/2).
FVector2D FVector::UnitCartesianToSpherical() const
{
    // (polar angle from Up, azimuth from Forward), both in radians
    return FVector2D(FMath::Acos(Z / Size()), FMath::Atan2(Y, X));
}
