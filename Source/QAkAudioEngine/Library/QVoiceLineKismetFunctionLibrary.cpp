/*
 * Plays a voice line on an actor, either through the audio manager's multicast or directly on the
 * actor's voice-line component.
 */
#include "Library/QVoiceLineKismetFunctionLibrary.h"

#include "Engine/Actor.h"
#include "Manager/QAudioManager.h"
#include "QAkAudioEngineModule.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_CLASS(UQVoiceLineKismetFunctionLibrary, "/Script/QAkAudioEngine", CLASS_Abstract)

UQVoiceLineKismetFunctionLibrary::UQVoiceLineKismetFunctionLibrary(const FObjectInitializer& init) : Super(init) {}

void UQVoiceLineKismetFunctionLibrary::DeclareReflection(FClassBuilder& c) {}

void UQVoiceLineKismetFunctionLibrary::PlayVoiceLineOnActor(AActor* actor, UQVoiceLine* voiceLine, EQVoiceLineAudioTemplate audioTemplate, bool replicate)
{
    if (!actor || !voiceLine) return;
    if (replicate)
    {
        if (AQAudioManager* manager = AQAudioManager::GetInstance(actor))
        {
            // The template travels as a uint8, and the receiving side turns a value above
            // QVLAT_None back into QVLAT_None.
            manager->MulticastPlayVoiceLineOnActor(actor, voiceLine, static_cast<uint8>(audioTemplate));
            // The return keeps the local branch for calls without replicate or without a manager.
            // Falling through would start the line here in addition to the multicast.
            return;
        }
        UE_LOG(LogQVoicePlayback, Warning, "PlayVoiceLineOnActor: no audio manager in the world of %s; playing %s here only.", *actor->GetName(),
               *voiceLine->GetName());
    }
    if (UQPlayVoiceLinesComponent* component = actor->FindComponentByClass<UQPlayVoiceLinesComponent>())
        component->PlayVoiceLineImmediately(voiceLine, audioTemplate);
}
