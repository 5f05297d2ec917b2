// UQAudioDynamicSequence: drives a sound-engine dynamic sequence (a playlist the game fills while it
// plays, such as a vehicle engine's layered loops) on its owning audio object's game object.
// Subclasses decide what comes next in UpdateSequence; the base plays m_playlist in order.
#pragma once

#include "AkAudio/QAkTypes.h"
#include "CoreUObject/CoreUObject.h"

class UQAudioEvent;
class UQAudioObjectComponent;

class UQAudioDynamicSequence : public UObject
{
    DECLARE_CLASS(UQAudioDynamicSequence, UObject)

public:
    explicit UQAudioDynamicSequence(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Opens the sequence on the owner's game object; false without device or registered owner.
    bool InitSequence(UQAudioObjectComponent* owner);
    // Queues the playlist and plays; false when the sequence is not open.
    bool StartSequence();
    // Stops with the stop transition, or at once (transition 0) when bImmediate.
    void StopSequence(bool bImmediate);
    // Per frame, while it plays.
    virtual void UpdateSequence(float deltaSeconds) {}
    // Stops at once and closes the sequence (the owner's unregistration).
    void CloseSequence();

    bool IsOpen() const { return m_sequenceId != AK_INVALID_PLAYING_ID; }
    bool IsPlaying() const { return m_isPlaying; }
    UQAudioObjectComponent* GetOwningComponent() const { return m_owner; }

    TArray<UQAudioEvent*> m_playlist;     // what StartSequence queues
    int32 m_stopTransitionMs = 500;

protected:
    UQAudioObjectComponent* m_owner = nullptr;
    AkPlayingID m_sequenceId = AK_INVALID_PLAYING_ID;
    bool m_isPlaying = false;
};
