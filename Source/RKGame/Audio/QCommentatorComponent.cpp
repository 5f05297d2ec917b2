/*
 * Feeds queued comments, one at a time, to the voice components of the registered radiomen. The
 * Enqueue functions wrap a request into a playback item, and InsertPlaybackItem keeps the queue
 * sorted by type, greatest type last. TickComponent walks it from the back, skips items still on a
 * delay and hands the others to PlayCommentatorFeedback until one succeeds. m_isPlayingComment
 * then blocks the tick until OnVoiceLineFinished or the timeout clears it. Without a registered
 * radioman nothing plays. Which story lines were heard is kept in the character profile, the
 * delays only in this component.
 */
#include "Audio/QCommentatorComponent.h"

#include "Audio/QCommentatorAsset.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Net/NetTestHooks.h"
#include "PlayerController/QPlayerController.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineUnique.h"

DEFINE_LOG_CATEGORY(LogQCommentator);

IMPLEMENT_CLASS(UQCommentatorComponent, "/Script/RKGame", CLASS_Config)

int32 UQCommentatorComponent::s_noRadiomanWarnings = 0;

namespace
{
// the warning budget is the process's; tests start each case with a full one
const bool GCommentatorResetHook = (UE::Net::AddResetForTestsHook(&UQCommentatorComponent::ResetWarningCountForTests), true);
}

namespace
{
const FName NAME_CommentatorRadioman("Radioman");
const FName NAME_CommentatorEnemyType("EnemyType");
const FName NAME_CommentatorKillStreak("KillStreak");
const FName NAME_CommentatorMultiKill("MultiKill");
const FName NAME_CommentatorPlayerLevel("PlayerLevel");

// Index of a uniform choice among count entries from a 15-bit draw, as the game's formulas take it.
int32 CommentatorUniformIndex(int32 count)
{
    // The draw lies in 0 to 32767, so with a count of 3 a draw of 10922 gives 0, 10923 gives 1 and
    // 32767 gives 2. The count must be at least 1, as 0 would yield index -1, and at most 65538,
    // above which the product can overflow int32.
    const int32 r = FMath::Rand() & 0x7fff;
    return FMath::Min(count - 1, r * count / 32768);
}

// Falls back to the zero vector for a null actor or one without a root. GetClosestRadioman reads
// exactly that value as "no location given".
FVector CommentatorRootLocation(const AActor* actor)
{
    return actor && actor->GetRootComponent() ? actor->GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
}
}

UQCommentatorComponent::UQCommentatorComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bAllowTickOnDedicatedServer = false;
    // The engine calls InitializeComponent only on components that ask for it; without this flag
    // the radiomen of the game state would not be registered.
    bWantsInitializeComponent = true;
}

void UQCommentatorComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQCommentatorComponent;
    c.Property("m_distToUseRadioCommunication", &T::m_distToUseRadioCommunication, CPF_Config);
    c.Property("m_minDelayWorldStory", &T::m_minDelayWorldStory, CPF_Config);
    c.Property("m_minDelayQuestAdvertisment", &T::m_minDelayQuestAdvertisment, CPF_Config);
    c.Property("m_minDelayDirectPlayerFeedback", &T::m_minDelayDirectPlayerFeedback, CPF_Config);
    c.Property("m_minDelayDelayedPlayerFeedback", &T::m_minDelayDelayedPlayerFeedback, CPF_Config);
    c.Property("m_playbackQueue", &T::m_playbackQueue, CPF_Transient);
    // The two handlers are bound to dynamic delegates in RegisterRadioman, and such delegates call
    // their target by its reflected name, so both have to be declared here.
    c.Function("OnVoiceLineFinished", &T::OnVoiceLineFinished, FUNC_BlueprintCallable);
    c.Function("OnVoiceLineFailed", &T::OnVoiceLineFailed, FUNC_BlueprintCallable);
}

void UQCommentatorComponent::PostInitProperties()
{
    Super::PostInitProperties();
    // Squared once, after the configured value is in place, so that the distance check needs no
    // square root. PlayCommentatorFeedback reads only the square; changing the plain distance
    // later has no effect there until this is computed again.
    m_distToUseRadioCommunicationSquared = m_distToUseRadioCommunication * m_distToUseRadioCommunication;
}

// ---------------------------------------------------------------------------------------------
// queueing

