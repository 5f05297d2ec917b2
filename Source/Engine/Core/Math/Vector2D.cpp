/*
 * Holds the out-of-line vector maths; normalising code tests the length first, so near-zero
 * vectors never reach the division.
 */
#include "Core/Math/Vector2D.h"

#include "Core/Math/MathStringParse.h"
#include "Core/Math/Vector.h"

FVector2D::FVector2D(const FVector& V) : X(V.X), Y(V.Y) {}

FVector2D FVector2D::GetSafeNormal(float Tolerance) const
{
    const float squareSum = X * X + Y * Y;
    // Tolerance bounds the squared length: 0.01 rejects lengths up to about 0.1. A NaN fails the
    // comparison too and yields the zero vector.
    if (squareSum > Tolerance)
    {
        const float scale = FMath::InvSqrt(squareSum);
        return FVector2D(X * scale, Y * scale);
    }
    return FVector2D(0.f, 0.f);
}

bool FVector2D::Normalize(float Tolerance)
{
    const float squareSum = X * X + Y * Y;
    if (squareSum > Tolerance)
    {
        const float scale = FMath::InvSqrt(squareSum);
        X *= scale;
        Y *= scale;
        return true;
    }
    return false;
}

FVector2D FVector2D::GetRotated(float AngleDeg) const
{
    float s = 0.f;
    float c = 0.f;
    FMath::SinCos(&s, &c, FMath::DegreesToRadians(AngleDeg));
    // Turning (1, 0) by 90 degrees has s = 1 and c near 0, giving about (0, 1).
    return FVector2D(c * X - s * Y, s * X + c * Y);
}

void FVector2D::ToDirectionAndLength(FVector2D& OutDir, float& OutLength) const
{
    OutLength = Size();
    // The length itself is tested here, not its square; a tiny length is still reported beside a
    // zero direction.
    if (OutLength > SMALL_NUMBER)
    {
        const float oneOverLength = 1.0f / OutLength;
        OutDir = FVector2D(X * oneOverLength, Y * oneOverLength);
    }
    else
    {
        OutDir = ZeroVector;
    }
}

bool FVector2D::InitFromString(const FString& SourceString)
{
    float x = 0.f;
    float y = 0.f;
    // Parsing into locals keeps X intact when "Y=" fails.
    if (!MathStringParse::ParseFloat(*SourceString, "X=", x) || !MathStringParse::ParseFloat(*SourceString, "Y=", y)) return false;
    X = x;
    Y = y;
    return true;
}
