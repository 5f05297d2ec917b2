// UQLootManager: the game-wide loot bookkeeping (loot positions and the per-player loot at each). It
// lives on the game state; the game mode tells it when a player leaves.
#pragma once

#include "Engine/ActorComponent.h"

class AController;
struct FQDynamicLootPosition;
struct FQLootDefinition;

class UQLootManager : public UActorComponent
{
    DECLARE_CLASS(UQLootManager, UActorComponent)

public:
    using Super::Super;

    // The loot manager of the world's game state; null without one.
    static UQLootManager* GetInstance(const UObject* worldContextObject);
    // Forgets the per-player loot of a leaving player.
    void Logout(AController* controller);

    // Server: one dynamic loot entry of the definition at the position, published in the game state's
    // dynamic loot; its loot id, or -1 (all bits set) when nothing was added (not on the server, no
    // game state).
    int32 AddDynamicLoot(const FQDynamicLootPosition& position, const FQLootDefinition& definition);
    // The entry of a loot id, or null.
    const struct FQDynamicLootPositionItem* FindDynamicLoot(int32 lootID) const;

private:
    int32 m_nextDynamicLootID = 0;
};
