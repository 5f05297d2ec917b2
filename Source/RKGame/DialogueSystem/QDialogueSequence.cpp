/*
 * Playback runs off timers: a looping tick speaks the current statement whenever no line is
 * playing and no delay is pending, and the end of a voice line or of the default text's timer
 * moves on to the next one. CurrentPlaybackNode is the cursor and also the sign that the sequence
 * is playing, while IsVoPlaying and m_isDelayPending hold the tick back. The lane a statement lies
 * in picks the speaker from the context. A chain that runs out broadcasts OnFinished; StopPlayback
 * ends silently.
 */
#include "DialogueSystem/QDialogueSequence.h"

#include "Animation/QAnimGraphInstanceNpc.h"
#include "Components/SkeletalMeshComponent.h"
#include "DialogueSystem/Nodes/QDialogueSequenceNodeStatementStart.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueGraphAsset.h"
#include "DialogueSystem/QDialogueManager.h"
#include "DialogueSystem/QInterface_Talk.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "Library/QVoiceLineKismetFunctionLibrary.h"
#include "Pawn/QPawnPlayer.h"
#include "Pawn/QPlayerClass.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_CLASS(UQDialogueSequence, "/Script/RKGame", CLASS_None)

void UQDialogueSequence::DeclareReflection(FClassBuilder& c)
{
    c.Property("GraphNodes", &UQDialogueSequence::GraphNodes, CPF_Edit);
    c.Property("CurrentContext", &UQDialogueSequence::CurrentContext, CPF_Transient);
    c.Function("OnTimerTick", &UQDialogueSequence::OnTimerTick);
    c.Function("OnVoiceLineFinished", &UQDialogueSequence::OnVoiceLineFinished);
    c.Function("OnDefaultPlaybackFinished", &UQDialogueSequence::OnDefaultPlaybackFinished);
    c.Function("OnDelayTimerPassed", &UQDialogueSequence::OnDelayTimerPassed);
}

// ---------------------------------------------------------------------------------------------
// graph

UQDialogueSequenceNodeCharacterLane* UQDialogueSequence::FindLaneOfStatement(const UQDialogueSequenceNodeStatement* statement) const
{
    // GraphNodes order decides when a statement touches two lanes. With stacked lanes covering Y 0
    // to 100 and 100 to 200, a statement from Y 80 to 130 overlaps both and belongs to whichever
    // lane was added first.
    if (!statement) return nullptr;
    for (UQDialogueSequenceNode* node : GraphNodes)
    {
        UQDialogueSequenceNodeCharacterLane* lane = Cast<UQDialogueSequenceNodeCharacterLane>(node);
        if (lane && statement->Overlaps(*lane)) return lane;
    }
    return nullptr;
}

UQDialogueSequenceNodeStatement* UQDialogueSequence::GetStartStatement() const
{
    for (UQDialogueSequenceNode* node : GraphNodes)
    {
        UQDialogueSequenceNodeStatementStart* start = Cast<UQDialogueSequenceNodeStatementStart>(node);
        if (!start) continue;
        return FindLaneOfStatement(start) ? start : nullptr;
    }
    return nullptr;
}

namespace
{
// The statement's voice class for a player pawn's class; false for a class without one.
bool DialogueVoiceClassOfPlayerClass(int32 playerClass, EQDialogueSequenceNodeStatementPlayerClass& r_voiceClass)
{
    // The two enums are matched case by case, so their numbers need not agree. A player class
    // missing here makes ResolveStatement refuse the player's statements, even those with a
    // default text.
    switch (playerClass)
    {
    case QPC_Berserker: r_voiceClass = QDSNSPC_Berserker; return true;
    case QPC_Speeder: r_voiceClass = QDSNSPC_Speeder; return true;
    case QPC_VuroRiz: r_voiceClass = QDSNSPC_VuroRiz; return true;
    case QPC_Support: r_voiceClass = QDSNSPC_Support; return true;
    default: return false;
    }
}
}  // namespace

