// UQVoiceLineKismetFunctionLibrary: the script-facing voice-line calls.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "VoiceLines/QVoiceLineTypes.h"

class AActor;
class UQVoiceLine;

class UQVoiceLineKismetFunctionLibrary : public UObject
{
    DECLARE_CLASS(UQVoiceLineKismetFunctionLibrary, UObject)

public:
    explicit UQVoiceLineKismetFunctionLibrary(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Plays voiceLine on the actor's play-voice-lines component: with replicate through the audio
    // manager, on every machine; otherwise here only. Nothing without actor, line or component.
    // Without an audio manager a replicated line plays here (with a warning), so that whoever waits
    // for its end is not left waiting.
    static void PlayVoiceLineOnActor(AActor* actor, UQVoiceLine* voiceLine, EQVoiceLineAudioTemplate audioTemplate, bool replicate);
};