void UQCommentatorComponent::EnqueueWorldStory(UQCommentatorAsset* asset)
{
    FQCommentatorPlaybackItem item;
    item.m_playbackType = EQCommentatorPlaybackType::WorldStory;
    item.m_commentatorAsset = asset;
    // The delay is copied into the item, so a changed setting applies to items queued afterwards,
    // not to those already waiting.
    item.m_typeMinDelay = m_minDelayWorldStory;
    // Stories do not replace each other: several can wait, and the same asset can be queued twice.
    InsertPlaybackItem(item, false);
}

void UQCommentatorComponent::EnqueueQuestAdvertisment(UQVoiceLine* voiceLine)
{
    FQCommentatorPlaybackItem item;
    item.m_playbackType = EQCommentatorPlaybackType::QuestAdvertisment;
    item.m_voiceLine = voiceLine;
    item.m_typeMinDelay = m_minDelayQuestAdvertisment;
    // Only the newest advertisement is worth hearing, so it takes the place of one still waiting.
    InsertPlaybackItem(item, true);
}

void UQCommentatorComponent::EnqueueDirectFeedback(FName eventName, const FQCommentatorPlaybackItem_ContextParams* params, bool ignorePlayerLocation)
{
    FQCommentatorPlaybackItem item;
    item.m_playbackType = EQCommentatorPlaybackType::DirectPlayerFeedback;
    item.m_feedbackEventName = eventName;
    // Null parameters leave the item's defaults. The values are copied, so the caller's structure
    // need not outlive this call.
    if (params) item.m_contextParams = *params;
    item.m_ignorePlayerLocation = ignorePlayerLocation;
    item.m_typeMinDelay = m_minDelayDirectPlayerFeedback;
    InsertPlaybackItem(item, true);
}

void UQCommentatorComponent::EnqueueDelayedFeedback(FName eventName, const FQCommentatorPlaybackItem_ContextParams* params)
{
    FQCommentatorPlaybackItem item;
    item.m_playbackType = EQCommentatorPlaybackType::DelayedPlayerFeedback;
    item.m_feedbackEventName = eventName;
    if (params) item.m_contextParams = *params;
    item.m_typeMinDelay = m_minDelayDelayedPlayerFeedback;
    // Unlike direct feedback, delayed feedback piles up: each event keeps its own item until it is
    // tried.
    InsertPlaybackItem(item, false);
}

// Keeps the queue in ascending order of type, which TickComponent relies on to try the greatest
// type first. With replace set, the first item of the same type is overwritten and any further
// ones are removed, so one remains. Without it, items of the same type pile up.
void UQCommentatorComponent::InsertPlaybackItem(const FQCommentatorPlaybackItem& item, bool replace)
{
    bool replaced = false;
    for (int32 i = 0; i < m_playbackQueue.Num();)
    {
        const FQCommentatorPlaybackItem& queued = m_playbackQueue[i];
        if (queued.m_playbackType > item.m_playbackType)
        {
            // The first greater type marks the end of this item's group. If the item already took
            // over an older one's place, nothing is left to insert.
            if (!replaced) m_playbackQueue.Insert(item, i);
            return;
        }
        if (queued.m_playbackType == item.m_playbackType)
        {
            if (!replace)
            {
                // right behind the first of its kind: a story queued later is tried sooner
                m_playbackQueue.Insert(item, i + 1);
                return;
            }
            if (!replaced)
            {
                m_playbackQueue[i] = item;
                replaced = true;
                ++i;
            }
            else
            {
                // The index stays where it is, because the next item has moved into this place.
                m_playbackQueue.RemoveAt(i);
            }
            continue;
        }
        ++i;
    }
    if (!replaced) m_playbackQueue.Add(item);
}

// Mirrors the delays the Enqueue functions write into their items, so a new type needs its delay
// in both places. 0 means no wait.
float UQCommentatorComponent::MinDelayOf(EQCommentatorPlaybackType type) const
{
    switch (type)
    {
    case EQCommentatorPlaybackType::WorldStory: return m_minDelayWorldStory;
    case EQCommentatorPlaybackType::QuestAdvertisment: return m_minDelayQuestAdvertisment;
    case EQCommentatorPlaybackType::DirectPlayerFeedback: return m_minDelayDirectPlayerFeedback;
    case EQCommentatorPlaybackType::DelayedPlayerFeedback: return m_minDelayDelayedPlayerFeedback;
    case EQCommentatorPlaybackType::None:
    default: return 0.0f;
    }
}

