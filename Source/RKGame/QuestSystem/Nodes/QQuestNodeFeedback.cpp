/*
 * Turns an announced quest change into runs of feedback pins and, at the end of a path, a voice
 * line for the owner. The branching nodes hand the same context on through ExecuteFeedbackPin: one
 * reads the action and the change flags, one the item's contribution and tier, one the owner's
 * pawn. UQQuestNodeFeedbackItem picks an entry with ChooseEntry and plays it at once or after an
 * asynchronous load. Both ways meet in PlayFeedback, which decides whether the line still goes
 * out.
 */
#include "QuestSystem/Nodes/QQuestNodeFeedback.h"

#include "ContentStreaming/QContentStreamer.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "Pawn/QPlayerClass.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/QQuestCollection.h"
#include "QuestSystem/QQuestItem.h"
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_STRUCT(FQQuestNodeFeedbackItemEntry, "/Script/RKGame")
IMPLEMENT_CLASS(UQQuestNodeFeedback, "/Script/RKGame", CLASS_Abstract)
IMPLEMENT_CLASS(UQQuestNodeFeedbackEvents, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeFeedbackContributionState, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeFeedbackPlayerClass, "/Script/RKGame", CLASS_None)
IMPLEMENT_CLASS(UQQuestNodeFeedbackItem, "/Script/RKGame", CLASS_None)

void UQQuestNodeFeedbackEvents::Execute(const FQQuestNodeFeedbackContext& context)
{
    // Handled before the instigation type is looked at, so m_changes plays no part for an ignored
    // proposal.
    if (context.m_specialAction == FQQuestNodeFeedbackContext::ProposalIgnored)
    {
        ExecuteFeedbackPin(this, context, "On Proposal Ignored");
        return;
    }
    if (context.m_specialAction != FQQuestNodeFeedbackContext::StateChange)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestNodeFeedbackEvents::Execute. Unsupported special action type.");
        return;
    }
    switch (context.m_changes.m_instigationType)
    {
    case EQQuestChangeInstigationType::ProposalSystem:
    case EQQuestChangeInstigationType::ProposalSystemChain:
        // For the proposal system m_inProcessNow alone picks the pin; the activated and completed
        // flags are not read, so exactly one pin runs.
        ExecuteFeedbackPin(this, context, context.m_inProcessNow ? "On Proposal Accepted" : "On Proposal");
        return;
    case EQQuestChangeInstigationType::Scripted:
    case EQQuestChangeInstigationType::ScriptedChain:
    case EQQuestChangeInstigationType::Replication:
    case EQQuestChangeInstigationType::Load:
        // Separate tests rather than a chain: a change that activates the quest and puts it in
        // process at once runs both pins, activation first.
        if (context.m_activatedNow) ExecuteFeedbackPin(this, context, "On Activated");
        if (context.m_inProcessNow) ExecuteFeedbackPin(this, context, "On InProcessed");
        if (context.m_completedNow) ExecuteFeedbackPin(this, context, "On Completed");
        return;
    default:
        UE_LOG(LogQQuest, Warning, "UQQuestNodeFeedbackEvents::Execute. Unknown instigation type.");
        return;
    }
}

void UQQuestNodeFeedbackContributionState::Execute(const FQQuestNodeFeedbackContext& context)
{
    if (!ensureMsgf(context.m_item, "Internal Error. Missing quest")) return;
    const FQS_QuestItem& item = *context.m_item;
    const FQQuestContributionSystem& contribution = item.m_contribution;
    if (contribution.GetType() != EQQuestContributionSystemType::None)
    {
        // A maximum of 0 counts as no progress and avoids the division. Otherwise the share is
        // held within 0 to 1: 30 of 40 gives 0.75, and 50 of 40 gives 1.
        const float progress =
            contribution.GetMaximum() == 0 ? 0.0f : FMath::Clamp(float(contribution.GetOwn()) / float(contribution.GetMaximum()), 0.0f, 1.0f);
        // Tested before the best performer, so a player without a share gets this pin even if he
        // is ranked as leading.
        if (FMath::Abs(progress) < 1e-8f)
        {
            ExecuteFeedbackPin(this, context, "No Contributor");
            return;
        }
        if (contribution.IsOwnerBestPerformer())
        {
            ExecuteFeedbackPin(this, context, "Best Contributor");
            return;
        }
    }
    // Reached by quests without a contribution system, and by players who have a share but do not
    // lead.
    switch (item.GetTier())
    {
    case EQRewardTier::Gold: ExecuteFeedbackPin(this, context, "Tier: Gold"); break;
    case EQRewardTier::Silver: ExecuteFeedbackPin(this, context, "Tier: Silver"); break;
    case EQRewardTier::Bronze: ExecuteFeedbackPin(this, context, "Tier: Bronze"); break;
    default: ExecuteFeedbackPin(this, context, "Tier: None"); break;
    }
}

void UQQuestNodeFeedbackPlayerClass::Execute(const FQQuestNodeFeedbackContext& context)
{
    // A missing owner, a missing pawn and a pawn of another class all end as QPC_None and so run
    // the "None" pin.
    const AQPawnPlayer* pawn = context.m_owner ? Cast<AQPawnPlayer>(context.m_owner->GetPawn()) : nullptr;
    const int32 playerClass = pawn ? pawn->GetPlayerClass() : int32(QPC_None);
    switch (playerClass)
    {
    case QPC_Berserker: ExecuteFeedbackPin(this, context, "Berserker"); break;
    case QPC_Speeder: ExecuteFeedbackPin(this, context, "Speeder"); break;
    case QPC_VuroRiz: ExecuteFeedbackPin(this, context, "VuroRiz"); break;
    case QPC_Support: ExecuteFeedbackPin(this, context, "Support"); break;
    case QPC_None: ExecuteFeedbackPin(this, context, "None"); break;
    // A class value without a pin of its own runs nothing, unlike QPC_None.
    default: break;
    }
}

void FQQuestNodeFeedbackItemEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_minQuestCompletions", &FQQuestNodeFeedbackItemEntry::m_minQuestCompletions, CPF_Edit);
    c.Property("m_voiceLine", &FQQuestNodeFeedbackItemEntry::m_voiceLine, CPF_Edit);
    c.Property("m_playbackType", &FQQuestNodeFeedbackItemEntry::m_playbackType, CPF_Edit);
}

void UQQuestNodeFeedbackItem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_voLines", &UQQuestNodeFeedbackItem::m_voLines, CPF_Edit);
}

// Walks the entries once, keeping the best so far. With thresholds 0, 5 and 10 and 7 completions,
// entry 0 is taken first, entry 1 replaces it since 5 is reached and higher, and entry 2 is not
// reached, so the result is 1.
int32 UQQuestNodeFeedbackItem::ChooseEntry(int32 amountCompleted) const
{
    int32 chosen = INDEX_NONE;
    for (int32 i = 0; i < m_voLines.Num(); ++i)
    {
        const FQQuestNodeFeedbackItemEntry& entry = m_voLines[i];
        // Entries without a line are passed over, but the index still counts them, since the
        // caller uses it on m_voLines.
        if (entry.m_voiceLine.IsNull()) continue;
        // The first entry with a line is taken without looking at its threshold; this is what
        // makes it the fallback. Of equal thresholds the earlier entry stays, because the
        // comparison below is strict.
        if (chosen == INDEX_NONE)
            chosen = i;
        else if (amountCompleted >= entry.m_minQuestCompletions && entry.m_minQuestCompletions > m_voLines[chosen].m_minQuestCompletions)
            chosen = i;
    }
    return chosen;
}

void UQQuestNodeFeedbackItem::Execute(const FQQuestNodeFeedbackContext& context)
{
    AQPlayerController* player = context.m_owner;
    if (!player || !context.m_item) return;
    // a client's copy of the change: the server already sends its owner the line
    if (!player->HasAuthority()) return;
    const int32 chosen = ChooseEntry(context.m_item->m_amountCompleted);
    if (chosen == INDEX_NONE) return;
    const TAssetPtr<UQVoiceLine>& line = m_voLines[chosen].m_voiceLine;
    // Get only returns a line already in memory and starts no load; null leads to the request
    // below.
    if (UQVoiceLine* loaded = line.Get())
    {
        m_loadStartTime = -1.0f;
        PlayFeedback(player, loaded, -1.0f);
        return;
    }
    const UWorld* world = player->GetWorld();
    // Without a world the start stays -1, which turns the lateness test off for this request.
    m_loadStartTime = world ? world->GetTimeSeconds() : -1.0f;
    // every request keeps its own player and start: players completing a shared quest together
    // each hear their line
    TWeakObjectPtr<AQPlayerController> weakPlayer(player);
    const float startTime = m_loadStartTime;
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
    if (!streamer)
    {
        UE_LOG(LogQQuest, Warning, "UQQuestNodeFeedbackItem. No content streamer to load feedback line %s", *line.ToString());
        return;
    }
    // The callback may run long after this call, so it holds copies and no pointer to the node:
    // the path as text, the start time, and the player weakly so that a destroyed one reads as
    // null.
    auto onLoaded = [weakPlayer, startTime, path = line.ToString()](bool success, const TArray<FStringAssetReference>&,
                                                                    const TArray<UObject*>& objects)
    {
        // The empty check must come before objects[0]; a loaded asset of another class becomes
        // null through Cast and is reported like a failed load.
        UQVoiceLine* loaded = success && !objects.IsEmpty() ? Cast<UQVoiceLine>(objects[0]) : nullptr;
        if (!loaded)
        {
            UE_LOG(LogQQuest, Warning, "UQQuestNodeFeedbackItem. Feedback line %s could not be loaded as a voice line", *path);
            return;
        }
        PlayFeedback(weakPlayer.Get(), loaded, startTime);
    };
    streamer->RequestAsyncLoad(line.ToStringReference(), FQContentStreamerDelegate::CreateLambda(std::move(onLoaded)), FString(LoadRequestName));
}

void UQQuestNodeFeedbackItem::PlayFeedback(AQPlayerController* player, UQVoiceLine* voiceLine, float loadStartTime)
{
    // Catches a player who left while the line was loading, as the weak pointer then yields null.
    if (!player || !voiceLine) return;
    const UWorld* world = player->GetWorld();
    // A request made at 100 s still plays at 105 s and is dropped at 105.5 s. A negative start
    // skips the test, which is how lines already in memory pass.
    if (loadStartTime >= 0.0f && world && world->GetTimeSeconds() - loadStartTime > LateFeedbackSeconds)
    {
        UE_LOG(LogQQuest, Verbose, "UQQuestNodeFeedbackItem. Feedback line %s for %s loaded %.1f s late: dropped", *voiceLine->GetName(),
               *player->GetName(), world->GetTimeSeconds() - loadStartTime);
        return;
    }
    // A player controlled on this machine is called directly; for a remote one the call goes
    // through the client function.
    if (player->IsLocalController())
        player->PlayQuestAdvertismentOnCommentator(voiceLine);
    else
        player->ClientPlayQuestAdvertismentOnCommentator(voiceLine);
}
