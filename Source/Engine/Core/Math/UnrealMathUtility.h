// FMath: the scalar maths, interpolation, angle helpers, geometry queries and random numbers the game
// calls by their engine names. Everything here is single precision, as the game's formulas were written
// for floats and their results (damage, spread, interpolation steps) are compared against that.
//
// The process-wide random generator is deliberately the Microsoft C runtime's linear congruential
// generator (15-bit results, RAND_MAX 32767): the game's formulas read `Rand() / 32767` and
// `Rand() / 32768 * n`, and the original server ran on that runtime. It never calls the C library's
// own rand(), whose range and sequence differ between platforms.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Logging/LogMacros.h"

#include <cmath>

DECLARE_LOG_CATEGORY_EXTERN(LogMath, Log, All);

struct FVector;
struct FVector2D;
struct FRotator;
struct FQuat;
struct FBox;
struct FSphere;
struct FPlane;

// Engine constants. Kept as typed constants rather than macros so that third-party code naming
// something PI or DELTA is left alone.
inline constexpr float PI = 3.1415926535897932f;
inline constexpr float SMALL_NUMBER = 1.e-8f;
inline constexpr float KINDA_SMALL_NUMBER = 1.e-4f;
inline constexpr float BIG_NUMBER = 3.4e+38f;
inline constexpr float EULERS_NUMBER = 2.71828182845904523536f;
inline constexpr float INV_PI = 0.31830988618f;
inline constexpr float HALF_PI = 1.57079632679f;
inline constexpr float DELTA = 0.00001f;  // magic number used by the engine's float comparisons

inline constexpr float FLOAT_NORMAL_THRESH = 0.0001f;
inline constexpr float THRESH_POINT_ON_PLANE = 0.10f;
inline constexpr float THRESH_POINT_ON_SIDE = 0.20f;
inline constexpr float THRESH_POINTS_ARE_SAME = 0.00002f;
inline constexpr float THRESH_POINTS_ARE_NEAR = 0.015f;
inline constexpr float THRESH_NORMALS_ARE_SAME = 0.00002f;
inline constexpr float THRESH_VECTORS_ARE_NEAR = 0.0004f;
inline constexpr float THRESH_NORMALS_ARE_PARALLEL = 0.999845f;   // cos(1 degree)
inline constexpr float THRESH_NORMALS_ARE_ORTHOGONAL = 0.017455f; // cos(89 degrees)
inline constexpr float THRESH_VECTOR_NORMALIZED = 0.01f;
inline constexpr float THRESH_QUAT_NORMALIZED = 0.01f;

// Largest value of FMath::Rand(), the C runtime's RAND_MAX the game's formulas divide by.
inline constexpr int32 DAV_RAND_MAX = 32767;

struct FMath
{
    // ---- basic templates -------------------------------------------------------------------
    template <class T>
    static constexpr T Abs(const T A) { return (A >= (T)0) ? A : -A; }
    template <class T>
    static constexpr T Sign(const T A) { return (A > (T)0) ? (T)1 : ((A < (T)0) ? (T)-1 : (T)0); }
    template <class T>
    static constexpr T Max(const T A, const T B) { return (A >= B) ? A : B; }
    template <class T>
    static constexpr T Min(const T A, const T B) { return (A <= B) ? A : B; }
    template <class T>
    static constexpr T Max3(const T A, const T B, const T C) { return Max(Max(A, B), C); }
    template <class T>
    static constexpr T Min3(const T A, const T B, const T C) { return Min(Min(A, B), C); }
    template <class T>
    static constexpr T Square(const T A) { return A * A; }
    // A NaN X compares false both ways and comes out as Max.
    template <class T>
    static constexpr T Clamp(const T X, const T MinValue, const T MaxValue)
    {
        return X < MinValue ? MinValue : (X < MaxValue ? X : MaxValue);
    }
    // Min <= value < Max
    template <class T, class U>
    static constexpr bool IsWithin(const T& Value, const U& MinValue, const U& MaxValue) { return (Value >= MinValue) && (Value < MaxValue); }
    template <class T, class U>
    static constexpr bool IsWithinInclusive(const T& Value, const U& MinValue, const U& MaxValue) { return (Value >= MinValue) && (Value <= MaxValue); }