// r_voiceLine is cleared first, but r_lane is written only once a lane is found, so read it only
// after true. A statement without a line and with a DefaultDialogueDuration of 3 gives true and a
// null r_voiceLine; with a duration of 0 it gives false and playback skips it.
bool UQDialogueSequence::ResolveStatement(const UQDialogueSequenceNodeStatement* statement, UQVoiceLine*& r_voiceLine,
                                          EQDialogueSequenceNodeCharacterLaneType& r_lane) const
{
    r_voiceLine = nullptr;
    const UQDialogueSequenceNodeCharacterLane* lane = FindLaneOfStatement(statement);
    if (!lane) return false;
    r_lane = lane->Character;
    EQDialogueSequenceNodeStatementPlayerClass voiceClass = QDSNSPC_Npc;
    if (r_lane == QDSNCLT_Player)
    {
        const AController* controller = Cast<AController>(CurrentContext.m_player.Get());
        const AQPawnPlayer* pawn = controller ? Cast<AQPawnPlayer>(controller->GetPawn()) : nullptr;
        if (pawn && !DialogueVoiceClassOfPlayerClass(pawn->GetPlayerClass(), voiceClass)) return false;
    }
    // an entry without a line is no line: the default text (if any) stands in for it
    const FDialogueSequenceNodeStatementEntry* entry = statement->GetVoLineEntry(voiceClass);
    if (entry && entry->VoLine)
    {
        r_voiceLine = entry->VoLine;
        return true;
    }
    return statement->DefaultDialogueDuration > 0.0f;
}

// ---------------------------------------------------------------------------------------------
// playback

UWorld* UQDialogueSequence::GetPlayerWorld() const
{
    return m_playbackWorld.Get();
}

bool UQDialogueSequence::IsChatter() const
{
    return Cast<UQDialogueChatter>(CurrentContext.m_dialogue) != nullptr;
}

// The order is a contract: SpeakCurrentStatement uses the lane's number as an index into this
// array, and UpdateTalkingStates takes the first fitting entry, which puts the player ahead of the
// partners.
void UQDialogueSequence::GetParticipants(AActor* (&r_participants)[5]) const
{
    r_participants[0] = CurrentContext.m_player.Get();
    for (int32 i = 1; i <= 4; ++i) r_participants[i] = CurrentContext.GetCharacter(i);
}

// Nothing is spoken inside this call: the first statement waits for the first tick, 0.1 seconds
// later, so OnFinished cannot fire before Play has returned.
bool UQDialogueSequence::Play(const FQDialogueContext& context)
{
    if (CurrentPlaybackNode.IsValid()) return false;
    const AActor* player = context.m_player.Get();
    UWorld* world = player ? player->GetWorld() : nullptr;
    m_previousSpeaker.Reset();
    UQDialogueSequenceNodeStatement* start = GetStartStatement();
    if (!world || !start) return false;
    CurrentPlaybackNode = start;
    // A last statement with a Delay leaves this flag set, because EndPlayback clears the delay
    // timer that would have reset it. Without the reset here, a second playback would never speak
    // its first statement.
    m_isDelayPending = false;
    CurrentContext = context;
    m_playbackWorld = world;
    world->GetTimerManager().SetTimer(m_playbackTickTimer, this, &UQDialogueSequence::OnTimerTick, PlaybackTickSeconds, true);
    return true;
}

void UQDialogueSequence::OnTimerTick()
{
    if (CurrentPlaybackNode.IsValid() && !IsVoPlaying && !m_isDelayPending) SpeakCurrentStatement();
}

void UQDialogueSequence::SpeakCurrentStatement()
{
    UQDialogueSequenceNodeStatement* statement = CurrentPlaybackNode.Get();
    if (!ensureMsgf(statement && !IsVoPlaying, "CurrentPlaybackNode.IsValid() && !IsVoPlaying")) return;
    UQVoiceLine* voiceLine = nullptr;
    EQDialogueSequenceNodeCharacterLaneType laneType = QDSNCLT_Player;
    if (ResolveStatement(statement, voiceLine, laneType))
    {
        const bool chatter = IsChatter();
        AActor* participants[5];
        GetParticipants(participants);
        AActor* speaker = static_cast<int32>(laneType) < 5 ? participants[laneType] : nullptr;
        bool warned = false;
        if (chatter && laneType == QDSNCLT_Player)
        {
            speaker = nullptr;
            warned = true;
            UE_LOG(LogQDialogue, Warning,
                   "Dialogue Chatter uses a dialogue sequence which have a statement node defined for the player lane. Node will be skipped during "
                   "playback. Dialogue Sequence: %s",
                   *GetName());
        }
        m_currentSpeaker = speaker;
        if (speaker && voiceLine)
        {
            if (UQPlayVoiceLinesComponent* component = speaker->FindComponentByClass<UQPlayVoiceLinesComponent>())
            {
                // a line the speaker is still saying would report its end as this statement's
                if (component->IsPlayingVoiceLine()) component->StopCurrentVoiceLine();
                IsVoPlaying = true;
                CurrentTargetComponent = component;
                component->OnVoiceLineFinished.AddUniqueDynamic(this, &UQDialogueSequence::OnVoiceLineFinished);
                UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(speaker, voiceLine, statement->m_playbackMode, chatter);
                if (IsVoPlaying && !component->IsPlayingVoiceLine())
                {
                    // a line that did not start never ends: skip it rather than wait for ever
                    UE_LOG(LogQDialogue, Warning, "Voice line %s of dialogue sequence %s did not start on %s. Node will be skipped during playback.",
                           *voiceLine->GetName(), *GetName(), *speaker->GetName());
                    component->OnVoiceLineFinished.RemoveDynamic(this, &UQDialogueSequence::OnVoiceLineFinished);
                    CurrentTargetComponent.Reset();
                    IsVoPlaying = false;
                }
            }
        }
        else if (speaker)
        {
            // ResolveStatement lets a statement without a line through only with a duration above
            // 0. The timer needs that: a rate of 0 starts no timer, and IsVoPlaying would stay
            // set. The wait is kept even when no manager was found to show the text.
            IsVoPlaying = true;
            if (UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(speaker))
                manager->SetDefaultText(statement->DefaultDialogueText, chatter);
            else
                UE_LOG(LogQDialogue, Error, "Unable to set default dialogue sequence text. Dialogue manager missing. Context item: %s", *speaker->GetName());
            if (UWorld* world = speaker->GetWorld())
                world->GetTimerManager().SetTimer(m_defaultTextTimer, this, &UQDialogueSequence::OnDefaultPlaybackFinished,
                                                  statement->DefaultDialogueDuration, false);
        }
        if (IsVoPlaying)
        {
            UpdateTalkingStates();
        }
        else if (!speaker && !warned)
        {
            UE_LOG(LogQDialogue, Warning, "No valid target actor set for dialogue sequence statement node. Node will be skipped during playback. Dialogue Sequence: %s",
                   *GetName());
        }
    }
    // m_previousSpeaker is left alone on a skip. If Character1 spoke, a statement of Character2
    // was skipped and Character3 comes next, Character3 still turns to Character1. The Delay of a
    // skipped statement is not waited for.
    if (!IsVoPlaying)
    {
        m_currentSpeaker.Reset();
        AdvanceToNextStatement();
    }
}

