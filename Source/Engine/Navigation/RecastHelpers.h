// The one place where the engine's axes meet Recast's. The engine is Z-up, left-handed, centimetres;
// Recast and Detour are Y-up, right-handed, in the same units. Engine (x, y, z) is Recast (-x, z, -y):
// the mirrored axis turns the handedness, so the winding of a triangle flips too (see the builder).
// Distances and areas are the same on both sides, so costs and radii need no conversion.
#pragma once

#include "Core/Math/Box.h"
#include "Core/Math/Vector.h"

// Engine point to Recast point, held in an FVector (X, Y, Z are then Recast's x, y, z).
inline FVector Unreal2RecastPoint(const FVector& p) { return FVector(-p.X, p.Z, -p.Y); }
inline void Unreal2RecastPoint(const FVector& p, float* out)
{
    out[0] = -p.X;
    out[1] = p.Z;
    out[2] = -p.Y;
}
inline FVector Recast2UnrealPoint(const float* r) { return FVector(-r[0], -r[2], r[1]); }
inline FVector Recast2UnrealPoint(const FVector& r) { return FVector(-r.X, -r.Z, r.Y); }

// An extent (half size) keeps its sign-free size on each axis.
inline FVector Unreal2RecastExtent(const FVector& e) { return FVector(FMath::Abs(e.X), FMath::Abs(e.Z), FMath::Abs(e.Y)); }
inline void Unreal2RecastExtent(const FVector& e, float* out)
{
    out[0] = FMath::Abs(e.X);
    out[1] = FMath::Abs(e.Z);
    out[2] = FMath::Abs(e.Y);
}

// The Recast box holding an engine box (the mirrored axes swap min and max).
inline void Unreal2RecastBox(const FBox& box, float* outMin, float* outMax)
{
    outMin[0] = -box.Max.X;
    outMin[1] = box.Min.Z;
    outMin[2] = -box.Max.Y;
    outMax[0] = -box.Min.X;
    outMax[1] = box.Max.Z;
    outMax[2] = -box.Min.Y;
}
