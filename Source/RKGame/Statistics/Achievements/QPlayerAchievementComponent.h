// UQPlayerAchievementComponent: a player controller's achievements and collectibles. Stand-in: it
// records the collectibles its player unlocked and his challenge progress (UpdateChallengeProgress,
// also written into the controller's character profile); the rewards, the achievements and the
// client side come with the achievements' own work.
#pragma once

#include "Engine/ActorComponent.h"
#include "Statistics/Challenges/QChallenge.h"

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

    // The challenge's record keeps the larger of its stored and the new progress; so does the
    // owner's character profile when it has one.
    void UpdateChallengeProgress(FName challengeId, int32 progress);
    const TArray<FQChallenge>& GetChallengeRecords() const { return m_challenges; }
    int32 GetChallengeProgress(FName challengeId) const;

private:
    TArray<FName> m_unlockedCollectibles;
    TArray<FQChallenge> m_challenges;
};