    // ---- interpolation --------------------------------------------------------------------
    template <class T, class U>
    static T Lerp(const T& A, const T& B, const U& Alpha) { return (T)(A + Alpha * (B - A)); }
    // Rotators blend along the shortest way round; quaternions slerp.
    static FRotator Lerp(const FRotator& A, const FRotator& B, float Alpha);
    static FQuat Lerp(const FQuat& A, const FQuat& B, float Alpha);

    template <class T>
    static T InterpEaseIn(const T& A, const T& B, float Alpha, float Exponent)
    {
        const float modifiedAlpha = Pow(Alpha, Exponent);
        return Lerp<T>(A, B, modifiedAlpha);
    }
    template <class T>
    static T InterpEaseOut(const T& A, const T& B, float Alpha, float Exponent)
    {
        const float modifiedAlpha = 1.f - Pow(1.f - Alpha, Exponent);
        return Lerp<T>(A, B, modifiedAlpha);
    }
    template <class T>
    static T InterpEaseInOut(const T& A, const T& B, float Alpha, float Exponent)
    {
        return Lerp<T>(A, B, (Alpha < 0.5f) ? InterpEaseIn(0.f, 1.f, Alpha * 2.f, Exponent) * 0.5f
                                            : InterpEaseOut(0.f, 1.f, Alpha * 2.f - 1.f, Exponent) * 0.5f + 0.5f);
    }
    // 0 below A, 1 from B on, the cubic Hermite curve between.
    static float SmoothStep(float A, float B, float X);

