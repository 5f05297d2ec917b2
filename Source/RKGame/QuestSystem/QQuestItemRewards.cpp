// FQS_QuestItem's completion rewards: the grant scaled by the contribution, the departed contributors'
// grants, and the reward request that loads the package while the quest runs.
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestItem.h"
#include "Statistics/Rewards/QRewardingReason.h"
#include "Statistics/Rewards/QRewardsSystem.h"

namespace QQuestItemRewardRules
{
constexpr uint8 DirtyContributionReset = 4;

// Turns a contribution into a multiplier between 0 and 1. With a maximum of 200, 50 gives 0.25 and
// 300 is clamped to 1. A maximum of 0 gives 0 instead of a division by zero.
float Share(uint32 own, uint16 maximum)
{
    return maximum == 0 ? 0.0f : FMath::Clamp(static_cast<float>(own) / static_cast<float>(maximum), 0.0f, 1.0f);
}

void LogGrant(FName questId, AQPlayerController& player, bool byContribution, float multiplier, int32 own, int32 maximum)
{
    if (byContribution)
        UE_LOG(LogQQuest, Display, "Quest <%s> was completed. Player %s receives rewards based on his contribution multiplier: %.2f (%i / %i)",
               *questId.ToString(), *player.GetName(), multiplier, own, maximum);
    else
        UE_LOG(LogQQuest, Display, "Quest <%s> was completed. Player %s receives full rewards. Contribution system was not active.", *questId.ToString(),
               *player.GetName());
}
}  // namespace QQuestItemRewardRules

// Pays out the reward package at once if it is already loaded, otherwise leaves the grant to
// OnRewardItemLoaded. A negative multiplier asks the method to work out the share itself. A true
// result therefore means granted or requested, not necessarily received. Without an owner or
// component nothing is granted, yet a requested contribution reset still runs; without a package
// the method returns before that reset.
bool FQS_QuestItem::GrantRewards(FQQuestStateChangesTracker& r_changes, bool resetContribution, float multiplier)
{
    if (m_rewardPackageId.IsNone()) return false;
    AQPlayerController* owner = GetOwner();
    UQQuestStateComponent* component = GetComponent();
    bool granted = false;
    if (!owner || !component)
    {
        UE_LOG(LogQQuest, Display, "Quest <%s> was completed. Unable to grant rewards though as player or quest state component is missing.",
               *m_questId.ToString());
    }
    else
    {
        const bool byContribution = m_contribution.m_type != EQQuestContributionSystemType::None;
        // Only a negative value is replaced, so a caller's 0 stays a real share of nothing. With
        // the contribution system on, 30 of 120 gives 0.25; with it off, the player gets the full
        // 1.0.
        if (multiplier < 0.0f) multiplier = byContribution ? QQuestItemRewardRules::Share(m_contribution.m_own, m_contribution.m_maximum) : 1.0f;
        FQRewardPackageLoader& loader = component->m_rewardPackageLoader;
        FQRewardPackageData* request = m_rewardRequestId != -1 ? loader.FindEntry(static_cast<int16>(m_rewardRequestId)) : nullptr;
        if (request && component->IsRewardRequestFailed(m_rewardRequestId))
        {
            // a failed load never comes back: marking it would grant nothing, so it is asked anew
            component->RemoveRewardRequest(m_rewardRequestId);
            m_rewardRequestId = -1;
            request = nullptr;
        }
        if (request)
        {
            // The share and the flag travel with the request. If the package is still loading,
            // OnRewardItemLoaded finds both in the entry and grants then.
            request->m_relativeContribution = multiplier;
            request->m_grantReward = true;
            if (request->m_isLoaded)
            {
                // The request pointer refers to the loader's own entry, which is removed below.
                // The copy keeps the package data and the request id usable through the grant and
                // the removal.
                const FQRewardPackageData loaded = *request;
                FQRewardsSystem::GiveRewardsFromPackage(loaded, owner, EQRewardingReason::QuestCompletion, m_questId);
                // granted once: the entry goes with it
                component->RemoveRewardRequest(loaded.m_requestId);
                // The id is cleared only if it is still the one just granted, so an id set in the
                // meantime survives.
                if (m_rewardRequestId == loaded.m_requestId) m_rewardRequestId = -1;
            }
        }
        else
        {
            // No usable request exists, either because none was made or because the failed one was
            // dropped above. This one carries the final multiplier and true, where
            // RequestNewRewardItem passes 1.0 and false.
            m_rewardRequestId = component->RequestRewardItem(*this, multiplier, true);
        }
        QQuestItemRewardRules::LogGrant(m_questId, *owner, byContribution, multiplier, m_contribution.m_own, m_contribution.m_maximum);
        granted = true;
    }
    if (resetContribution)
    {
        // The reset comes last because the multiplier and the log line above still read the
        // contribution it sets to 0.
        m_contribution.ClearRestored();
        MarkConditionsDirty(QQuestItemRewardRules::DirtyContributionReset);
        // a quest without contribution has no share to spend
        if (m_contribution.m_type != EQQuestContributionSystemType::None) m_contribution.SetContribution(*this, r_changes, 0);
    }
    return granted;
}

