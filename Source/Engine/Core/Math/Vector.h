// FVector: a position, direction or size in the world. Units are centimetres; the axes are the
// engine's left-handed ones: X forward, Y right, Z up. `|` is the dot product and `^` the cross
// product (Forward ^ Right = Up).
#pragma once

#include "Core/Math/IntPoint.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Math/Vector2D.h"
#include "Core/Serialization/Archive.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/TypeHash.h"

struct FRotator;
struct FQuat;
struct FVector4;

struct FVector
{
    float X = 0.f;
    float Y = 0.f;
    float Z = 0.f;

    static const FVector ZeroVector;
    static const FVector OneVector;
    static const FVector UpVector;       // (0, 0, 1)
    static const FVector ForwardVector;  // (1, 0, 0)
    static const FVector RightVector;    // (0, 1, 0)

    constexpr FVector() = default;
    explicit constexpr FVector(float InF) : X(InF), Y(InF), Z(InF) {}
    constexpr FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
    explicit constexpr FVector(const FVector2D& V, float InZ) : X(V.X), Y(V.Y), Z(InZ) {}
    explicit constexpr FVector(FIntVector V) : X(static_cast<float>(V.X)), Y(static_cast<float>(V.Y)), Z(static_cast<float>(V.Z)) {}
    explicit constexpr FVector(FIntPoint P) : X(static_cast<float>(P.X)), Y(static_cast<float>(P.Y)), Z(0.f) {}
    explicit constexpr FVector(EForceInit) {}
    explicit FVector(const FVector4& V);

