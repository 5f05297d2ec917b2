#include "Statistics/Achievements/QPlayerAchievementComponent.h"

#include "RKGameModule.h"

IMPLEMENT_CLASS(UQPlayerAchievementComponent, "/Script/RKGame", CLASS_None)

FQOnAchievementUnlockedAnyPlayer UQPlayerAchievementComponent::OnAchievementUnlocked;

void UQPlayerAchievementComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_unlockedCollectibles", &UQPlayerAchievementComponent::m_unlockedCollectibles, CPF_SaveGame);
    c.Function("UnlockCollectibleById", &UQPlayerAchievementComponent::UnlockCollectibleById);
}

void UQPlayerAchievementComponent::UnlockCollectibleById(FName id)
{
    if (id.IsNone())
    {
        UE_LOG(LogQAchievements, Warning, "UQPlayerAchievementComponent::UnlockCollectibleById: no collectible id");
        return;
    }
    if (m_unlockedCollectibles.Contains(id))
    {
        UE_LOG(LogQAchievements, Warning, "UQPlayerAchievementComponent::UnlockCollectibleById: %s is already unlocked", *id.ToString());
        return;
    }
    m_unlockedCollectibles.Add(id);
}