// False means that the type has not played since the last ResetMemory; outTime is then left
// untouched.
bool UQCommentatorComponent::FindLastPlaybackTime(EQCommentatorPlaybackType type, float& outTime) const
{
    for (const FQTypePlaybackTime& entry : m_lastPlaybackTimes)
    {
        if (entry.m_type != type) continue;
        outTime = entry.m_time;
        return true;
    }
    return false;
}

// Keeps a single entry per type, which is why FindLastPlaybackTime can stop at its first match.
void UQCommentatorComponent::SetLastPlaybackTime(EQCommentatorPlaybackType type, float time)
{
    for (FQTypePlaybackTime& entry : m_lastPlaybackTimes)
    {
        if (entry.m_type != type) continue;
        entry.m_time = time;
        return;
    }
    m_lastPlaybackTimes.Add({time, type});
}

// ---------------------------------------------------------------------------------------------
// radiomen

void UQCommentatorComponent::RegisterRadioman(UQPlayVoiceLinesComponent* voiceComponent)
{
    if (!voiceComponent) return;
    // A component already known is left alone, so it stands in the list once. The list holds weak
    // pointers: a radioman may be destroyed while registered, and every reader has to test Get().
    for (const TWeakObjectPtr<UQPlayVoiceLinesComponent>& known : m_radiomen)
        if (known.Get() == voiceComponent) return;
    voiceComponent->SetGenericVoiceOverCharacterName(NAME_CommentatorRadioman, 0, NAME_None);
    voiceComponent->OnVoiceLinePlaybackFinished.AddUniqueDynamic(this, &UQCommentatorComponent::OnVoiceLineFinished);
    voiceComponent->OnVoiceLineFailed.AddUniqueDynamic(this, &UQCommentatorComponent::OnVoiceLineFailed);
    m_radiomen.Add(voiceComponent);
}

// Takes both handlers off the radiomen still alive and forgets them all. The end of a line still
// playing is then no longer reported here unless its radioman is registered again; otherwise the
// timeout frees the commentator.
void UQCommentatorComponent::UnregisterRadiomen()
{
    for (const TWeakObjectPtr<UQPlayVoiceLinesComponent>& known : m_radiomen)
    {
        UQPlayVoiceLinesComponent* voiceComponent = known.Get();
        if (!voiceComponent) continue;
        voiceComponent->OnVoiceLinePlaybackFinished.RemoveDynamic(this, &UQCommentatorComponent::OnVoiceLineFinished);
        voiceComponent->OnVoiceLineFailed.RemoveDynamic(this, &UQCommentatorComponent::OnVoiceLineFailed);
    }
    m_radiomen.Empty();
}

UQPlayVoiceLinesComponent* UQCommentatorComponent::GetClosestRadioman(const FVector& location) const
{
    UQPlayVoiceLinesComponent* closest = nullptr;
    float closestDistSquared = 0.0f;
    for (const TWeakObjectPtr<UQPlayVoiceLinesComponent>& known : m_radiomen)
    {
        UQPlayVoiceLinesComponent* voiceComponent = known.Get();
        if (!voiceComponent) continue;
        // The zero vector asks for any radioman, so the first one alive will do.
        if (location == FVector::ZeroVector) return voiceComponent;
        const float distSquared = FVector::DistSquared(location, CommentatorRootLocation(voiceComponent->GetOwner()));
        // The first one alive is taken whatever its distance; later ones must be strictly nearer,
        // so a tie keeps the earlier registration.
        if (!closest || distSquared < closestDistSquared)
        {
            closest = voiceComponent;
            closestDistSquared = distSquared;
        }
    }
    return closest;
}

TArray<UQPlayVoiceLinesComponent*> UQCommentatorComponent::GetRadiomen() const
{
    TArray<UQPlayVoiceLinesComponent*> result;
    for (const TWeakObjectPtr<UQPlayVoiceLinesComponent>& known : m_radiomen)
        if (UQPlayVoiceLinesComponent* voiceComponent = known.Get()) result.Add(voiceComponent);
    return result;
}

// ---------------------------------------------------------------------------------------------
// lifecycle and tick

void UQCommentatorComponent::InitializeComponent()
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState)
    {
        UE_LOG(LogQCommentator, Warning, "UQCommentatorComponent::InitializeComponent - qGri == NULL");
        return;
    }
    // Drops the radiomen of an earlier initialization first, so that only those of the current
    // game state remain registered.
    UnregisterRadiomen();
    for (UQPlayVoiceLinesComponent* voiceComponent : gameState->GetCommentatorVOComponents()) RegisterRadioman(voiceComponent);
    Super::InitializeComponent();
}

void UQCommentatorComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    UWorld* world = GetWorld();
    if (!world) return;
    const float now = world->GetTimeSeconds();

    if (m_isPlayingComment)
    {
        // Normally OnVoiceLineFinished clears the flag. The timeout covers lines whose end is
        // never reported, such as failed ones, which would otherwise silence the commentator for
        // good.
        if (now - m_playStartTime <= PlayingCommentTimeout) return;
        m_isPlayingComment = false;
    }

    // From the back, so the greatest type comes first and RemoveAt does not shift the items still
    // to be visited. An item on a delay stays queued and lets lesser types have their turn.
    for (int32 i = m_playbackQueue.Num() - 1; i >= 0; --i)
    {
        // A copy, because the item is still needed after its removal from the queue.
        const FQCommentatorPlaybackItem item = m_playbackQueue[i];
        float lastTypeTime = 0.0f;
        // The time must exceed the delay: with a delay of 30 and a last start at 100, the item
        // still waits at 130 and may play just after. A type that has not played yet does not wait
        // at all.
        if (item.m_typeMinDelay > 0.0f && FindLastPlaybackTime(item.m_playbackType, lastTypeTime) && !(now - lastTypeTime > item.m_typeMinDelay))
            continue;
        if (item.m_commentatorAsset)
        {
            // A story also keeps its own gap on top of the delay of its type. It is looked up by
            // guid, not by pointer, so a reloaded asset object still finds its last time.
            if (const float* lastAssetTime = m_lastAssetPlaybackTimes.Find(item.m_commentatorAsset->m_guid);
                lastAssetTime && !(now - *lastAssetTime > item.m_commentatorAsset->m_minDelayBetweenPlayingSubsequentLines))
                continue;
        }
        const EQCommentatorPlaybackResult result = PlayCommentatorFeedback(item, now);
        // a failed item is dropped, never retried
        m_playbackQueue.RemoveAt(i);
        if (result == EQCommentatorPlaybackResult::Succeeded)
        {
            // Stamped with the time the line starts, not when it ends, so the length of the line
            // counts towards the gap.
            if (item.m_commentatorAsset) m_lastAssetPlaybackTimes.Add(item.m_commentatorAsset->m_guid, now);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// playback

EQCommentatorPlaybackResult UQCommentatorComponent::PlayCommentatorFeedback(const FQCommentatorPlaybackItem& item, float now)
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller)
    {
        UE_LOG(LogQCommentator, Warning, "UQCommentatorComponent::PlayCommentatorFeedback - playerController == nullptr");
        return EQCommentatorPlaybackResult::Error;
    }

    UQPlayVoiceLinesComponent* radioman = nullptr;
    if (item.m_ignorePlayerLocation)
    {
        // Passing the zero vector skips the distance comparison, and this path also works without
        // a pawn.
        radioman = GetClosestRadioman(FVector::ZeroVector);
        if (!radioman)
        {
            UE_LOG(LogQCommentator, Verbose, "Failed to play voice line: No registered Commentator");
            return EQCommentatorPlaybackResult::Error;
        }
    }
    else
    {
        APawn* pawn = controller->GetPawn();
        if (!pawn)
        {
            UE_LOG(LogQCommentator, Verbose, "Failed to play voice line: No registered Commentator");
            return EQCommentatorPlaybackResult::Error;
        }
        const FVector pawnLocation = CommentatorRootLocation(pawn);
        radioman = GetClosestRadioman(pawnLocation);
        if (!radioman)
        {
            // The counter is static and so shared by all commentator components. Once it is used
            // up the attempt still fails, only silently.
            if (s_noRadiomanWarnings < MaxNoRadiomanWarnings)
            {
                ++s_noRadiomanWarnings;
                UE_LOG(LogQCommentator, Warning, "Failed to play voice line: No registered Commentator");
            }
            return EQCommentatorPlaybackResult::Error;
        }
        // These lines are radio calls, refused while the player stands near the radioman. With a
        // limit of 1000, a distance of 600 gives 360000 < 1000000 and is refused; at exactly 1000
        // the line plays.
        if (FVector::DistSquared(pawnLocation, CommentatorRootLocation(radioman->GetOwner())) < m_distToUseRadioCommunicationSquared)
            return EQCommentatorPlaybackResult::Error_TooCloseToCommentator;
    }

    // Asked of the radioman himself, as m_isPlayingComment only knows of lines started here and
    // may have timed out while one is still running.
    if (radioman->IsPlayingVoiceLine()) return EQCommentatorPlaybackResult::Error_PlayingVoiceline;

    switch (item.m_playbackType)
    {
    case EQCommentatorPlaybackType::QuestAdvertisment:
        if (item.m_voiceLine)
        {
            UE_LOG(LogQCommentator, Verbose, "Playing Quest advertisment Event: %s", *item.m_voiceLine->GetName());
            if (!radioman->PlayVoiceLineImmediately(item.m_voiceLine, QVLAT_2D_Radio)) return EQCommentatorPlaybackResult::Error;
        }
        break;
    case EQCommentatorPlaybackType::DirectPlayerFeedback:
    case EQCommentatorPlaybackType::DelayedPlayerFeedback:
        if (!item.m_feedbackEventName.IsNone())
        {
            QGameplayContextInformation context;
            const FQCommentatorPlaybackItem_ContextParams& params = item.m_contextParams;
            // None and -1 mark a value that was not given and is left out of the context; 0 is
            // passed on as a real value. A kill streak of 5 with the rest unset yields a context
            // holding only KillStreak.
            if (!params.m_enemyTypeName.IsNone()) context.AddNameValue(params.m_enemyTypeName, NAME_CommentatorEnemyType);
            if (params.m_killStreak != -1) context.AddNumberValue(static_cast<float>(params.m_killStreak), NAME_CommentatorKillStreak);
            if (params.m_multiKill != -1) context.AddNumberValue(static_cast<float>(params.m_multiKill), NAME_CommentatorMultiKill);
            if (params.m_playerLevel != -1) context.AddNumberValue(static_cast<float>(params.m_playerLevel), NAME_CommentatorPlayerLevel);
            UE_LOG(LogQCommentator, Verbose, "Playing Voice Line Event: %s With Context info: %s", *item.m_feedbackEventName.ToString(),
                   *context.ToString());
            if (!radioman->PlayVoiceLineForEvent(item.m_feedbackEventName, &context, false, false, QVLAT_2D_Radio))
                return EQCommentatorPlaybackResult::Error;
        }
        break;
    case EQCommentatorPlaybackType::WorldStory:
        if (item.m_commentatorAsset)
        {
            UQVoiceLineUnique* line = GetNextVoiceLineFromCommentatorAsset(item.m_commentatorAsset);
            if (!line)
            {
                UE_LOG(LogQCommentator, Verbose, "Error Playing Voice Line from asset: Could not find in asset. All voice lines saved?");
                return EQCommentatorPlaybackResult::Error_NoValidEntry;
            }
            UE_LOG(LogQCommentator, Verbose, "Playing Voice Line from asset: %s", *line->GetName());
            if (!radioman->PlayVoiceLineImmediately(line, QVLAT_2D_Radio)) return EQCommentatorPlaybackResult::Error;
            // Only after the radioman has accepted the line: a refused one must not be recorded as
            // heard, or the character would miss that part of the sequence.
            ReportPlayedVoiceLine(line, true);
        }
        break;
    case EQCommentatorPlaybackType::None:
    default:
        break;
    }

    m_isPlayingComment = true;
    m_playStartTime = now;
    SetLastPlaybackTime(item.m_playbackType, now);
    return EQCommentatorPlaybackResult::Succeeded;
}

