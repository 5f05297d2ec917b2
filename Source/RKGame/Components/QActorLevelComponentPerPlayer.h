// UQActorLevelComponentPerPlayer: one level per player controller, so that each player meets enemies
// scaled to his own level. An AI pawn pushes its level rule (relative level, bounds) in and rebuilds
// the map; the player state refreshes a player's entry when his level changes.
#pragma once

#include "Components/QActorLevelComponent.h"

class AQPlayerController;

class UQActorLevelComponentPerPlayer : public UQActorLevelComponent
{
    DECLARE_CLASS(UQActorLevelComponentPerPlayer, UQActorLevelComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    // Registration, then a level for every player controller.
    void OnRegister() override;

    // The entry of forPlayer, made on demand; 1 for no player or a player without a game player state.
    int32 GetActorLevel(AQPlayerController* forPlayer) const override;
    // Adds the controller's entry [opt: null is a key too] when it has none; an existing entry stays.
    void GenerateLevelForPlayer(AQPlayerController* controller);
    // Optionally empties the map, then generates for every player controller (others under null).
    void GenerateLevelsForAllPlayers(bool bReset);
    // Computes the controller's entry again from his current level (used when that level changes).
    void RefreshLevelForPlayer(AQPlayerController* controller);
    // Forgets the controller's entry.
    void RemoveLevelForPlayer(AQPlayerController* controller);
    // The stored entry, or INDEX_NONE.
    int32 FindLevelForPlayer(const AQPlayerController* controller) const;
    int32 GetNumPlayerLevels() const { return m_playerLevels.Num(); }

    int32 m_relativeLevel = 0;  // added to the player's level
    int32 m_minimumLevel = 0;   // lower bound, used only when > 0
    int32 m_maximumLevel = 0;   // upper bound, used only when > 0

private:
    // Keys are only compared, never followed: a gone controller's entry is harmless until a reset.
    TMap<const AQPlayerController*, int32> m_playerLevels;
};
