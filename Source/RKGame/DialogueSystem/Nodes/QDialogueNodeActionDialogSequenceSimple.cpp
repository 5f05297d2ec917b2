/*
 * Plays one spoken or written line as a chain of stages: voice line or timed default text, then
 * the delay, then the children. Each stage ends in a callback that starts the next, and StartDelay
 * is where the voice, text and skipped cases meet again. The callbacks carry no context, so they
 * work from the m_context that Evaluate stored. CancelExecution cuts the chain by unbinding the
 * voice callback and clearing both timers.
 */
#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequenceSimple.h"

#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueManager.h"
#include "DialogueSystem/QDialogueSequence.h"
#include "Engine/World.h"
#include "Library/QVoiceLineKismetFunctionLibrary.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_CLASS(UQDialogueNodeActionDialogSequenceSimple, "/Script/RKGame", CLASS_None)

void UQDialogueNodeActionDialogSequenceSimple::DeclareReflection(FClassBuilder& c)
{
    c.Property("VoLine", &UQDialogueNodeActionDialogSequenceSimple::VoLine, CPF_Edit);
    c.Property("Delay", &UQDialogueNodeActionDialogSequenceSimple::Delay, CPF_Edit);
    c.Property("DefaultDialogueText", &UQDialogueNodeActionDialogSequenceSimple::DefaultDialogueText, CPF_Edit);
    c.Property("DefaultDialogueDuration", &UQDialogueNodeActionDialogSequenceSimple::DefaultDialogueDuration, CPF_Edit);
    c.Property("m_playbackMode", &UQDialogueNodeActionDialogSequenceSimple::m_playbackMode, CPF_Edit);
    c.Property("m_context", &UQDialogueNodeActionDialogSequenceSimple::m_context, CPF_None);
    c.Function("OnVoiceLineFinished", &UQDialogueNodeActionDialogSequenceSimple::OnVoiceLineFinished);
    c.Function("OnDefaultPlaybackFinished", &UQDialogueNodeActionDialogSequenceSimple::OnDefaultPlaybackFinished);
    c.Function("OnDelayTimerPassed", &UQDialogueNodeActionDialogSequenceSimple::OnDelayTimerPassed);
    c.Function("OnPlaybackFinished", &UQDialogueNodeActionDialogSequenceSimple::OnPlaybackFinished);
}

bool UQDialogueNodeActionDialogSequenceSimple::Evaluate(const FQDialogueContext& context)
{
    m_context = context;
    if (UQDialogueManager* manager = FindManagerOrLog(context, "Unable to enqueue UQDialogueNodeActionDialogSequenceSimple node"))
        manager->EnqueueDialogSequenceSimple(this);
    return true;
}

// The timers run in the world of the context's player. Without a player this is null, and the
// callers then leave out their timer work.
UWorld* UQDialogueNodeActionDialogSequenceSimple::GetPlayerWorld() const
{
    const AActor* player = m_context.m_player.Get();
    return player ? player->GetWorld() : nullptr;
}

// Picks the first stage. The default text is only for a node without a voice line: a speaker that
// has VoLine set but no voice component goes straight to StartDelay, as does a node without a
// speaker.
void UQDialogueNodeActionDialogSequenceSimple::Execute()
{
    AActor* speaker = m_context.m_character1.Get();
    AActor* player = m_context.m_player.Get();
    if (speaker && VoLine)
    {
        if (UQPlayVoiceLinesComponent* component = speaker->FindComponentByClass<UQPlayVoiceLinesComponent>())
        {
            // a line the speaker is still saying would report its end as this node's
            if (component->IsPlayingVoiceLine()) component->StopCurrentVoiceLine();
            // Remembered before the line starts, because OnVoiceLineFinished reads it and may be
            // called while PlayVoiceLineOnActor is still running.
            m_currentTargetComponent = component;
            component->OnVoiceLineFinished.AddUniqueDynamic(this, &UQDialogueNodeActionDialogSequenceSimple::OnVoiceLineFinished);
            const bool chatter = Cast<UQDialogueChatter>(m_context.m_dialogue) != nullptr;
            UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(speaker, VoLine, m_playbackMode, chatter);
            // OnVoiceLineFinished resets the remembered component, so one that is still valid here
            // means no end has been reported. Only together with a silent component does that mean
            // the line never started; testing the silence alone would run StartDelay a second time
            // for a line that ended inside the call.
            if (m_currentTargetComponent.IsValid() && !component->IsPlayingVoiceLine())
            {
                // a line that did not start never ends: go on rather than hold the queue
                UE_LOG(LogQDialogue, Warning, "Voice line %s of dialogue node %s did not start on %s. Node will be skipped during playback.",
                       *VoLine->GetName(), *GetName(), *speaker->GetName());
                // The binding is dropped so that a later line on this component does not report
                // its end to this node.
                component->OnVoiceLineFinished.RemoveDynamic(this, &UQDialogueNodeActionDialogSequenceSimple::OnVoiceLineFinished);
                m_currentTargetComponent.Reset();
                StartDelay();
                return;
            }
            UQDialogueSequence::SetCharacterTalking(speaker, true, player);
            return;
        }
    }
    else if (speaker && !VoLine && !DefaultDialogueText.IsEmpty() && DefaultDialogueDuration > 0.0f)
    {
        UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(m_context);
        UWorld* world = GetPlayerWorld();
        if (manager && world)
        {
            // The text stands for DefaultDialogueDuration, then the one-shot timer goes on to the
            // delay. With a duration of 3 and a Delay of 1 the children are evaluated about 4
            // seconds after this point.
            manager->SetDefaultText(DefaultDialogueText, false);
            world->GetTimerManager().SetTimer(m_defaultPlaybackTimer, this, &UQDialogueNodeActionDialogSequenceSimple::OnDefaultPlaybackFinished,
                                              DefaultDialogueDuration, false);
            UQDialogueSequence::SetCharacterTalking(speaker, true, player);
            return;
        }
        UE_LOG(LogQDialogue, Error, "Unable to execute UQDialogueNodeActionDialogSequenceSimple node. World or dialogue manager missing. Context item: %s",
               *m_context.GetPlayerName());
    }
    StartDelay();
}

