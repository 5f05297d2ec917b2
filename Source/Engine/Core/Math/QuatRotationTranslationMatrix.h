// FQuatRotationTranslationMatrix: the matrix of a quaternion rotation followed by a translation,
// what FTransform becomes when a matrix is needed.
#pragma once

#include "Core/Math/Matrix.h"
#include "Core/Math/Quat.h"

struct FQuatRotationTranslationMatrix : public FMatrix
{
    // Q must be normalized.
    FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin);

    static FMatrix Make(const FQuat& Q, const FVector& Origin) { return FQuatRotationTranslationMatrix(Q, Origin); }
};