    // ---- arithmetic -----------------------------------------------------------------------
    constexpr FVector operator^(const FVector& V) const { return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X); }
    constexpr float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
    static constexpr float DotProduct(const FVector& A, const FVector& B) { return A | B; }
    constexpr FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
    constexpr FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
    constexpr FVector operator-(float Bias) const { return FVector(X - Bias, Y - Bias, Z - Bias); }
    constexpr FVector operator+(float Bias) const { return FVector(X + Bias, Y + Bias, Z + Bias); }
    constexpr FVector operator*(float Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
    friend constexpr FVector operator*(float Scale, const FVector& Value) { return Value * Scale; }
    FVector operator/(float Scale) const { const float rScale = 1.f / Scale; return FVector(X * rScale, Y * rScale, Z * rScale); }
    constexpr FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
    constexpr FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
    constexpr FVector operator-() const { return FVector(-X, -Y, -Z); }
    FVector& operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
    FVector& operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
    FVector& operator*=(float Scale) { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
    FVector& operator/=(float V) { const float rV = 1.f / V; X *= rV; Y *= rV; Z *= rV; return *this; }
    FVector& operator*=(const FVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
    FVector& operator/=(const FVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return X != V.X || Y != V.Y || Z != V.Z; }
    float& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    float operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    float& Component(int32 Index) { return (*this)[Index]; }
    float Component(int32 Index) const { return (*this)[Index]; }

    // ---- comparison -----------------------------------------------------------------------
    bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
    }
    bool AllComponentsEqual(float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance && FMath::Abs(Y - Z) <= Tolerance;
    }
    bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.f && Y == 0.f && Z == 0.f; }
    // Squared size within 0.01 of 1.
    bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_VECTOR_NORMALIZED; }
    bool IsUnit(float LengthSquaredTolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(1.0f - SizeSquared()) < LengthSquaredTolerance; }
    bool IsUniform(float Tolerance = KINDA_SMALL_NUMBER) const { return AllComponentsEqual(Tolerance); }
    // True when any component is NaN or infinite.
    bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

    // ---- components -----------------------------------------------------------------------
    void Set(float InX, float InY, float InZ) { X = InX; Y = InY; Z = InZ; }
    constexpr float GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
    constexpr float GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
    float GetAbsMax() const { return FMath::Max(FMath::Max(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
    float GetAbsMin() const { return FMath::Min(FMath::Min(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
    FVector GetAbs() const { return FVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
    constexpr FVector ComponentMin(const FVector& Other) const { return FVector(FMath::Min(X, Other.X), FMath::Min(Y, Other.Y), FMath::Min(Z, Other.Z)); }
    constexpr FVector ComponentMax(const FVector& Other) const { return FVector(FMath::Max(X, Other.X), FMath::Max(Y, Other.Y), FMath::Max(Z, Other.Z)); }
    // Each component's sign as +1 or -1 (0 counts as positive).
    FVector GetSignVector() const { return FVector(FMath::FloatSelect(X, 1.f, -1.f), FMath::FloatSelect(Y, 1.f, -1.f), FMath::FloatSelect(Z, 1.f, -1.f)); }
    // 1 / component, with BIG_NUMBER in place of a division by zero.
    FVector Reciprocal() const;
    // Each component clamped to [-Radius, Radius].
    FVector BoundToCube(float Radius) const;

    // ---- size and direction ---------------------------------------------------------------
    float Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z); }
    constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z; }
    float Size2D() const { return FMath::Sqrt(X * X + Y * Y); }
    constexpr float SizeSquared2D() const { return X * X + Y * Y; }
    // Scales to unit length when the squared size is above Tolerance; otherwise false and unchanged.
    bool Normalize(float Tolerance = SMALL_NUMBER);
    // A unit vector, or zero when the squared size is below Tolerance. An exact unit vector comes
    // back bit for bit.
    FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const;
    // The unit direction in the XY plane (Z = 0), or zero when the XY size squared is below Tolerance.
    FVector GetSafeNormal2D(float Tolerance = SMALL_NUMBER) const;
    // No check for zero size: only for vectors known to be long enough.
    FVector GetUnsafeNormal() const { const float scale = FMath::InvSqrt(X * X + Y * Y + Z * Z); return FVector(X * scale, Y * scale, Z * scale); }
    void ToDirectionAndLength(FVector& OutDir, float& OutLength) const;
    // Shortened to MaxSize if longer; a MaxSize below KINDA_SMALL_NUMBER gives zero.
    FVector GetClampedToMaxSize(float MaxSize) const;
    FVector GetClampedToMaxSize2D(float MaxSize) const;  // XY only, Z kept
    FVector GetClampedToSize(float Min, float Max) const;
    FVector GetClampedToSize2D(float Min, float Max) const;
    // The cosine of the angle between the XY parts of this and B.
    float CosineAngle2D(FVector B) const;
    // Projection onto A (any length) and onto a unit normal.
    FVector ProjectOnTo(const FVector& A) const { return A * ((*this | A) / (A | A)); }
    FVector ProjectOnToNormal(const FVector& Normal) const { return Normal * (*this | Normal); }
    // Divided through by Z, as a perspective projection.
    FVector Projection() const { const float rz = 1.f / Z; return FVector(X * rz, Y * rz, 1); }
    // Reflection across the plane with the given unit normal.
    FVector MirrorByVector(const FVector& MirrorNormal) const { return *this - MirrorNormal * (2.f * (*this | MirrorNormal)); }
    // Rotated AngleDeg degrees about the unit Axis; a positive angle about Up turns Forward to Right.
    FVector RotateAngleAxis(float AngleDeg, const FVector& Axis) const;
    // The rotation that points Forward along this vector (roll 0), in degrees.
    FRotator Rotation() const;
    FRotator ToOrientationRotator() const;
    FQuat ToOrientationQuat() const;
    // The yaw of the XY direction in radians.
    float HeadingAngle() const;

    // ---- distance and planes --------------------------------------------------------------
    static float Dist(const FVector& V1, const FVector& V2) { return FMath::Sqrt(DistSquared(V1, V2)); }
    static float Distance(const FVector& V1, const FVector& V2) { return Dist(V1, V2); }
    static constexpr float DistSquared(const FVector& V1, const FVector& V2)
    {
        return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y) + FMath::Square(V2.Z - V1.Z);
    }
    static float Dist2D(const FVector& V1, const FVector& V2) { return FMath::Sqrt(DistSquared2D(V1, V2)); }
    static constexpr float DistSquared2D(const FVector& V1, const FVector& V2) { return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y); }
    // How far a box of half size Size reaches along Normal.
    static float BoxPushOut(const FVector& Normal, const FVector& Size)
    {
        return FMath::Abs(Normal.X * Size.X) + FMath::Abs(Normal.Y * Size.Y) + FMath::Abs(Normal.Z * Size.Z);
    }
    static float Triple(const FVector& A, const FVector& B, const FVector& C) { return A | (B ^ C); }
    static bool PointsAreSame(const FVector& P, const FVector& Q);
    static bool PointsAreNear(const FVector& Point1, const FVector& Point2, float Dist);
    // Signed distance of Point from the plane through PlaneBase with the unit PlaneNormal.
    static float PointPlaneDist(const FVector& Point, const FVector& PlaneBase, const FVector& PlaneNormal)
    {
        return (Point - PlaneBase) | PlaneNormal;
    }
    static FVector PointPlaneProject(const FVector& Point, const FVector& PlaneBase, const FVector& PlaneNormal)
    {
        return Point - PointPlaneDist(Point, PlaneBase, PlaneNormal) * PlaneNormal;
    }
    static FVector VectorPlaneProject(const FVector& V, const FVector& PlaneNormal) { return V - V.ProjectOnToNormal(PlaneNormal); }
    static bool Parallel(const FVector& Normal1, const FVector& Normal2, float ParallelCosineThreshold = THRESH_NORMALS_ARE_PARALLEL)
    {
        return FMath::Abs(Normal1 | Normal2) >= ParallelCosineThreshold;
    }
    static bool Orthogonal(const FVector& Normal1, const FVector& Normal2, float OrthogonalCosineThreshold = THRESH_NORMALS_ARE_ORTHOGONAL)
    {
        return FMath::Abs(Normal1 | Normal2) <= OrthogonalCosineThreshold;
    }
    static FVector RadiansToDegrees(const FVector& RadVector) { return RadVector * (180.f / PI); }
    static FVector DegreesToRadians(const FVector& DegVector) { return DegVector * (PI / 180.f); }

    // ---- text -----------------------------------------------------------------------------
    // "X=%3.3f Y=%3.3f Z=%3.3f"
    FString ToString() const { return FString::Printf("X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z); }
    // Reads the ToString form; true when X=, Y= and Z= were all found (only then is the vector set).
    bool InitFromString(const FString& SourceString);
    FVector2D UnitCartesianToSpherical() const;
};

inline constexpr FVector FVector::ZeroVector(0.f, 0.f, 0.f);
inline constexpr FVector FVector::OneVector(1.f, 1.f, 1.f);
inline constexpr FVector FVector::UpVector(0.f, 0.f, 1.f);
inline constexpr FVector FVector::ForwardVector(1.f, 0.f, 0.f);
inline constexpr FVector FVector::RightVector(0.f, 1.f, 0.f);


inline uint32 GetTypeHash(const FVector& V)
{
    return HashCombine(HashCombine(GetTypeHash(V.X), GetTypeHash(V.Y)), GetTypeHash(V.Z));
}
inline FArchive& operator<<(FArchive& Ar, FVector& V) { return Ar << V.X << V.Y << V.Z; }

// Component-wise clamp.
inline FVector ClampVector(const FVector& V, const FVector& Min, const FVector& Max)
{
    return FVector(FMath::Clamp(V.X, Min.X, Max.X), FMath::Clamp(V.Y, Min.Y, Max.Y), FMath::Clamp(V.Z, Min.Z, Max.Z));
}
