// FRotationTranslationMatrix: the matrix of a rotator followed by a translation, the common way to
// turn a location and a rotation into a frame.
#pragma once

#include "Core/Math/Matrix.h"
#include "Core/Math/Rotator.h"

struct FRotationTranslationMatrix : public FMatrix
{
    FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin);

    static FMatrix Make(const FRotator& Rot, const FVector& Origin) { return FRotationTranslationMatrix(Rot, Origin); }
};
