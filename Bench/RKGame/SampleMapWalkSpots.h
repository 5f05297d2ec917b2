// Spots on the sample map's navigable floor for the movement benchmark: navigation and the
// character movement each bring their own agent properties, so the query lives in its own source.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Vector.h"

class UWorld;

// Builds the world's navigation and returns count reachable points within radius of origin (seeded,
// the same every run); fewer when the navigation finds none.
TArray<FVector> FindSampleMapWalkSpots(UWorld* world, const FVector& origin, float radius, int32 count);
