// UQGenericVoiceLineSet: the voice-line events of one recorded voice (a character's generic
// voice-over), loaded for the name, gender and variant a play-voice-lines component is given.
#pragma once

#include "VoiceLines/QVoiceLineEvent.h"

#include "CoreUObject/CoreUObject.h"

class UQGenericVoiceLineSet : public UObject
{
    DECLARE_CLASS(UQGenericVoiceLineSet, UObject)

public:
    explicit UQGenericVoiceLineSet(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The event of that name, null when the voice has none.
    const FQVoiceLineEvent* FindEvent(FName eventName) const;
    FQVoiceLineEvent& AddEvent(FName eventName);

    // Where the set of a voice lives: "/Game/Audio/VoiceOver/<name>/VO_<name>[_Male|_Female][_<variant>]".
    static FString MakeAssetPath(FName voCharacterName, uint8 gender, FName additionalInfo);

    TArray<FQVoiceLineEvent> m_events;
};
