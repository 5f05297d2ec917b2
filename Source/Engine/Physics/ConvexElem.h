// FKConvexElem: a convex hull of a body's simple collision: the hull of the points, which are in the
// element's space, placed in the body by Transform.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Transform.h"

struct FKConvexElem
{
    TArray<FVector> VertexData;
    FTransform Transform;
};
