// UQQuestStateComponent's reward requests: the quest items' packages loading ahead of their grant.
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"

// Returns the id of a request that is still pending, otherwise -1. That -1 covers a missing player
// controller, an item without a package, a refused request and one that has already completed, so
// it does not by itself mean failure.
int32 UQQuestStateComponent::RequestRewardItem(FQS_QuestItem& item, float multiplier, bool grantOnLoad)
{
    AQPlayerController* owner = Cast<AQPlayerController>(GetOwner());
    if (!owner || item.m_rewardPackageId.IsNone()) return -1;
    // Read before the request is made: a refusal returns just -1, which does not tell which entry
    // has to be removed.
    const int16 expected = FQRewardPackageLoader::PeekNextRequestId();
    // The quest id travels as the delegate's payload and arrives as the third argument of
    // OnRewardItemLoaded, which looks the item up again instead of keeping a reference to it.
    const int32 requestId = m_rewardPackageLoader.RequestRewardPackage(
        owner, item.m_rewardPackageId, FQRewardPackageLoadedDelegate::CreateUObject(this, &UQQuestStateComponent::OnRewardItemLoaded, item.GetQuestId()),
        multiplier, grantOnLoad, item.GetTier());
    if (requestId == -1)
    {
        // a refused request leaves its entry behind under the id the next request takes
        m_rewardPackageLoader.RemovePackage(expected);
        return -1;
    }
    // a package without item completes inside the request: nothing is pending then
    return m_rewardPackageLoader.FindEntry(static_cast<int16>(requestId)) ? requestId : -1;
}

void UQQuestStateComponent::OnRewardItemLoaded(bool isSuccess, uint16 requestId, FName questId)
{
    const int16 id = static_cast<int16>(requestId);
    if (!isSuccess)
    {
        UE_LOG(LogQQuest, Warning,
               "Granting quest reward failed. Async load process did not succeeded. Check the log for further details. Quest=%s", *questId.ToString());
        // The id stays recorded as failed until RemoveRewardRequest clears it.
        m_failedRewardRequests.Add(id);
        return;
    }
    FQS_QuestItem* item = GetQuestItem(questId);
    if (!item)
    {
        UE_LOG(LogQQuest, Warning, "Granting quest reward failed. Unknown quest. Quest=%s", *questId.ToString());
        return;
    }
    // The cast above turns 65535 into -1, the value used for no request, so it is never looked up.
    const FQRewardPackageData* entry = id != -1 ? m_rewardPackageLoader.FindEntry(id) : nullptr;
    if (!entry) return;
    // Works on a copy, so the item's handler does not depend on the loader's entry staying in
    // place while it runs. The entry is removed after the handler returns.
    const FQRewardPackageData loaded = *entry;
    item->OnRewardItemLoaded(true, id, loaded);
    m_rewardPackageLoader.RemovePackage(id);
}

void UQQuestStateComponent::RemoveRewardRequest(int32 requestId)
{
    m_rewardPackageLoader.RemovePackage(static_cast<int16>(requestId));
    m_failedRewardRequests.Remove(requestId);
}
