// FTranslationMatrix: a matrix that only moves.
#pragma once

#include "Core/Math/Matrix.h"

struct FTranslationMatrix : public FMatrix
{
    explicit constexpr FTranslationMatrix(const FVector& Delta)
        : FMatrix(FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f), FPlane(0.f, 0.f, 1.f, 0.f), FPlane(Delta.X, Delta.Y, Delta.Z, 1.f))
    {
    }

    // Slicing to a plain FMatrix loses nothing, because the derived struct adds no fields, only a
    // way to fill the base.
    static FMatrix Make(const FVector& Delta) { return FTranslationMatrix(Delta); }
};
