// FTriMeshCollisionData: a body's complex collision, the triangles of its render geometry (in the
// body's local space), with an optional material index per triangle into the body's material list.
// Only static bodies use it: a moving triangle soup has no inside to push out of.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Vector.h"
#include "Physics/TriIndices.h"

struct FTriMeshCollisionData
{
    bool IsEmpty() const { return Vertices.IsEmpty() || Indices.IsEmpty(); }

    TArray<FVector> Vertices;
    TArray<FTriIndices> Indices;
    TArray<uint16> MaterialIndices;  // per triangle; empty when the mesh has one material
};
