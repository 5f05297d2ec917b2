// Static geometry for test worlds, which have none of their own.
#pragma once

#include "Engine/Level.h"

inline FWorldGeometryShape MakeGeometryBox(const FVector& centre, const FVector& extent, FName name = NAME_None)
{
    FWorldGeometryShape box;
    box.Type = EWorldGeometryType::Box;
    box.Transform = FTransform(centre);
    box.BoxExtent = extent;
    box.Name = name;
    return box;
}

// Wide ground with its top at z -100, so that pawns stay where a test put them (and stay relevant to
// the clients) while the clock runs, instead of falling.
inline void AddTestFloor(ULevel& level)
{
    level.StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -150.0f), FVector(20000.0f, 20000.0f, 50.0f)));
}
