// UQLootManager: the game-wide loot bookkeeping (loot positions and the per-player loot at each). It
// lives on the game state; the game mode tells it when a player leaves.
#pragma once

#include "Engine/ActorComponent.h"

class AController;

class UQLootManager : public UActorComponent
{
    DECLARE_CLASS(UQLootManager, UActorComponent)

public:
    using Super::Super;

    // The loot manager of the world's game state; null without one.
    static UQLootManager* GetInstance(const UObject* worldContextObject);
    // Forgets the per-player loot of a leaving player.
    void Logout(AController* controller);
};
