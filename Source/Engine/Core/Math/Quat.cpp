#include "Core/Math/Quat.h"

#include "Core/Math/Matrix.h"

FQuat::FQuat(const FVector& Axis, float AngleRad)
{
    const float halfAngle = 0.5f * AngleRad;
    float s = 0.f, c = 0.f;
    FMath::SinCos(&s, &c, halfAngle);
    X = s * Axis.X;
    Y = s * Axis.Y;
    Z = s * Axis.Z;
    W = c;
}

FQuat::FQuat(const FMatrix& InMatrix)
{
    if (InMatrix.GetScaledAxis(EAxis::X).IsNearlyZero() || InMatrix.GetScaledAxis(EAxis::Y).IsNearlyZero() ||
        InMatrix.GetScaledAxis(EAxis::Z).IsNearlyZero())
    {
        *this = Identity;
        return;
    }
    const FMatrix M = InMatrix.GetMatrixWithoutScale();

    // Rows are the rotated axes, so M[i][j] is the transpose of the usual column-vector matrix.
    const float trace = M.M[0][0] + M.M[1][1] + M.M[2][2];
    if (trace > 0.0f)
    {
        const float invS = FMath::InvSqrt(trace + 1.f);
        W = 0.5f * (1.f / invS);
        const float s = 0.5f * invS;
        X = (M.M[1][2] - M.M[2][1]) * s;
        Y = (M.M[2][0] - M.M[0][2]) * s;
        Z = (M.M[0][1] - M.M[1][0]) * s;
    }
    else
    {
        // Build from the largest diagonal element to stay clear of a division by nearly zero.
        int32 i = 0;
        if (M.M[1][1] > M.M[0][0]) i = 1;
        if (M.M[2][2] > M.M[i][i]) i = 2;
        static constexpr int32 next[3] = {1, 2, 0};
        const int32 j = next[i];
        const int32 k = next[j];

        const float s0 = M.M[i][i] - M.M[j][j] - M.M[k][k] + 1.0f;
        const float invS = FMath::InvSqrt(s0);
        float qt[4];
        qt[i] = 0.5f * (1.f / invS);
        const float s = 0.5f * invS;
        qt[3] = (M.M[j][k] - M.M[k][j]) * s;
        qt[j] = (M.M[i][j] + M.M[j][i]) * s;
        qt[k] = (M.M[i][k] + M.M[k][i]) * s;
        X = qt[0];
        Y = qt[1];
        Z = qt[2];
        W = qt[3];
    }
}

bool FQuat::Equals(const FQuat& Q, float Tolerance) const
{
    return (FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance &&
            FMath::Abs(W - Q.W) <= Tolerance) ||
           (FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance &&
            FMath::Abs(W + Q.W) <= Tolerance);
}

void FQuat::Normalize(float Tolerance)
{
    const float squareSum = X * X + Y * Y + Z * Z + W * W;
    if (squareSum >= Tolerance)
    {
        const float scale = FMath::InvSqrt(squareSum);
        X *= scale;
        Y *= scale;
        Z *= scale;
        W *= scale;
    }
    else
    {
        *this = Identity;
    }
}

FVector FQuat::RotateVector(const FVector& V) const
{
    // v' = v + 2w (q x v) + 2 q x (q x v), the expanded form of q v q*.
    const FVector q(X, Y, Z);
    const FVector t = 2.f * (q ^ V);
    return V + (W * t) + (q ^ t);
}

FVector FQuat::UnrotateVector(const FVector& V) const
{
    const FVector q(-X, -Y, -Z);
    const FVector t = 2.f * (q ^ V);
    return V + (W * t) + (q ^ t);
}

FVector FQuat::GetRotationAxis() const
{
    // Guards against W slightly above 1 from rounding.
    const float s = FMath::Sqrt(FMath::Max(1.f - (W * W), 0.f));
    if (s >= 0.0001f) return FVector(X / s, Y / s, Z / s);
    return FVector(1.f, 0.f, 0.f);
}

void FQuat::EnforceShortestArcWith(const FQuat& Other)
{
    const float dotResult = (Other | *this);
    const float bias = FMath::FloatSelect(dotResult, 1.0f, -1.0f);
    X *= bias;
    Y *= bias;
    Z *= bias;
    W *= bias;
}

float FQuat::AngularDistance(const FQuat& Q) const
{
    const float innerProd = X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W;
    return FMath::Acos((2.f * innerProd * innerProd) - 1.f);
}

