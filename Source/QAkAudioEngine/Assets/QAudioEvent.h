// UQAudioEvent: an audio event asset. The sound engine knows the event by its name (the asset's
// name); the asset says which sound bank holds its data, which streamed media it plays, and how
// long it lasts, so that playback can wait for its end where there is no sound to hear it end.
#pragma once

#include "AkAudio/QAkTypes.h"
#include "CoreUObject/CoreUObject.h"

class UQAudioEvent : public UObject
{
    DECLARE_CLASS(UQAudioEvent, UObject)

public:
    explicit UQAudioEvent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The sound engine's name of the event (the asset's name).
    FString GetEventName() const { return GetName(); }
    AkUniqueID GetShortID() const;

    AkBankID m_requiredBank = 0;           // bank holding the event's data; 0: the always-loaded init bank
    TArray<uint32> m_streamedMedia;        // ids of the "<id>.wem" files it streams
    float m_maxDuration = 0.0f;            // seconds; 0 for a one-shot too short to wait for, < 0 looping
};
