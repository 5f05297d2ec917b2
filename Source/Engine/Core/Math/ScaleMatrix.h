// FScaleMatrix: a matrix that only scales, uniformly or per axis.
#pragma once

#include "Core/Math/Matrix.h"

// Puts the scale on the diagonal of an otherwise identity matrix, and Make hands the result back
// as a plain FMatrix.
struct FScaleMatrix : public FMatrix
{
    explicit constexpr FScaleMatrix(float Scale)
        : FMatrix(FPlane(Scale, 0.f, 0.f, 0.f), FPlane(0.f, Scale, 0.f, 0.f), FPlane(0.f, 0.f, Scale, 0.f), FPlane(0.f, 0.f, 0.f, 1.f))
    {
    }
    // A scale of (2, 3, 4) takes (1, 1, 1) to (2, 3, 4). A negative component mirrors its axis,
    // and a zero one flattens it, leaving no inverse.
    explicit constexpr FScaleMatrix(const FVector& Scale)
        : FMatrix(FPlane(Scale.X, 0.f, 0.f, 0.f), FPlane(0.f, Scale.Y, 0.f, 0.f), FPlane(0.f, 0.f, Scale.Z, 0.f), FPlane(0.f, 0.f, 0.f, 1.f))
    {
    }

    static FMatrix Make(float Scale) { return FScaleMatrix(Scale); }
    static FMatrix Make(const FVector& Scale) { return FScaleMatrix(Scale); }
};
