// The contract of a placed actor that owns loot positions of its level (a loot position, a loot
// container): it lists its positions for the level, makes each player's definition of them, says where
// spawned loot hangs, learns when a player took the loot of one of its positions and says whether
// taken loot comes back.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AQPlayerController;
class USceneComponent;
struct FQLootDefinition;
struct FQManagedLootPosition;

DECLARE_DELEGATE_OneParam(FQLootDefinitionCreatedDelegate, const FQLootDefinition&);

class UQInterface_ManagedLoot : public UInterface
{
    DECLARE_CLASS(UQInterface_ManagedLoot, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_ManagedLoot
{
    DECLARE_INTERFACE_CLASS(IQInterface_ManagedLoot, UQInterface_ManagedLoot)
public:
    // Appends this actor's positions, in local index order, for the level's list of placed positions.
    virtual void CollectLootPositions(TArray<FQManagedLootPosition>& r_positions) = 0;
    // The component spawned loot of this actor hangs from; null: the actor's root.
    virtual USceneComponent* GetLootAttachComponent() const { return nullptr; }
    // The player took the loot of the position with that local index.
    virtual void OnLootDefinitionCleared(int32 localIndex, AQPlayerController* player) {}
    // True: a taken definition is forgotten, so the player's next request makes new loot; false: the
    // player gets the empty definition there until the position is reset.
    virtual bool ShouldResetLootOnPickup() const { return false; }
    // Makes the player's definition of the position with that local index and hands it to the
    // callback exactly once, now or later on the game thread; the default answers empty.
    virtual void GenerateLootDefinition(AQPlayerController* player, int32 localIndex, const FQLootDefinitionCreatedDelegate& callback);
};