// The success flag is not looked at: a line that was cut short moves the sequence on like one
// heard to its end. The delegate is removed first so that later lines of the same speaker do not
// finish statements they do not belong to.
void UQDialogueSequence::OnVoiceLineFinished(bool success)
{
    UQPlayVoiceLinesComponent* component = CurrentTargetComponent.Get();
    if (!ensureMsgf(component, "CurrentTargetComponent.IsValid()")) return;
    component->OnVoiceLineFinished.RemoveDynamic(this, &UQDialogueSequence::OnVoiceLineFinished);
    FinishStatement();
}

void UQDialogueSequence::OnDefaultPlaybackFinished()
{
    if (UWorld* world = GetPlayerWorld()) world->GetTimerManager().ClearTimer(m_defaultTextTimer);
    if (UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(CurrentContext.m_player.Get())) manager->SetDefaultText(FString(), IsChatter());
    FinishStatement();
}

// Only lifts the hold; the tick does the speaking. With a Delay of 0.25 the next statement starts
// at the first tick after that time, up to about 0.1 seconds later.
void UQDialogueSequence::OnDelayTimerPassed()
{
    m_isDelayPending = false;
}

void UQDialogueSequence::FinishStatement()
{
    IsVoPlaying = false;
    m_previousSpeaker = m_currentSpeaker;
    m_currentSpeaker.Reset();
    CurrentTargetComponent.Reset();
    UWorld* world = GetPlayerWorld();
    if (world) world->GetTimerManager().ClearTimer(m_delayTimer);
    const UQDialogueSequenceNodeStatement* statement = CurrentPlaybackNode.Get();
    if (!statement) return;
    // The node moves on at once and the delay only holds the tick back. After a last statement
    // there is nothing to hold: EndPlayback clears the delay timer, so OnFinished does not wait
    // for the Delay.
    if (world && statement->Delay > 0.0f)
    {
        m_isDelayPending = true;
        world->GetTimerManager().SetTimer(m_delayTimer, this, &UQDialogueSequence::OnDelayTimerPassed, statement->Delay, false);
    }
    else
    {
        m_isDelayPending = false;
    }
    AdvanceToNextStatement();
}

// Only the first connection is followed, so a sequence is a single chain, and one that links back
// to itself keeps playing until it is stopped. Only the cursor moves here; the tick speaks the
// node, so a run of skipped statements takes one timer call each instead of nesting.
void UQDialogueSequence::AdvanceToNextStatement()
{
    const UQDialogueSequenceNodeStatement* statement = CurrentPlaybackNode.Get();
    if (statement && statement->Connections.Num() > 0 && statement->Connections[0].Target)
    {
        UQDialogueSequenceNodeStatement* next = Cast<UQDialogueSequenceNodeStatement>(statement->Connections[0].Target);
        if (ensureMsgf(next, "The next node of statement %s of dialogue sequence %s is no statement", *statement->GetName(), *GetName()))
        {
            CurrentPlaybackNode = next;
            return;
        }
    }
    EndPlayback(true);
}

