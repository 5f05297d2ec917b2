/*
 * Collects random reachable points from freshly built navigation, or none without a world.
 */
#include "RKGame/SampleMapWalkSpots.h"

#include "Engine/World.h"
#include "Navigation/NavigationSystem.h"

TArray<FVector> FindSampleMapWalkSpots(UWorld* world, const FVector& origin, float radius, int32 count)
{
    TArray<FVector> spots;
    UNavigationSystem* navigation = world ? world->GetNavigationSystem() : nullptr;
    if (!navigation) return spots;
    navigation->Build();
    // Seeded after the build, so nothing drawn there can shift the spots.
    FMath::RandInit(255);
    for (int32 i = 0; i < count; ++i)
    {
        FNavLocation spot;
        // Misses are not retried: 2 in 10 leave 8 spots.
        if (navigation->GetRandomReachablePointInRadius(origin, radius, spot)) spots.Add(spot.Location);
    }
    return spots;
}