// Progress in the sequence is not stored as an index but follows from the profile: the first line
// whose uid is not recorded there is next. With the first of three lines recorded, the second is
// returned; with all three, a random comment. While no profile is available no line counts as
// heard, so the first one is returned.
UQVoiceLineUnique* UQCommentatorComponent::GetNextVoiceLineFromCommentatorAsset(UQCommentatorAsset* asset)
{
    if (!asset)
    {
        UE_LOG(LogQCommentator, Warning, "UQCommentatorComponent::GetNextVoiceLineFromCommentatorAsset - asset == nullptr");
        return nullptr;
    }
    for (UQVoiceLineUnique* line : asset->m_commentSequence)
        if (line && !CheckPersistentPlayedVoiceLines(line)) return line;
    const UWorld* world = GetWorld();
    return ChooseRandomComment(*asset, world ? world->GetTimeSeconds() : 0.0f);
}

UQVoiceLineUnique* UQCommentatorComponent::ChooseRandomComment(const UQCommentatorAsset& asset, float now) const
{
    const TArray<UQVoiceLineUnique*>& comments = asset.m_randomComments;
    if (comments.IsEmpty()) return nullptr;
    if (asset.m_randomPlayStyle == EQCommentatorAssetRandomization::ShuffleRepeat)
    {
        TArray<UQVoiceLineUnique*> candidates;
        uint32 lowestCount = 0;
        for (UQVoiceLineUnique* line : comments)
        {
            if (!line || !line->IsOffReplayDelay(now)) continue;
            // The empty test makes the first usable line set the lowest count. Play counts 2, 1,
            // 1, 3 collect the first line, drop it for the second, add the third and skip the
            // fourth, so the draw is between two lines.
            if (candidates.IsEmpty() || line->GetPlayCount() < lowestCount)
            {
                candidates.Reset();
                lowestCount = line->GetPlayCount();
            }
            if (line->GetPlayCount() == lowestCount) candidates.Add(line);
        }
        if (!candidates.IsEmpty()) return candidates[CommentatorUniformIndex(candidates.Num())];
    }
    // Also reached in shuffle mode when every line is still on its replay delay: then any line may
    // repeat rather than the story falling silent.
    return comments[CommentatorUniformIndex(comments.Num())];
}

