// FRotationMatrix: the matrix of a rotator, and the builders of a rotation frame from one or two
// given axes (MakeFromX: "look along this direction, keep Up as up as far as possible").
#pragma once

#include "Core/Math/Quat.h"
#include "Core/Math/RotationTranslationMatrix.h"

struct FRotationMatrix : public FRotationTranslationMatrix
{
    explicit FRotationMatrix(const FRotator& Rot) : FRotationTranslationMatrix(Rot, FVector::ZeroVector) {}

    static FMatrix Make(const FRotator& Rot) { return FRotationMatrix(Rot); }
    static FMatrix Make(const FQuat& Rot);

    // A frame whose X axis points along XAxis; Z stays as near world Up as it can (world Forward
    // stands in when XAxis is vertical).
    static FMatrix MakeFromX(const FVector& XAxis);
    static FMatrix MakeFromY(const FVector& YAxis);
    static FMatrix MakeFromZ(const FVector& ZAxis);
    // The first axis is kept exactly; the second only fixes the plane of the first two.
    static FMatrix MakeFromXY(const FVector& XAxis, const FVector& YAxis);
    static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
    static FMatrix MakeFromYX(const FVector& YAxis, const FVector& XAxis);
    static FMatrix MakeFromYZ(const FVector& YAxis, const FVector& ZAxis);
    static FMatrix MakeFromZX(const FVector& ZAxis, const FVector& XAxis);
    static FMatrix MakeFromZY(const FVector& ZAxis, const FVector& YAxis);
};