// Grants the quest's reward to players who have a departed record and are in the world again,
// matched by their unique name. Each is paid by the recorded contribution, not by the one his item
// holds now. Without a world it returns early and the records stay stored.
void FQS_QuestItem::GrantDepartedRewards(FName questId, const UObject* worldContextObject, bool dropDeparted)
{
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQQuest, Warning, "FQS_QuestItem::GrantDepartedRewards. No world to look for departed contributors of quest %s.", *questId.ToString());
        return;
    }
    if (const TArray<FQQuestContributionState::FDepartedRecord>* stored = FQQuestContributionState::FindDepartedRecords(questId))
    {
        // the grants below may change the store
        const TArray<FQQuestContributionState::FDepartedRecord> records = *stored;
        for (APlayerController* controller : world->GetPlayerControllers())
        {
            AQPlayerController* player = Cast<AQPlayerController>(controller);
            if (!player) continue;
            const FName name = player->GetPlayerUniqueName();
            const FQQuestContributionState::FDepartedRecord* record =
                name.IsNone() ? nullptr : records.FindByPredicate([name](const FQQuestContributionState::FDepartedRecord& r) { return r.m_player == name; });
            FQS_QuestItem* item = record ? UQQuestStateComponent::GetQuestItem(player, questId) : nullptr;
            if (!item) continue;
            // The package belongs to the quest, so if one player's item has none the search ends
            // for all. The removal after the loop still runs.
            if (item->m_rewardPackageId.IsNone()) break;
            // The share is never negative, so GrantRewards takes it as given and does not compute
            // its own. A record of 30 against a maximum of 120 grants a quarter.
            const float multiplier = QQuestItemRewardRules::Share(record->m_contribution, item->m_contribution.m_maximum);
            // Each player gets his own tracker, committed before the next player's turn.
            FQQuestStateChangesTracker changes(EQQuestChangeEventType::Default);
            item->GrantRewards(changes, dropDeparted, multiplier);
            changes.CommitChanges();
            QQuestItemRewardRules::LogGrant(questId, *player, true, multiplier, record->m_contribution, item->m_contribution.m_maximum);
        }
    }
    if (dropDeparted) FQQuestContributionState::RemoveQuest(questId);
}

// Replaces any earlier request with a fresh one that loads the package without granting it.
// GrantRewards later finds it by m_rewardRequestId and marks it for the grant.
void FQS_QuestItem::RequestNewRewardItem()
{
    UQQuestStateComponent* component = GetComponent();
    if (!component)
    {
        UE_LOG(LogQQuest, Warning, "RequestNewRewardItem failed. Quest is missing a proper owner quest state component. Quest=%s", *m_questId.ToString());
        return;
    }
    if (m_rewardRequestId != -1) component->RemoveRewardRequest(m_rewardRequestId);
    m_rewardRequestId = -1;
    m_rewardRequestId = component->RequestRewardItem(*this, 1.0f, false);
}

bool FQS_QuestItem::GetRewardPackage(FQRewardPackageDetails& r_details) const
{
    if (!m_rewardPackageId.IsNone() && FQRewardsSystem::GetRewardPackageDetails(m_rewardPackageId, GetOwner() ? static_cast<const UObject*>(GetOwner()) : GetComponent(), r_details))
        return true;
    // A lookup that fails may follow older content in the caller's struct, so it is overwritten
    // with defaults and an unknown category before false is returned.
    r_details = FQRewardPackageDetails();
    r_details.m_itemCategory = EQRewardItemCategory::Unknown;
    r_details.m_rarity = QLR_None;
    r_details.m_rarityMax = QLR_None;
    return false;
}

// The entry's flag alone decides on the grant; a package loaded ahead of completion is not handed
// out here.
void FQS_QuestItem::OnRewardItemLoaded(bool isSuccess, int32 requestId, const FQRewardPackageData& entry)
{
    if (isSuccess && entry.m_grantReward)
    {
        if (AQPlayerController* owner = GetOwner()) FQRewardsSystem::GiveRewardsFromPackage(entry, owner, EQRewardingReason::QuestCompletion, m_questId);
    }
    // A notice for a replaced request must not wipe the id of the newer one.
    if (m_rewardRequestId == requestId) m_rewardRequestId = -1;
}