TArray<uint32>* UQCommentatorComponent::FindPlayedLineUIDs(const char* caller) const
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller)
    {
        UE_LOG(LogQCommentator, Warning, "UQCommentatorComponent::%s - playerController == nullptr", caller);
        return nullptr;
    }
    // a client without its profile yet counts as having none
    if (!controller->m_characterPersistenceComp || !controller->IsProfileInitialized())
    {
        UE_LOG(LogQCommentator, Warning, "UQCommentatorComponent::%s - playerController->m_characterPersistenceComp == nullptr", caller);
        return nullptr;
    }
    // Points into the profile itself, so additions through it change the character's data. Use it
    // at once and do not keep it, since the profile may be replaced.
    return &controller->GetCharacterProfileData(false).m_playedCommentatorLineUIDs;
}

void UQCommentatorComponent::ReportPlayedVoiceLine(UQVoiceLineUnique* voiceLine, bool fromAsset)
{
    if (!voiceLine) return;
    const UWorld* world = GetWorld();
    voiceLine->MarkPlayed(world ? world->GetTimeSeconds() : 0.0f);
    if (!fromAsset) return;
    // Random comments are recorded as well as sequence lines; AddUnique keeps a repeated one from
    // growing the list. The cast must match the one in CheckPersistentPlayedVoiceLines, or heard
    // lines would not be recognised.
    if (TArray<uint32>* played = FindPlayedLineUIDs("ReportPlayedVoiceLine")) played->AddUnique(static_cast<uint32>(voiceLine->m_uid));
}

// False covers "not heard" as well as "no profile to ask", so a caller cannot tell the two apart.
bool UQCommentatorComponent::CheckPersistentPlayedVoiceLines(const UQVoiceLineUnique* voiceLine) const
{
    if (!voiceLine) return false;
    const TArray<uint32>* played = FindPlayedLineUIDs("CheckPersistentPlayedVoiceLines");
    return played && played->Contains(static_cast<uint32>(voiceLine->m_uid));
}

void UQCommentatorComponent::OnVoiceLineFinished(UQVoiceLine* voiceLine)
{
    // The next tick may start another item, if its delays allow.
    m_isPlayingComment = false;
}

void UQCommentatorComponent::OnVoiceLineFailed(FName eventName, UQVoiceLine* voiceLine, FName reason)
{
    // the commentator stays busy until the timeout: a failed line does not free it
    if (voiceLine)
        UE_LOG(LogQCommentator, Verbose, "Failed to play voice Line: %s For Event: %s Reason: %s", *voiceLine->GetName(), *eventName.ToString(),
               *reason.ToString());
    else
        UE_LOG(LogQCommentator, Verbose, "Failed to play voice Line: NULL For Event: %s Reason: %s", *eventName.ToString(), *reason.ToString());
}

// Forgets waiting items and all delays, so every type and story may play at once again. The
// radiomen stay registered, a comment being played still blocks the tick, and lines recorded in
// the character profile remain heard.
void UQCommentatorComponent::ResetMemory()
{
    m_playbackQueue.Empty();
    m_lastPlaybackTimes.Empty();
    m_lastAssetPlaybackTimes.Empty();
}
