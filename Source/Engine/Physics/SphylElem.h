// FKSphylElem: a capsule of a body's simple collision, its axis along the element's local Z. Length
// is the straight part only; the whole capsule is Length + 2 * Radius long.
#pragma once

#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"

struct FKSphylElem
{
    FKSphylElem() = default;
    FKSphylElem(float radius, float length) : Radius(radius), Length(length) {}

    FVector Center = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    float Radius = 1.f;
    float Length = 1.f;
};
