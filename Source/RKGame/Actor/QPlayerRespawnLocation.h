// AQPlayerRespawnLocation: a start spot the game mode accepts and remembers for a player, as it does a player start.
#pragma once

#include "Engine/Actor.h"

class AQPlayerRespawnLocation : public AActor
{
    DECLARE_CLASS(AQPlayerRespawnLocation, AActor)

public:
    explicit AQPlayerRespawnLocation(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    AActor* m_vehiclePlayerStart = nullptr;
};