FRotator FQuat::Rotator() const
{
    // Pitch is the asin of the rotated Forward's Z; near +-90 degrees yaw and roll become one
    // degree of freedom and roll is solved from the yaw that atan2 gives.
    const float singularityTest = Z * X - W * Y;
    const float yawY = 2.f * (W * Z + X * Y);
    const float yawX = (1.f - 2.f * (FMath::Square(Y) + FMath::Square(Z)));
    const float singularityThreshold = 0.4999995f;
    const float radToDeg = 180.f / PI;

    FRotator result;
    if (singularityTest < -singularityThreshold)
    {
        result.Pitch = -90.f;
        result.Yaw = FMath::Atan2(yawY, yawX) * radToDeg;
        result.Roll = FRotator::NormalizeAxis(-result.Yaw - (2.f * FMath::Atan2(X, W) * radToDeg));
    }
    else if (singularityTest > singularityThreshold)
    {
        result.Pitch = 90.f;
        result.Yaw = FMath::Atan2(yawY, yawX) * radToDeg;
        result.Roll = FRotator::NormalizeAxis(result.Yaw - (2.f * FMath::Atan2(X, W) * radToDeg));
    }
    else
    {
        result.Pitch = FMath::Asin(2.f * singularityTest) * radToDeg;
        result.Yaw = FMath::Atan2(yawY, yawX) * radToDeg;
        result.Roll = FMath::Atan2(-2.f * (W * X + Y * Z), (1.f - 2.f * (FMath::Square(X) + FMath::Square(Y)))) * radToDeg;
    }
    // Adding zero turns a -0 into 0, so that the identity prints as zeros.
    result.Pitch += 0.f;
    result.Yaw += 0.f;
    result.Roll += 0.f;
    return result;
}

FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B)
{
    float w = 1.f + (A | B);
    FQuat result;
    if (w >= 1e-6f)
    {
        result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, w);
    }
    else
    {
        // Opposite directions: half a turn about any axis perpendicular to A.
        w = 0.f;
        result = FMath::Abs(A.X) > FMath::Abs(A.Y) ? FQuat(-A.Z, 0.f, A.X, w) : FQuat(0.f, -A.Z, A.Y, w);
    }
    result.Normalize();
    return result;
}

FQuat FQuat::FindBetweenVectors(const FVector& A, const FVector& B)
{
    const float normAB = FMath::Sqrt(A.SizeSquared() * B.SizeSquared());
    float w = normAB + (A | B);
    FQuat result;
    if (w >= 1e-6f * normAB)
    {
        result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, w);
    }
    else
    {
        w = 0.f;
        result = FMath::Abs(A.X) > FMath::Abs(A.Y) ? FQuat(-A.Z, 0.f, A.X, w) : FQuat(0.f, -A.Z, A.Y, w);
    }
    result.Normalize();
    return result;
}

FQuat FQuat::Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, float Slerp)
{
    const float rawCosom = Quat1 | Quat2;
    // Blend toward whichever of Quat2 and -Quat2 is nearer.
    const float cosom = FMath::FloatSelect(rawCosom, rawCosom, -rawCosom);

    float scale0 = 0.f;
    float scale1 = 0.f;
    if (cosom < 0.9999f)
    {
        const float omega = FMath::Acos(cosom);
        const float invSin = 1.f / FMath::Sin(omega);
        scale0 = FMath::Sin((1.f - Slerp) * omega) * invSin;
        scale1 = FMath::Sin(Slerp * omega) * invSin;
    }
    else
    {
        // Nearly the same rotation: a linear blend is as good and avoids dividing by sin(~0).
        scale0 = 1.0f - Slerp;
        scale1 = Slerp;
    }
    scale1 = FMath::FloatSelect(rawCosom, scale1, -scale1);

    return FQuat(scale0 * Quat1.X + scale1 * Quat2.X, scale0 * Quat1.Y + scale1 * Quat2.Y, scale0 * Quat1.Z + scale1 * Quat2.Z,
                 scale0 * Quat1.W + scale1 * Quat2.W);
}

FQuat FQuat::Slerp(const FQuat& Quat1, const FQuat& Quat2, float Slerp)
{
    return Slerp_NotNormalized(Quat1, Quat2, Slerp).GetNormalized();
}

FQuat FQuat::FastLerp(const FQuat& A, const FQuat& B, float Alpha)
{
    const float dotResult = (A | B);
    const float bias = FMath::FloatSelect(dotResult, 1.0f, -1.0f);
    return (B * Alpha) + (A * (bias * (1.f - Alpha)));
}
