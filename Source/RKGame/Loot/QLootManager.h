// UQLootManager: the game-wide loot bookkeeping (loot positions and the per-player loot at each). It
// lives on the game state; the game mode tells it when a player leaves.
#pragma once

#include "Engine/ActorComponent.h"

class AController;
struct FQDynamicLootPosition;
struct FQLootDefinition;
struct FQLootRequestInfo;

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

    // Server: the loot of the position goes for every player. So far the positions are dynamic loot
    // (no level); a position it does not hold changes nothing. True when it cleared one.
    bool ClearLoot(const FQLootRequestInfo& lootID);
    // Server: the position's loot falls freely (physicalise) with the initial velocities, or stays put;
    // the change reaches the players with the position. True when it held the position.
    bool PhysicaliseLoot(const FQLootRequestInfo& lootID, bool physicalise, const FVector& initialVelocity, const FVector& initialAngularVelocity);
    // The dynamic loot entry a request names (no level), or null.
    const struct FQDynamicLootPositionItem* FindLoot(const FQLootRequestInfo& lootID) const;

private:
    int32 m_nextDynamicLootID = 0;
};