// The success flag is not read: either value leads on to the delay, so a line that failed does not
// hold the queue.
void UQDialogueNodeActionDialogSequenceSimple::OnVoiceLineFinished(bool success)
{
    UQPlayVoiceLinesComponent* component = m_currentTargetComponent.Get();
    // Without a remembered component the call belongs to no line this node is waiting for, so the
    // chain is not advanced.
    if (!ensureMsgf(component, "m_currentTargetComponent.IsValid()")) return;
    component->OnVoiceLineFinished.RemoveDynamic(this, &UQDialogueNodeActionDialogSequenceSimple::OnVoiceLineFinished);
    // Forgotten before StartDelay, since with a Delay of 0 that call runs through to the children
    // and the queue's signal before it returns.
    m_currentTargetComponent.Reset();
    StartDelay();
}

void UQDialogueNodeActionDialogSequenceSimple::OnDefaultPlaybackFinished()
{
    if (UWorld* world = GetPlayerWorld()) world->GetTimerManager().ClearTimer(m_defaultPlaybackTimer);
    // The text is replaced by an empty one before the delay starts, so it does not stay up while
    // the delay passes.
    if (UQDialogueManager* manager = UQDialogueManager::GetDialogueManager(m_context)) manager->SetDefaultText(FString(), false);
    StartDelay();
}

// A Delay of 0 or less goes on at once, and so does a missing world, after a warning: a blocking
// entry that never signalled would stop everything queued behind it.
void UQDialogueNodeActionDialogSequenceSimple::StartDelay()
{
    if (Delay > 0.0f)
    {
        if (UWorld* world = GetPlayerWorld())
        {
            world->GetTimerManager().SetTimer(m_delayTimer, this, &UQDialogueNodeActionDialogSequenceSimple::OnDelayTimerPassed, Delay, false);
            return;
        }
        UE_LOG(LogQDialogue, Warning, "Unable to setup UQDialogueNodeActionDialogSequenceSimple delay timer. World missing. Context item: %s",
               *m_context.GetPlayerName());
    }
    OnPlaybackFinished();
}

void UQDialogueNodeActionDialogSequenceSimple::OnDelayTimerPassed()
{
    OnPlaybackFinished();
}

void UQDialogueNodeActionDialogSequenceSimple::OnPlaybackFinished()
{
    // The talking state ends here and not with the line, so it lasts through the delay too. The
    // call is also made when the line was skipped and talking was never switched on.
    if (AActor* speaker = m_context.m_character1.Get()) UQDialogueSequence::SetCharacterTalking(speaker, false, nullptr);
    // Children before the signal, so that their actions stand in the queue before it goes on to
    // the next entry.
    EvaluateChildren(m_context);
    OnFinished.Broadcast(this, false);
}

// Leaves out the talking state, the text and both timers, and signals the queue before it returns,
// so a run without presentation never waits here.
void UQDialogueNodeActionDialogSequenceSimple::ExecuteWithoutPresentation()
{
    EvaluateChildren(m_context);
    OnFinished.Broadcast(this, false);
}

// Either timer or the voice callback may be pending, depending on the stage reached, so all three
// are dropped without asking which. Neither the children nor OnFinished are touched: a cancelled
// node does not report an end.
void UQDialogueNodeActionDialogSequenceSimple::CancelExecution()
{
    if (UQPlayVoiceLinesComponent* component = m_currentTargetComponent.Get())
        component->OnVoiceLineFinished.RemoveDynamic(this, &UQDialogueNodeActionDialogSequenceSimple::OnVoiceLineFinished);
    m_currentTargetComponent.Reset();
    if (UWorld* world = GetPlayerWorld())
    {
        world->GetTimerManager().ClearTimer(m_defaultPlaybackTimer);
        world->GetTimerManager().ClearTimer(m_delayTimer);
    }
    if (AActor* speaker = m_context.m_character1.Get()) UQDialogueSequence::SetCharacterTalking(speaker, false, nullptr);
}
