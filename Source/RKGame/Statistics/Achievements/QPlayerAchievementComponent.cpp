#include "Statistics/Achievements/QPlayerAchievementComponent.h"

#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"

IMPLEMENT_CLASS(UQPlayerAchievementComponent, "/Script/RKGame", CLASS_None)

FQOnAchievementUnlockedAnyPlayer UQPlayerAchievementComponent::OnAchievementUnlocked;

void UQPlayerAchievementComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_unlockedCollectibles", &UQPlayerAchievementComponent::m_unlockedCollectibles, CPF_SaveGame);
    c.Property("m_challenges", &UQPlayerAchievementComponent::m_challenges, CPF_SaveGame);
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

namespace QPlayerAchievementDetail
{
void KeepLarger(TArray<FQChallenge>& records, FName id, int32 progress)
{
    if (FQChallenge* record = records.FindByPredicate([id](const FQChallenge& each) { return each.m_uniqueId == id; }))
        record->m_progress = FMath::Max(record->m_progress, progress);
    else
        records.Add(FQChallenge{id, progress});
}
}

void UQPlayerAchievementComponent::UpdateChallengeProgress(FName challengeId, int32 progress)
{
    if (challengeId.IsNone()) return;
    QPlayerAchievementDetail::KeepLarger(m_challenges, challengeId, progress);
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (controller && controller->IsProfileInitialized())
        QPlayerAchievementDetail::KeepLarger(controller->GetCharacterProfileData(false).m_challenges, challengeId, progress);
}

int32 UQPlayerAchievementComponent::GetChallengeProgress(FName challengeId) const
{
    const FQChallenge* record = m_challenges.FindByPredicate([challengeId](const FQChallenge& each) { return each.m_uniqueId == challengeId; });
    return record ? record->m_progress : 0;
}
