/*
 * Stops voice events from repeating too soon within their filter range. PassesFilter compares an
 * event with the plays remembered in m_played but records nothing itself, so RegisterPlayedEvent
 * has to follow each actual play. Both take the time from the caller and need the same clock.
 */
#include "VoiceLines/QVoiceLineEventFilterManager.h"

#include "Engine/Actor.h"
#include "Engine/World.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineEvent.h"

IMPLEMENT_CLASS(UQVoiceLineEventFilterManager, "/Script/QAkAudioEngine", CLASS_Transient)

bool UQVoiceLineEventFilterManager::s_filteringOff = false;

namespace
{
const FName ManagerName("QVoiceLineEventFilterManager");

FVector SpeakerLocation(const UQPlayVoiceLinesComponent* speaker)
{
    const AActor* owner = speaker ? speaker->GetOwner() : nullptr;
    return owner ? owner->GetActorLocation() : FVector::ZeroVector;
}
}

UQVoiceLineEventFilterManager::UQVoiceLineEventFilterManager(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLineEventFilterManager::DeclareReflection(FClassBuilder& c) {}

UQVoiceLineEventFilterManager* UQVoiceLineEventFilterManager::Get(UWorld* world)
{
    if (!world) return nullptr;
    // The fixed name inside the world is what makes later calls find the first manager instead of
    // creating another.
    if (UObject* found = StaticFindObjectFast(StaticClass(), world, ManagerName)) return static_cast<UQVoiceLineEventFilterManager*>(found);
    return NewObject<UQVoiceLineEventFilterManager>(world, StaticClass(), ManagerName);
}

bool UQVoiceLineEventFilterManager::PassesFilter(const FQVoiceLineEvent& event, const UQPlayVoiceLinesComponent* speaker, float now) const
{
    if (s_filteringOff || event.m_filterTime <= 0.0f) return true;
    const FVector location = SpeakerLocation(speaker);
    const FName voice = speaker ? speaker->GetGenericVoiceOverCharacterName() : NAME_None;
    const AActor* actor = speaker ? speaker->GetOwner() : nullptr;
    for (const FPlayed& played : m_played)
    {
        // Range and time come from the event being asked about, not from the remembered play. With
        // a filter time of 5, a play at 10 still blocks at 14.9 but not at 15. A play later than
        // now, as after a clock restart, is ignored.
        if (played.EventName != event.m_eventName || now < played.Time || now - played.Time >= event.m_filterTime) continue;
        switch (event.m_filterRange)
        {
        case QEFR_Global: return false;
        case QEFR_Radius:
            // A play exactly at the radius still blocks. A speaker without an owner counts as
            // standing at the origin.
            if (FVector::DistSquared(played.Location, location) <= FMath::Square(event.m_filterRadius)) return false;
            break;
        case QEFR_Speaker:
            // Unnamed voices never match, or all speakers without a name would silence one
            // another.
            if (!voice.IsNone() && played.Speaker == voice) return false;
            break;
        case QEFR_Pawn:
            if (actor && played.Actor.Get() == actor) return false;
            break;
        }
    }
    return true;
}

void UQVoiceLineEventFilterManager::RegisterPlayedEvent(const FQVoiceLineEvent& event, const UQPlayVoiceLinesComponent* speaker, float now)
{
    // Runs before the early return, so expired plays are dropped even when the new event is not
    // filtered.
    m_played.RemoveAll([now](const FPlayed& p) { return now > p.Until || now < p.Time; });
    if (event.m_filterTime <= 0.0f) return;
    FPlayed& played = m_played.Emplace_GetRef();
    played.EventName = event.m_eventName;
    played.Time = now;
    played.Until = now + event.m_filterTime;
    played.Location = SpeakerLocation(speaker);
    played.Speaker = speaker ? speaker->GetGenericVoiceOverCharacterName() : NAME_None;
    played.Actor = speaker ? speaker->GetOwner() : nullptr;
}

FString UQVoiceLineEventFilterManager::ToggleVoiceLineEventFiltering()
{
    s_filteringOff = !s_filteringOff;
    const FString reply = s_filteringOff ? "disabled voice line event filtering" : "enabled voice line event filtering";
    UE_LOG(LogQVoiceLineEventFiltering, Log, "%s", *reply);
    return reply;
}