    // Frame-rate dependent approach: each call covers DeltaTime * InterpSpeed of the remaining way.
    // An InterpSpeed of 0 or less jumps to the target.
    static float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed);
    // Constant speed: at most InterpSpeed * DeltaTime per call.
    static float FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed);
    static FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
    static FVector VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
    static FVector2D Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed);
    static FVector2D Vector2DInterpConstantTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed);
    // Rotators take the shortest way round each axis and come back normalized.
    static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
    static FRotator RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
    static FQuat QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed);

    // ---- comparisons and classification ---------------------------------------------------
    static bool IsNearlyEqual(float A, float B, float ErrorTolerance = SMALL_NUMBER) { return Abs<float>(A - B) <= ErrorTolerance; }
    static bool IsNearlyEqual(double A, double B, double ErrorTolerance = SMALL_NUMBER) { return Abs<double>(A - B) <= ErrorTolerance; }
    static bool IsNearlyZero(float Value, float ErrorTolerance = SMALL_NUMBER) { return Abs<float>(Value) <= ErrorTolerance; }
    static bool IsNearlyZero(double Value, double ErrorTolerance = SMALL_NUMBER) { return Abs<double>(Value) <= ErrorTolerance; }
    static bool IsNaN(float A) { return std::isnan(A); }
    static bool IsFinite(float A) { return std::isfinite(A); }
    // True for -0 too: the sign bit is what counts.
    static bool IsNegativeFloat(float A) { return std::signbit(A); }
    static constexpr float FloatSelect(float Comparand, float ValueGEZero, float ValueLTZero) { return Comparand >= 0.f ? ValueGEZero : ValueLTZero; }

    // ---- trigonometry (radians) -----------------------------------------------------------
    static float Sin(float Value) { return std::sin(Value); }
    static float Cos(float Value) { return std::cos(Value); }
    static float Tan(float Value) { return std::tan(Value); }
    // Inputs a rounding error outside [-1, 1] would turn into NaN; they are clamped first.
    static float Asin(float Value) { return std::asin(Clamp(Value, -1.f, 1.f)); }
    static float Acos(float Value) { return std::acos(Clamp(Value, -1.f, 1.f)); }
    static float Atan(float Value) { return std::atan(Value); }
    static float Atan2(float Y, float X) { return std::atan2(Y, X); }
    static void SinCos(float* ScalarSin, float* ScalarCos, float Value)
    {
        *ScalarSin = std::sin(Value);
        *ScalarCos = std::cos(Value);
    }
    template <class T>
    static constexpr T DegreesToRadians(const T& DegVal) { return DegVal * (PI / 180.f); }
    template <class T>
    static constexpr T RadiansToDegrees(const T& RadVal) { return RadVal * (180.f / PI); }

    // ---- powers and logarithms ------------------------------------------------------------
    static float Sqrt(float Value) { return std::sqrt(Value); }
    static float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
    static float InvSqrtEst(float Value) { return InvSqrt(Value); }
    static float Pow(float A, float B) { return std::pow(A, B); }
    static float Exp(float Value) { return std::exp(Value); }
    static float Exp2(float Value) { return std::exp2(Value); }
    static float Loge(float Value) { return std::log(Value); }
    static float LogX(float Base, float Value) { return Loge(Value) / Loge(Base); }
    static float Log2(float Value) { return std::log2(Value); }

    // ---- rounding -------------------------------------------------------------------------
    // Float to int conversions saturate at the int32 limits and give 0 for NaN, so a corrupt value
    // read from the network can not trigger undefined behaviour.
    static int32 TruncToInt(float F);
    static float TruncToFloat(float F) { return std::trunc(F); }
    static int32 FloorToInt(float F) { return TruncToInt(std::floor(F)); }
    static float FloorToFloat(float F) { return std::floor(F); }
    static int32 CeilToInt(float F) { return TruncToInt(std::ceil(F)); }
    static float CeilToFloat(float F) { return std::ceil(F); }
    // Halves go up: 2.5 -> 3, -2.5 -> -2.
    static int32 RoundToInt(float F) { return FloorToInt(F + 0.5f); }
    static float RoundToFloat(float F) { return FloorToFloat(F + 0.5f); }
    // Frac is always in [0, 1) (Frac(-0.25) = 0.75); Fractional keeps the sign (-0.25).
    static float Frac(float Value) { return Value - FloorToFloat(Value); }
    static float Fractional(float Value) { return Value - TruncToFloat(Value); }
    // The remainder of X / Y with the sign of X; 0 (and a warning) for a Y of nearly 0.
    static float Fmod(float X, float Y);
    // Rounds to the nearest multiple of Grid; a Grid of 0 leaves the value alone.
    static float GridSnap(float Location, float Grid);

    // ---- integers and powers of two -------------------------------------------------------
    // As the engine's: 0 counts as a power of two.
    template <class T>
    static constexpr bool IsPowerOfTwo(T Value) { return ((Value & (Value - 1)) == (T)0); }
    static uint32 CountLeadingZeros(uint32 Value) { return Value == 0 ? 32u : static_cast<uint32>(__builtin_clz(Value)); }
    static uint32 CountTrailingZeros(uint32 Value) { return Value == 0 ? 32u : static_cast<uint32>(__builtin_ctz(Value)); }
    // FloorLog2(0) = 0.
    static uint32 FloorLog2(uint32 Value) { return Value == 0 ? 0u : 31u - CountLeadingZeros(Value); }
    static uint64 FloorLog2_64(uint64 Value) { return Value == 0 ? 0u : 63u - static_cast<uint64>(__builtin_clzll(Value)); }
    // CeilLogTwo(0) = CeilLogTwo(1) = 0, CeilLogTwo(5) = 3.
    static uint32 CeilLogTwo(uint32 Arg) { return Arg <= 1 ? 0u : 32u - CountLeadingZeros(Arg - 1); }
    static uint64 CeilLogTwo64(uint64 Arg) { return Arg <= 1 ? 0u : 64u - static_cast<uint64>(__builtin_clzll(Arg - 1)); }
    // RoundUpToPowerOfTwo(0) = 1; above 2^31 there is no uint32 answer and 0 comes back.
    static uint32 RoundUpToPowerOfTwo(uint32 Arg) { const uint32 bits = CeilLogTwo(Arg); return bits >= 32 ? 0u : (1u << bits); }
    template <class T>
    static constexpr T DivideAndRoundUp(T Dividend, T Divisor) { return (Dividend + Divisor - 1) / Divisor; }
    template <class T>
    static constexpr T DivideAndRoundDown(T Dividend, T Divisor) { return Dividend / Divisor; }

    // ---- ranges ---------------------------------------------------------------------------
    // Where Value lies between MinValue (0) and MaxValue (1). A range that is a single point gives
    // that point back, as the engine's version did.
    static float GetRangePct(float MinValue, float MaxValue, float Value);
    static float GetRangePct(const FVector2D& Range, float Value);
    static float GetRangeValue(const FVector2D& Range, float Pct);
    static float GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value);
    static float GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value);

    // ---- angles ---------------------------------------------------------------------------
    // The signed step from A1 to A2, folded once into [-180, 180] (or [-PI, PI]).
    static float FindDeltaAngleDegrees(float A1, float A2);
    static float FindDeltaAngleRadians(float A1, float A2);
    // The engine's older name, in radians.
    static float FindDeltaAngle(float A1, float A2) { return FindDeltaAngleRadians(A1, A2); }
    // Into [-180, 180] / [-PI, PI].
    static float UnwindDegrees(float A);
    static float UnwindRadians(float A);
    // Clamps an angle to the arc from MinAngleDegrees clockwise to MaxAngleDegrees; the result is
    // normalized to (-180, 180].
    static float ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees);

    // ---- geometry -------------------------------------------------------------------------
    // Segment Start..End against an axis-aligned box. Direction is End - Start (not normalized).
    // A start inside the box counts as a hit.
    static bool LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction);
    static bool LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction,
                                    const FVector& OneOverDirection);
    // Does the segment from Start along the unit direction Dir for Length enter the sphere?
    // A start inside the sphere does not count, as in the engine.
    static bool LineSphereIntersection(const FVector& Start, const FVector& Dir, float Length, const FVector& Origin, float Radius);
    // Distance from Point to the infinite line through Origin along Direction.
    static float PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin, FVector& OutClosestPoint);
    static float PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin);
    static FVector ClosestPointOnSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
    static float PointDistToSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
    static float PointDistToSegmentSquared(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
    // As the engine's: the line is bounded by its two points, so this is the closest point of the segment.
    static FVector ClosestPointOnLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point);
    static FVector ClosestPointOnInfiniteLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point);
    // Where the line through Point1 and Point2 meets the plane. A line parallel to the plane has no
    // such point and gives non-finite components.
    static FVector LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FVector& PlaneOrigin, const FVector& PlaneNormal);
    static FVector LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane);
    // The segment's crossing with the plane, if it has one.
    static bool SegmentPlaneIntersection(const FVector& StartPoint, const FVector& EndPoint, const FPlane& Plane, FVector& OutIntersectionPoint);
    static bool SphereAABBIntersection(const FVector& SphereCenter, float RadiusSquared, const FBox& AABB);
    static bool SphereAABBIntersection(const FSphere& Sphere, const FBox& AABB);
    // Inclusive of the box's faces.
    static bool PointBoxIntersection(const FVector& Point, const FBox& Box);
    static FVector GetReflectionVector(const FVector& Direction, const FVector& SurfaceNormal);

    // ---- process-wide random numbers ------------------------------------------------------
    static constexpr int32 RandMax = DAV_RAND_MAX;
    // 0..32767, the Microsoft C runtime sequence (41, 18467, 6334, ... after RandInit(1)).
    static int32 Rand();
    static void RandInit(int32 Seed);
    // Rand() / 32767: 1.0 is a possible result.
    static float FRand();
    // An index in [0, A); 0 when A is not positive.
    static int32 RandHelper(int32 A);
    // Min..Max inclusive.
    static int32 RandRange(int32 Min, int32 Max);
    static float RandRange(float InMin, float InMax) { return FRandRange(InMin, InMax); }
    static float FRandRange(float InMin, float InMax);
    static bool RandBool();
    // A second, separately seeded float generator in [0, 1) (the FRandomStream formula).
    static void SRandInit(int32 Seed);
    static int32 GetRandSeed();
    static float SRand();
    // Uniform on the unit sphere.
    static FVector VRand();
    // Uniform within the cone around Dir (need not be normalized) of the given half angle in radians.
    static FVector VRandCone(const FVector& Dir, float ConeHalfAngleRad);
    // An elliptical cone: the half angle depends on the direction of the deviation.
    static FVector VRandCone(const FVector& Dir, float HorizontalConeHalfAngleRad, float VerticalConeHalfAngleRad);
    static FVector RandPointInBox(const FBox& Box);
    // Back to the state at process start (Rand as after RandInit(1), SRand seed 0), so tests that
    // depend on the sequence start clean.
    static void ResetRandForTests();
};
