// FQuatRotationMatrix: the matrix of a quaternion rotation alone.
#pragma once

#include "Core/Math/QuatRotationTranslationMatrix.h"

struct FQuatRotationMatrix : public FQuatRotationTranslationMatrix
{
    explicit FQuatRotationMatrix(const FQuat& Q) : FQuatRotationTranslationMatrix(Q, FVector::ZeroVector) {}

    static FMatrix Make(const FQuat& Q) { return FQuatRotationMatrix(Q); }
};
