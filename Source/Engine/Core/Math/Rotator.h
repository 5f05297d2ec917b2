// FRotator: an orientation as Pitch, Yaw and Roll in degrees, the form designers and the game's
// formulas use. Yaw turns about Up (positive toward Right), Pitch about Right (positive noses up),
// Roll about Forward (positive rolls the right side down). Applied as roll, then pitch, then yaw.
// Angles are not kept in any range; Normalize folds them to (-180, 180], Clamp to [0, 360).
#pragma once

#include "Core/Math/UnrealMathUtility.h"
#include "Core/Math/Vector.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"

class UPackageMap;
struct FQuat;

struct FRotator
{
    float Pitch = 0.f;
    float Yaw = 0.f;
    float Roll = 0.f;

    static const FRotator ZeroRotator;

    constexpr FRotator() = default;
    explicit constexpr FRotator(float InF) : Pitch(InF), Yaw(InF), Roll(InF) {}
    constexpr FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
    explicit constexpr FRotator(EForceInit) {}
    explicit FRotator(const FQuat& Quat);

    // ---- arithmetic (per axis, no wrapping) -----------------------------------------------
    constexpr FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
    constexpr FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
    constexpr FRotator operator*(float Scale) const { return FRotator(Pitch * Scale, Yaw * Scale, Roll * Scale); }
    friend constexpr FRotator operator*(float Scale, const FRotator& Value) { return Value * Scale; }
    FRotator& operator*=(float Scale) { Pitch *= Scale; Yaw *= Scale; Roll *= Scale; return *this; }
    FRotator& operator+=(const FRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
    FRotator& operator-=(const FRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }
    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }
    FRotator& Add(float DeltaPitch, float DeltaYaw, float DeltaRoll) { Pitch += DeltaPitch; Yaw += DeltaYaw; Roll += DeltaRoll; return *this; }

    // ---- comparison (angles compared modulo 360) ------------------------------------------
    bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const;
    bool IsZero() const { return ClampAxis(Pitch) == 0.f && ClampAxis(Yaw) == 0.f && ClampAxis(Roll) == 0.f; }
    bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const;
    bool ContainsNaN() const { return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll); }

    // ---- ranges ---------------------------------------------------------------------------
    // Each axis into [0, 360).
    static float ClampAxis(float Angle);
    // Each axis into (-180, 180]: 270 -> -90, -180 -> 180, 540 -> 180.
    static float NormalizeAxis(float Angle);
    void Normalize() { Pitch = NormalizeAxis(Pitch); Yaw = NormalizeAxis(Yaw); Roll = NormalizeAxis(Roll); }
    FRotator GetNormalized() const { FRotator r = *this; r.Normalize(); return r; }
    FRotator GetDenormalized() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
    FRotator Clamp() const { return GetDenormalized(); }
    // The same orientation written the other way: (180 - Pitch, Yaw + 180, Roll + 180).
    FRotator GetEquivalentRotator() const { return FRotator(180.0f - Pitch, Yaw + 180.0f, Roll + 180.0f); }

    // ---- conversion -----------------------------------------------------------------------
    // The Forward direction of this orientation (roll does not change it).
    FVector Vector() const;
    FQuat Quaternion() const;
    // (Roll, Pitch, Yaw), the engine's Euler order.
    FVector Euler() const { return FVector(Roll, Pitch, Yaw); }
    static FRotator MakeFromEuler(const FVector& Euler) { return FRotator(Euler.Y, Euler.Z, Euler.X); }
    // The rotation that undoes this one.
    FRotator GetInverse() const;
    FVector RotateVector(const FVector& V) const;
    FVector UnrotateVector(const FVector& V) const;

    // ---- network compression --------------------------------------------------------------
    // An axis as 8 or 16 bits of a full turn; decompressed angles are in [0, 360).
    static uint8 CompressAxisToByte(float Angle) { return static_cast<uint8>(FMath::RoundToInt(Angle * 256.f / 360.f) & 0xFF); }
    static float DecompressAxisFromByte(uint16 Angle) { return Angle * 360.f / 256.f; }
    static uint16 CompressAxisToShort(float Angle) { return static_cast<uint16>(FMath::RoundToInt(Angle * 65536.f / 360.f) & 0xFFFF); }
    static float DecompressAxisFromShort(uint16 Angle) { return Angle * 360.f / 65536.f; }
    // Per axis: one bit "not zero", then the compressed axis when it is not.
    void SerializeCompressed(FArchive& Ar);
    void SerializeCompressedShort(FArchive& Ar);
    // The 16-bit form, as rotators travel in remote calls and replicated properties.
    bool NetSerialize(FArchive& Ar, class UPackageMap* Map, bool& bOutSuccess);

    // ---- text -----------------------------------------------------------------------------
    // "P=%f Y=%f R=%f"
    FString ToString() const { return FString::Printf("P=%f Y=%f R=%f", Pitch, Yaw, Roll); }
    // True when P=, Y= and R= were all found; only then is the rotator set.
    bool InitFromString(const FString& SourceString);
};

inline constexpr FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);

inline FArchive& operator<<(FArchive& Ar, FRotator& R) { return Ar << R.Pitch << R.Yaw << R.Roll; }
inline uint32 GetTypeHash(const FRotator& R)
{
    return HashCombine(HashCombine(GetTypeHash(R.Pitch), GetTypeHash(R.Yaw)), GetTypeHash(R.Roll));
}
