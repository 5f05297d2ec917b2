// AQParkingLotManager: a map's parking lot, which knows where a returning player may be placed (near
// his car). Its script class fills GetPlayerStarts; the game mode asks it for the starts of a player
// with a stored location and picks one itself. The native part only registers the placed manager with
// the game state, whichever of the two is created first.
#pragma once

#include "Engine/Actor.h"

class AQGameReplicationInfo;
class AQPlayerController;

class AQParkingLotManager : public AActor
{
    DECLARE_CLASS(AQParkingLotManager, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Registers with the world's game state, or waits for it to announce itself. Requires a world.
    void PreInitializeComponents() override;

    // Script event: [out] playerStarts, candidate start actors in order of preference (null entries
    // are skipped by the caller). Without a script nothing is added.
    virtual void GetPlayerStarts(AQPlayerController* player, TArray<AActor*>& playerStarts) {}

    // Bound to the game state's creation event until the first game state arrives.
    void OnGameReplicationInfoCreated(AQGameReplicationInfo* gameState);

private:
    // The last manager to register wins; replacing another live one is an error in the map.
    void RegisterWithGameState(AQGameReplicationInfo* gameState);
};
