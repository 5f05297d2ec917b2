// The script library's quest contribution: scripts read a player's share of a quest and move the
// share of Explicit quests; the quest system clamps, rebalances and completes.
#include "Kismet/QKismetFunctionLibrary.h"

#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestContributionState.h"
#include "QuestSystem/QQuestItem.h"

namespace QKismetQuestContribution
{
// Gives the warnings a printable name even when a script passes no callee, so a null callee does
// not stop a lookup.
FString CalleeName(const UObject* callee)
{
    return callee ? callee->GetName() : FString("None");
}

// The item of the quest in target's quest state, or null after the function's warning.
FQS_QuestItem* FindItem(const char* function, AQPlayerController* target, FName questItemId, const UObject* callee)
{
    // A missing player and a player without a quest state are one case from here on, with one
    // warning for both.
    UQQuestStateComponent* component = target ? target->m_questStateComponent : nullptr;
    if (!component)
    {
        UE_LOG(LogQQuest, Warning,
               "UQKismetFunctionLibrary::%s. Playercontroller does not contain a quest state. This might be caused by Kismet nodes that does not define a "
               "target. Called from Actor: %s",
               function, *CalleeName(callee));
        return nullptr;
    }
    // The lookup is by id in this player's own quest state, so the same id can be found for one
    // player and missing for another. A miss is logged and the null is returned below.
    FQS_QuestItem* item = component->GetQuestItem(questItemId);
    if (!item)
    {
        UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::%s. Quest item not found: %s. Called from Actor: %s", function, *questItemId.ToString(),
               *CalleeName(callee));
    }
    return item;
}

// Gates the absolute numbers (own, combined, maximum) and the scripted changes; quests with
// another contribution type are refused by both.
bool IsExplicit(const FQS_QuestItem& item)
{
    return item.m_contribution.GetType() == EQQuestContributionSystemType::Explicit;
}

// Scripted shares move only for an owner the quest counts (a group quest: a member of its group).
bool MayScriptContribute(const FQS_QuestItem& item)
{
    // Stricter than the getters, which test only IsExplicit: a player whose item is not relevant
    // for the group can still have the share read, but a script cannot move it.
    return IsExplicit(item) && item.IsRelevantForGroup();
}
}  // namespace QKismetQuestContribution

using namespace QKismetQuestContribution;

bool UQKismetFunctionLibrary::GetQuestContribution(AQPlayerController* target, FName questItemId, int32& r_contribution, const UObject* callee)
{
    const FQS_QuestItem* item = FindItem("GetQuestContribution", target, questItemId, callee);
    // On false r_contribution keeps the caller's value, so a script has to look at the result
    // first. A quest that is not Explicit is refused without a warning; only a failed lookup is
    // logged.
    if (!item || !IsExplicit(*item)) return false;
    r_contribution = item->m_contribution.GetOwn();
    return true;
}

bool UQKismetFunctionLibrary::GetQuestContributionCombined(AQPlayerController* target, FName questItemId, int32& r_contributionCombined,
                                                           const UObject* callee)
{
    const FQS_QuestItem* item = FindItem("GetQuestContributionCombined", target, questItemId, callee);
    // The same test and the same untouched output as in GetQuestContribution; only the number read
    // differs.
    if (!item || !IsExplicit(*item)) return false;
    r_contributionCombined = item->m_contribution.GetCombined();
    return true;
}

bool UQKismetFunctionLibrary::GetQuestContributionMax(AQPlayerController* target, FName questItemId, int32& r_maximumContribution, const UObject* callee)
{
    const FQS_QuestItem* item = FindItem("GetQuestContributionMax", target, questItemId, callee);
    if (!item || !IsExplicit(*item)) return false;
    r_maximumContribution = item->m_contribution.GetMaximum();
    return true;
}

bool UQKismetFunctionLibrary::GetQuestContributionRelative(AQPlayerController* target, FName questItemId, float& r_contributionRelative,
                                                           const UObject* callee)
{
    const FQS_QuestItem* item = FindItem("GetQuestContributionRelative", target, questItemId, callee);
    // No IsExplicit test here: the contribution itself decides whether it has a relative value,
    // and its answer is returned.
    return item && item->m_contribution.GetContributionRelative(r_contributionRelative);
}

