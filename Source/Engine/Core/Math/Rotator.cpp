/*
 * Implements a rotator's angle wrapping, its conversions and its packed network forms. ClampAxis
 * is the base: NormalizeAxis builds on it and the tolerance comparisons on NormalizeAxis, so
 * angles a full turn apart match. Vectors are rotated through FRotationMatrix, while inversion
 * goes through a quaternion. Both packed forms share one per-axis helper that handles saving and
 * loading.
 */
#include "Core/Math/Rotator.h"

#include "Core/Math/MathStringParse.h"
#include "Core/Math/Quat.h"
#include "Core/Math/RotationMatrix.h"

FRotator::FRotator(const FQuat& Quat) { *this = Quat.Rotator(); }

bool FRotator::IsNearlyZero(float Tolerance) const
{
    return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
}

bool FRotator::Equals(const FRotator& R, float Tolerance) const
{
    // The difference is wrapped, not the inputs: 350 and -10 differ by 360, which folds to 0. Axes
    // are compared one by one, so (180, 180, 180) does not equal zero although it is the same
    // orientation.
    return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
           FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
}

float FRotator::ClampAxis(float Angle)
{
    // Fmod keeps the sign, so -450 becomes -90 here and 270 after the addition below.
    Angle = FMath::Fmod(Angle, 360.f);
    if (Angle < 0.f)
    {
        Angle += 360.f;
        // a tiny negative angle rounds up to a full turn
        if (Angle >= 360.f) Angle = 0.f;
    }
    return Angle;
}

float FRotator::NormalizeAxis(float Angle)
{
    Angle = ClampAxis(Angle);
    if (Angle > 180.f) Angle -= 360.f;
    return Angle;
}

FVector FRotator::Vector() const
{
    float cp = 0.f, sp = 0.f, cy = 0.f, sy = 0.f;
    FMath::SinCos(&sp, &cp, FMath::DegreesToRadians(Pitch));
    FMath::SinCos(&sy, &cy, FMath::DegreesToRadians(Yaw));
    // This equals row 0 of the rotation matrix, without the cost of building the rest.
    return FVector(cp * cy, cp * sy, sp);
}

FQuat FRotator::Quaternion() const
{
    // Half angles of yaw * pitch * roll, each a rotation about its axis in the engine's sense.
    const float halfDegToRad = PI / 360.f;
    float sp = 0.f, sy = 0.f, sr = 0.f, cp = 0.f, cy = 0.f, cr = 0.f;
    FMath::SinCos(&sp, &cp, Pitch * halfDegToRad);
    FMath::SinCos(&sy, &cy, Yaw * halfDegToRad);
    FMath::SinCos(&sr, &cr, Roll * halfDegToRad);
    // Yaw 90 alone gives (0, 0, 0.7071, 0.7071). Pitch 90 alone gives Y = -0.7071; the negative
    // sign is what makes positive pitch raise Forward.
    return FQuat(cr * sp * sy - sr * cp * cy,
                 -cr * sp * cy - sr * cp * sy,
                 cr * cp * sy - sr * sp * cy,
                 cr * cp * cy + sr * sp * sy);
}

// Negating the three angles would not do in general, because the inverse must also undo them in
// the opposite order.
FRotator FRotator::GetInverse() const { return Quaternion().Inverse().Rotator(); }

FVector FRotator::RotateVector(const FVector& V) const { return FRotationMatrix(*this).TransformVector(V); }

// The transpose is the inverse here because the matrix is a pure rotation without scale.
FVector FRotator::UnrotateVector(const FVector& V) const { return FRotationMatrix(*this).GetTransposed().TransformVector(V); }

namespace
{
template <typename TCompressed>
void SerializeCompressedAxis(FArchive& Ar, float& Axis, TCompressed (*compress)(float), float (*decompress)(uint16))
{
    // The flag follows the compressed value, not the angle: in 8 bits a step is 1.40625 degrees,
    // so 0.5 rounds to 0 and is sent as a single bit.
    TCompressed compressed = Ar.IsLoading() ? TCompressed(0) : compress(Axis);
    uint8 bNonZero = Ar.IsLoading() ? 0 : (compressed != 0 ? 1 : 0);
    Ar.SerializeBits(&bNonZero, 1);
    if (bNonZero & 1)
    {
        Ar << compressed;
    }
    else
    {
        compressed = 0;
    }
    // Saving leaves Axis unrounded; only a loading archive overwrites it.
    if (Ar.IsLoading()) Axis = decompress(compressed);
}
}

void FRotator::SerializeCompressed(FArchive& Ar)
{
    SerializeCompressedAxis<uint8>(Ar, Pitch, &CompressAxisToByte, &DecompressAxisFromByte);
    SerializeCompressedAxis<uint8>(Ar, Yaw, &CompressAxisToByte, &DecompressAxisFromByte);
    SerializeCompressedAxis<uint8>(Ar, Roll, &CompressAxisToByte, &DecompressAxisFromByte);
}

void FRotator::SerializeCompressedShort(FArchive& Ar)
{
    // The order Pitch, Yaw, Roll is part of the format. An angle of -90 packs as 49152 and loads
    // as 270.
    SerializeCompressedAxis<uint16>(Ar, Pitch, &CompressAxisToShort, &DecompressAxisFromShort);
    SerializeCompressedAxis<uint16>(Ar, Yaw, &CompressAxisToShort, &DecompressAxisFromShort);
    SerializeCompressedAxis<uint16>(Ar, Roll, &CompressAxisToShort, &DecompressAxisFromShort);
}

bool FRotator::NetSerialize(FArchive& Ar, UPackageMap* Map, bool& bOutSuccess)
{
    SerializeCompressedShort(Ar);
    // Archive errors are reported through bOutSuccess alone; the return value stays true.
    bOutSuccess = !Ar.IsError();
    return true;
}

bool FRotator::InitFromString(const FString& SourceString)
{
    float p = 0.f, y = 0.f, r = 0.f;
    if (!MathStringParse::ParseFloat(*SourceString, "P=", p) || !MathStringParse::ParseFloat(*SourceString, "Y=", y) ||
        !MathStringParse::ParseFloat(*SourceString, "R=", r))
    {
        return false;
    }
    Pitch = p;
    Yaw = y;
    Roll = r;
    return true;
}
