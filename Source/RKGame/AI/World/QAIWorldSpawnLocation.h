// AQAIWorldSpawnLocation: a marker the level places where the AI world should stand. On a server (or
// a standalone game) it records its location for the whole program as it initialises. Nothing reads
// the recorded place yet: pawns made outside the pool still appear at the fixed creation point.
#pragma once

#include "Engine/Actor.h"

class AQAIWorldSpawnLocation : public AActor
{
    DECLARE_CLASS(AQAIWorldSpawnLocation, AActor)

public:
    explicit AQAIWorldSpawnLocation(const FObjectInitializer& init);
    void PreInitializeComponents() override;

    // The place the last marker recorded, and whether one did.
    static const FVector& GetRecordedLocation() { return s_spawnLocation; }
    static bool HasRecordedLocation() { return s_hasSpawnLocation; }
    static void ResetRecordedLocation();

private:
    static FVector s_spawnLocation;
    static bool s_hasSpawnLocation;
};
