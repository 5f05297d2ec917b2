// UQMusicCue: a piece of interactive music. Where sound is heard the cue registers game objects of
// its own with the device, starts its music event on them, and is steered by music parameters (set
// on each of its game objects) and music triggers (stingers and playlist switches posted on them).
// The audio manager creates the world's cues; some game code uses a cue class's default object.
#pragma once

#include "AkAudio/QAkTypes.h"
#include "CoreUObject/CoreUObject.h"

class QAkAudioDevice;
class UQAudioEvent;
class UWorld;

class UQMusicCue : public UObject
{
    DECLARE_CLASS(UQMusicCue, UObject)

public:
    explicit UQMusicCue(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Registers the cue's game object and posts m_startEvent; false without device or when the cue
    // already plays.
    virtual bool StartMusic(QAkAudioDevice* device, UWorld* world);
    virtual void StopMusic(QAkAudioDevice* device);
    bool IsMusicPlaying() const { return m_isPlaying; }

    // Sets the parameter on every game object of the cue; nothing without device.
    void SetMusicParameter(QAkAudioDevice* device, const FString& parameterName, float value);
    // Posts the trigger on the cue's game objects (on the device's own object while it has none),
    // logged while s_debugMusicTriggers is set. Nothing without device or for an empty name.
    void CallMusicTrigger(QAkAudioDevice* device, const FString& triggerName);

    const TArray<AkGameObjectID>& GetGameObjects() const { return m_gameObjects; }
    // Forgets its game objects and playback without telling a device (the device is gone).
    virtual void ForgetSoundEngineState();

    // Music cues pass this as the debug flag of the triggers they call.
    static bool s_debugMusicTriggers;

    UQAudioEvent* m_startEvent = nullptr;
    UQAudioEvent* m_stopEvent = nullptr;

protected:
    AkGameObjectID EnsureGameObject(QAkAudioDevice* device);

    TArray<AkGameObjectID> m_gameObjects;
    AkPlayingID m_playingId = AK_INVALID_PLAYING_ID;
    bool m_isPlaying = false;
};
