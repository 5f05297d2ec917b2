// FKSphereElem: a sphere of a body's simple collision, in the body's local space.
#pragma once

#include "Core/Math/Vector.h"

struct FKSphereElem
{
    FKSphereElem() = default;
    explicit FKSphereElem(float radius, const FVector& center = FVector::ZeroVector) : Center(center), Radius(radius) {}

    FVector Center = FVector::ZeroVector;
    float Radius = 1.f;
};
