/*
 * Computes the FIntVector length, with the fraction dropped so that (1, 1, 1) gives 1, and the
 * per-axis division that rounds up.
 */
#include "Core/Math/IntVector.h"

#include "Core/Math/UnrealMathUtility.h"

int32 FIntVector::Size() const
{
    // Each product is widened to int64 first, because 50000 squared is 2500000000 and does not fit
    // int32.
    const int64 squared = static_cast<int64>(X) * X + static_cast<int64>(Y) * Y + static_cast<int64>(Z) * Z;
    return static_cast<int32>(std::sqrt(static_cast<double>(squared)));
}

FIntVector FIntVector::DivideAndRoundUp(FIntVector Lhs, int32 Divisor)
{
    return FIntVector(FMath::DivideAndRoundUp(Lhs.X, Divisor), FMath::DivideAndRoundUp(Lhs.Y, Divisor),
                      FMath::DivideAndRoundUp(Lhs.Z, Divisor));
}
