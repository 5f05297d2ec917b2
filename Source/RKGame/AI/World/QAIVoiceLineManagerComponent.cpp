/*
 * Queues pairs of event name and speaker, then plays and empties the queue in the component's
 * tick. The AI world's controller list is read only at registration; the speaker is held weakly
 * and looked up again when the line is due. The queue is also the filter for repeats, so emptying
 * it is what lets an event in again.
 */
#include "AI/World/QAIVoiceLineManagerComponent.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "VoiceLines/QVoiceLineTypes.h"

IMPLEMENT_CLASS(UQAIVoiceLineManagerComponent, "/Script/RKGame", CLASS_None)

UQAIVoiceLineManagerComponent::UQAIVoiceLineManagerComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UQAIVoiceLineManagerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Function("RegisterVoiceEvent", &UQAIVoiceLineManagerComponent::RegisterVoiceEvent, FUNC_BlueprintCallable);
}

bool UQAIVoiceLineManagerComponent::RegisterVoiceEvent(FName voiceLine, const FVector& eventLoc, AQPawnAI* excludeAI)
{
    for (const FPendingVoiceEvent& pending : m_pendingEvents)
    {
        if (pending.m_eventName == voiceLine) return false;
    }
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld) return false;
    for (int32 i = 0; i < aiWorld->GetAIControllerCount(); ++i)
    {
        const AQAIController* controller = aiWorld->GetAIController(i);
        AQPawnAI* pawn = controller ? controller->GetPawnAI() : nullptr;
        if (!pawn || pawn == excludeAI) continue;
        const USceneComponent* root = pawn->GetRootComponent();
        // The range test works on squares: at the default range 2500 units give 6,250,000 against
        // 9,000,000, so that pawn speaks.
        const FVector location = root ? root->GetComponentLocation() : FVector::ZeroVector;
        // the first one in range speaks, not the nearest
        if (FVector::DistSquared(location, eventLoc) > m_speakerRangeSquared) continue;
        m_pendingEvents.Add({voiceLine, pawn});
        return true;
    }
    return false;
}

void UQAIVoiceLineManagerComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    for (const FPendingVoiceEvent& pending : m_pendingEvents)
    {
        AQPawnAI* speaker = pending.m_speaker.Get();
        // A speaker destroyed while its event waited is not replaced; the entry is dropped with
        // the rest.
        if (pending.m_eventName.IsNone() || !speaker) continue;
        speaker->PlayVoiceLineEvent(pending.m_eventName, nullptr, false, true, QVLAT_None);
    }
    m_pendingEvents.Reset();
}
