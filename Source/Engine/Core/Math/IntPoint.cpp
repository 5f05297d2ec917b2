/*
 * Computes the FIntPoint length, with the fraction dropped so that (1, 1) gives 1, and the
 * per-axis division that rounds up.
 */
#include "Core/Math/IntPoint.h"

#include "Core/Math/UnrealMathUtility.h"

int32 FIntPoint::Size() const
{
    // Widened before multiplying, since 50000 squared already exceeds int32.
    const int64 squared = static_cast<int64>(X) * X + static_cast<int64>(Y) * Y;
    return static_cast<int32>(std::sqrt(static_cast<double>(squared)));
}

FIntPoint FIntPoint::DivideAndRoundUp(FIntPoint Lhs, int32 Divisor)
{
    return FIntPoint(FMath::DivideAndRoundUp(Lhs.X, Divisor), FMath::DivideAndRoundUp(Lhs.Y, Divisor));
}