// The callers have already cleared m_currentSpeaker, so UpdateTalkingStates tells the participants
// still there that nobody talks and gives them no one to look at.
void UQDialogueSequence::EndPlayback(bool bBroadcast)
{
    if (UWorld* world = GetPlayerWorld())
    {
        world->GetTimerManager().ClearTimer(m_delayTimer);
        world->GetTimerManager().ClearTimer(m_playbackTickTimer);
    }
    CurrentPlaybackNode.Reset();
    m_previousSpeaker.Reset();
    UpdateTalkingStates();
    // Broadcast last, with the node already reset: Play refuses while the node is valid, so a
    // listener could not otherwise start the sequence again from here.
    if (bBroadcast) OnFinished.Broadcast(this);
}

void UQDialogueSequence::StopPlayback()
{
    if (!CurrentPlaybackNode.IsValid()) return;
    if (UQPlayVoiceLinesComponent* component = CurrentTargetComponent.Get())
        component->OnVoiceLineFinished.RemoveDynamic(this, &UQDialogueSequence::OnVoiceLineFinished);
    if (UWorld* world = GetPlayerWorld())
    {
        // Whether the default text is showing is read from its timer, so this check has to come
        // before the timer is cleared. Otherwise the subtitle would stay after the stop.
        if (world->GetTimerManager().IsTimerActive(m_defaultTextTimer))
        {
            if (UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(world)) manager->SetDefaultText(FString(), IsChatter());
        }
        world->GetTimerManager().ClearTimer(m_defaultTextTimer);
    }
    IsVoPlaying = false;
    m_isDelayPending = false;
    CurrentTargetComponent.Reset();
    m_currentSpeaker.Reset();
    EndPlayback(false);
}

void UQDialogueSequence::UpdateTalkingStates()
{
    AActor* participants[5];
    GetParticipants(participants);
    AActor* speaker = m_currentSpeaker.Get();
    AActor* firstOther = nullptr;
    for (AActor* participant : participants)
    {
        if (participant && participant != speaker)
        {
            firstOther = participant;
            break;
        }
    }
    // The others look at the speaker, and the speaker looks at whoever spoke before him. If
    // Character1 opens, there is no previous speaker and he looks at the player, the first other
    // participant; when the player answers, the player looks at Character1.
    for (AActor* participant : participants)
    {
        if (!participant) continue;
        AActor* listener = nullptr;
        if (speaker)
        {
            AActor* previous = m_previousSpeaker.Get();
            listener = participant == speaker ? (previous ? previous : firstOther) : speaker;
        }
        SetCharacterTalking(participant, speaker && participant == speaker, listener);
    }
}

// The animation instance and the actor are told separately, as either may implement the talk
// interface. A cast of null gives null, so an actor without a mesh or animation instance is still
// told itself.
void UQDialogueSequence::SetCharacterTalking(AActor* actor, bool talking, AActor* listener)
{
    if (!actor) return;
    const USkeletalMeshComponent* mesh = actor->FindComponentByClass<USkeletalMeshComponent>();
    UAnimInstance* animInstance = mesh ? mesh->GetAnimInstance() : nullptr;
    if (IQInterface_Talk* talk = Cast<IQInterface_Talk>(animInstance)) talk->SetTalking(talking);
    if (UQAnimGraphInstanceNpc* npc = Cast<UQAnimGraphInstanceNpc>(animInstance)) npc->SetDialoguePartner(listener);
    if (IQInterface_Talk* talk = Cast<IQInterface_Talk>(actor)) talk->SetTalking(talking);
}

// ---------------------------------------------------------------------------------------------
// the "DialogueSequence" asset type

namespace QDialogueSequenceAsset
{
UObject* Create(const FAssetLoadContext& context)
{
    UQDialogueSequence* sequence =
        NewObject<UQDialogueSequence>(context.Package, UQDialogueSequence::StaticClass(), FName(*context.AssetName), RF_Public | RF_WasLoaded);
    QNodeGraphContent::LoadNodes<UQDialogueSequenceNode, FQDialogueSequenceNodeConnectionsEntry>(
        context, sequence, LogQDialogue, "dialogue", [sequence](UQDialogueSequenceNode* node) { sequence->AddGraphNode(node); });
    sequence->PostLoad();
    return sequence;
}

// The registration runs during static initialization; the comma expression drops its result and
// gives the constant a value to hold.
const bool GDialogueSequenceAssetRegistered = (FAssetLoader::RegisterAssetType("DialogueSequence", &Create), true);
}  // namespace QDialogueSequenceAsset