int32 UQKismetFunctionLibrary::ChangeQuestContribution(AQPlayerController* target, FName questItemId, int32 contribution, const UObject* callee)
{
    FQS_QuestItem* item = FindItem("ChangeQuestContribution", target, questItemId, callee);
    // 0 is the answer for a refused call. The sign of the amount is not tested, since it is a
    // change and not a new value: -5 is passed on as -5, where SetQuestContribution turns it down.
    if (!item || !MayScriptContribute(*item)) return 0;
    return item->m_contribution.ChangeContribution(*item, contribution);
}

int32 UQKismetFunctionLibrary::SetQuestContribution(AQPlayerController* target, FName questItemId, int32 contribution, const UObject* callee)
{
    // Tested before the lookup, so a negative value for an unknown quest gives this warning and
    // not the one for the missing item. 0 is allowed.
    if (contribution < 0)
    {
        UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::SetQuestContribution. Invalid (negative) contribuion value. Called from Actor: %s",
               *CalleeName(callee));
        return 0;
    }
    FQS_QuestItem* item = FindItem("SetQuestContribution", target, questItemId, callee);
    // Setting a share stops at a completed quest, before SetContribution could touch it.
    if (!item || item->IsCompleted() || !MayScriptContribute(*item)) return 0;
    return item->m_contribution.SetContribution(*item, contribution);
}

bool UQKismetFunctionLibrary::SetQuestContributionMax(AQPlayerController* target, FName questItemId, int32 maximumContribution, const UObject* callee)
{
    // 0 passes as a maximum here; only negative values are turned down, before the player or quest
    // is looked up.
    if (maximumContribution < 0)
    {
        UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::SetQuestContributionMax. Invalid (negative) contribuion value. Called from Actor: %s",
               *CalleeName(callee));
        return false;
    }
    FQS_QuestItem* item = FindItem("SetQuestContributionMax", target, questItemId, callee);
    if (!item) return false;
    // True means that the item was found, not that the maximum moved: for a quest that
    // MayScriptContribute refuses, the maximum stays and the result is still true.
    if (MayScriptContribute(*item)) item->m_contribution.SetMaxContribution(*item, maximumContribution);
    return true;
}

void UQKismetFunctionLibrary::ResetQuestContribution(AQPlayerController* target, FName questItemId, const UObject* callee)
{
    // The world comes from the callee and not from the target, so a callee with a world is needed
    // even when a target is given.
    UWorld* world = callee ? callee->GetWorld() : nullptr;
    if (!world)
    {
        // without a world there are no players to walk: a script fault, not the server's
        UE_LOG(LogQQuest, Error, "UQKismetFunctionLibrary::ResetQuestContribution. Callee without world, nothing reset. Quest=%s Called from Actor: %s",
               *questItemId.ToString(), *CalleeName(callee));
        return;
    }
    // a copy: a reset may complete or announce, and the world's list must not move under the walk
    const TArray<AController*> controllers = world->GetControllers();
    for (AController* controller : controllers)
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        // Without a target each game player controller is reset. With one, the others are skipped
        // silently: of players A, B and C with target B, only B gets past this line. Controllers
        // of other classes fall out at the cast.
        if (!player || (target && player != target)) continue;
        if (!player->m_questStateComponent)
        {
            UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::ResetQuestContribution. Playercontroller does not contain a quest state. Called from Actor: %s",
                   *CalleeName(callee));
            // Goes on to the next player: one without a quest state must not keep the rest from
            // being reset.
            continue;
        }
        FQS_QuestItem* item = player->m_questStateComponent->GetQuestItem(questItemId);
        if (!item)
        {
            UE_LOG(LogQQuest, Warning, "UQKismetFunctionLibrary::ResetQuestContribution. Quest item not found: %s. Called from Actor: %s",
                   *questItemId.ToString(), *CalleeName(callee));
            continue;
        }
        // Unlike the scripted changes above, the reset is not gated by MayScriptContribute here.
        item->m_contribution.ResetContribution(*item, false);
        // the player's stored share of the quest goes too; the others' stay
        uint16 stored = 0;
        const FName name = player->GetPlayerUniqueName();
        // Called to remove the entry; the value it hands back in stored is not used. Entries are
        // found by quest and player name, so a player without a name has nothing to look up.
        if (!name.IsNone()) FQQuestContributionState::TakeDeparted(questItemId, name, stored);
    }
}
