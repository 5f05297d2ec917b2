// FQDynamicLootPosition: loot that comes into the world while the map runs rather than with a level (a
// dropped item, a thrown weapon that lands, loot a script adds), as the loot manager publishes it. The
// placement is the level positions' own (FQManagedLootPosition: for loot stuck in an actor,
// m_owningActor and m_lootAttachBone name what it hangs from, m_lootTransform is relative to that
// bone); on top come where each player's loot comes from, how long it stays and whom it is for.
#pragma once

#include "CoreTypes/QLootRarity.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Level.h"

class AQPlayerController;

struct FQDynamicLootPosition : public FQManagedLootPosition
{
    DECLARE_STRUCT_DERIVED(FQDynamicLootPosition, FQManagedLootPosition)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The members below stay on the server, except m_playSFXOnSpawn.
    // A loot table to evaluate or a loot actor class, per player; empty: the preset definition given
    // when the loot was added.
    FStringAssetReference m_lootSource;
    EQLootRarity m_lootRarity = QLR_Common;  // asked of the evaluation
    float m_removalTimeout = 300.0f;  // s of server tick time; 0 or below: never expires
    bool m_onlyOneItem = false;       // the first player who takes it removes it for everybody
    bool m_playSFXOnSpawn = false;    // replicated: the client plays the loot sound when it spawns the actor
    // The players who get definitions for it; empty when added: the manager fills in the players in range.
    TArray<TWeakObjectPtr<AQPlayerController>> m_onlyForPlayers;
};
