// FKBoxElem: a box of a body's simple collision, in the body's local space. X, Y and Z are the full
// edge lengths, as content stores them.
#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

struct FKBoxElem
{
    FKBoxElem() = default;
    FKBoxElem(float x, float y, float z) : X(x), Y(y), Z(z) {}
    // A box by half extents, the way queries and shapes elsewhere give it.
    static FKBoxElem FromHalfExtent(const FVector& halfExtent, const FVector& center = FVector::ZeroVector,
                                    const FRotator& rotation = FRotator::ZeroRotator)
    {
        FKBoxElem box(halfExtent.X * 2.f, halfExtent.Y * 2.f, halfExtent.Z * 2.f);
        box.Center = center;
        box.Rotation = rotation;
        return box;
    }

    FVector Center = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    float X = 1.f;
    float Y = 1.f;
    float Z = 1.f;
};
