// UQAIVoiceLineManagerComponent: lets one AI's event be voiced by another AI nearby (an AI that dies
// asks a comrade to voice the line for an ally's death). A registered event picks its speaker at once
// and is voiced in the manager's next tick; while it waits, the same event can not be registered
// again. Owned by the AI world; server, game thread.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class AQPawnAI;

class UQAIVoiceLineManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIVoiceLineManagerComponent, UActorComponent)

public:
    explicit UQAIVoiceLineManagerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    struct FPendingVoiceEvent
    {
        FName m_eventName;
        TWeakObjectPtr<AQPawnAI> m_speaker;
    };

    // The first AI (in the AI world's order, excludeAI left out) within range of eventLoc becomes the
    // speaker: true. False when the event already waits, without AI world or without an AI in range.
    bool RegisterVoiceEvent(FName voiceLine, const FVector& eventLoc, AQPawnAI* excludeAI);
    // Every waiting event is voiced by its speaker, then the list is emptied.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    const TArray<FPendingVoiceEvent>& GetPendingEvents() const { return m_pendingEvents; }

    static constexpr float DefaultSpeakerRange = 3000.0f;
    float m_speakerRangeSquared = DefaultSpeakerRange * DefaultSpeakerRange;

private:
    TArray<FPendingVoiceEvent> m_pendingEvents;
};
