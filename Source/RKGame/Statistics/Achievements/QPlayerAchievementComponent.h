// UQPlayerAchievementComponent: a player controller's achievements and collectibles. Stand-in: it
// records the collectibles its player unlocked; the rewards, the achievements and the client side come
// with the achievements' own work.
#pragma once

#include "Engine/ActorComponent.h"

class UQPlayerAchievementComponent;
// Raised for every player whose achievement unlocks: the player's component and the achievement.
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnAchievementUnlockedAnyPlayer, UQPlayerAchievementComponent*, FName);

class UQPlayerAchievementComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerAchievementComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // None is refused; an id already unlocked only warns.
    void UnlockCollectibleById(FName id);
    bool HasCollectible(FName id) const { return m_unlockedCollectibles.Contains(id); }
    const TArray<FName>& GetUnlockedCollectibles() const { return m_unlockedCollectibles; }
    static FQOnAchievementUnlockedAnyPlayer OnAchievementUnlocked;

private:
    TArray<FName> m_unlockedCollectibles;
};
